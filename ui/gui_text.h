// The text widget: a template with parameter slots, composed into one text
// and laid out in lines (separated by backslashes) with horizontal and
// vertical alignment, drawn with a bitmap font at the widget's position in
// the parent's transform (no scale, rotation or visible test of its own).
//
// Template: a slot is "[" ... "]"; its text is one segment and adds one
// parameter; every run of text outside slots is one segment. A "[" inside a
// slot starts the slot again, an unclosed slot is dropped, a "]" outside a
// slot is plain text. Composing appends the segments in order; a segment of
// exactly two units starting with '%' is a code and takes the next
// parameter: %c the digits grouped in threes, %m the value / 60 with at least
// two digits, %s the value mod 60 with two digits, %v the text unchanged;
// with another letter it shows itself and takes none.
//
// Tail of its record: int32 font; int32 horizontal alignment (0 left, 1
// right, 2 centred); int32 vertical alignment (0 top, 1 bottom, 2 centred);
// int32 localized string id of the template (none: no segments, parameters
// or lines, and nothing is drawn).
//
// Limits: a parameter holds 127 units, the composed text 255, a %c code
// groups at most 24 digits; longer texts are cut. Content text is never a
// format.
#pragma once
#include <cstdint>

#include "ui/gui_item.h"

class Font;

constexpr int32_t kGuiTextParamSize = 128;     // 127 units and the terminator
constexpr int32_t kGuiComposedSize = 256;      // 255 units and the terminator
constexpr int32_t kGuiGroupedDigits = 24;      // digits a %c code groups

enum GuiTextAlign : int32_t {
    kAlignLeft = 0,    // vertical: top
    kAlignRight = 1,   // vertical: bottom
    kAlignCentre = 2,
};

class GuiText : public GuiItem {
public:
    explicit GuiText(int32_t typeCode = kGuiText);
    // Frees segments, parameters and offsets and gives back the font use.
    ~GuiText() override;

    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The common clone; the same font (one more use), template, parameters,
    // composed text and layout.
    void cloneFrom(const GuiItem& source) override;

    // Splits the template, makes one empty parameter per slot and composes.
    void setTemplate(const char16_t* text);
    // Nothing when the string is absent.
    void setTemplateFromString(int32_t stringId);
    void setTemplateNarrow(const char* text);
    // Parameter i := text ("n" empties it), then compose; nothing for an
    // index outside the parameters (negative ones included).
    void setParam(int32_t i, const char16_t* text);
    void setParamFromString(int32_t i, int32_t stringId);
    void setParamNarrow(int32_t i, const char* text);
    // The composed text := text (cut to 255 units), laid out again; the
    // template and parameters stay.
    void setComposedText(const char16_t* text);

    void compose();
    void layout();
    // Line count x line height, truncated.
    int32_t textHeight() const;

    // The font's use moves to font (may be none).
    void setFont(Font* newFont);

    Font* font = nullptr;  // one use counted
    int32_t alignH = kAlignLeft;
    int32_t alignV = kAlignLeft;
    int32_t segmentCount = 0;
    char16_t** segments = nullptr;  // owned strings; none without a template
    int32_t paramCount = 0;
    char16_t** params = nullptr;    // owned buffers of kGuiTextParamSize units
    char16_t composed[kGuiComposedSize] = {};
    int32_t lineCount = 0;
    int32_t* lineOffsets = nullptr;  // x of each line from the widget's x; none until laid out
    float firstLineOffset = 0;       // top of the first line from the widget's y

protected:
    void freeTemplate();
    void freeLines();
};

// A text widget whose parameter 0 shows an integer that counts toward a
// target, one step per interval (a third of the distance at a time when
// fast, while more than 3 away; else 1).
//
// Tail of its record: the text tail; int32 step interval in milliseconds;
// byte fast.
class GuiCounter : public GuiText {
public:
    GuiCounter();

    bool update() override;
    void loadFromStream(FileStream& stream) override;
    // The text clone with the composed text "0", then the counter's fields.
    void cloneFrom(const GuiItem& source) override;

    // target := v; when v is the shown value its text is refreshed.
    void setTarget(int32_t v);
    void setShown(int32_t v);
    // Both, at once.
    void setValue(int32_t v);

    int32_t target = 0;
    int32_t shown = 0;
    float stepInterval = 0;  // seconds
    float stepTimer = 0;
    bool fast = false;

private:
    void showNumber(int32_t v);
};
