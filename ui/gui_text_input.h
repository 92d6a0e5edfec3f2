// The text-input widget: a one-line entry field with a blinking caret. There
// is no input focus: every active text input takes typing, and the first one
// updated in a frame receives the typed unit. Backspace removes the last
// unit; Enter on a non-empty text fires "onReturn"; a unit the font has no
// glyph for, or one that would make the text wider than the maximum width,
// is not added. "onInput" fires after each removal or addition and for each
// unit refused because the text is full (31 units). A press fires "onDown".
//
// Tail of its record: int32 font; int32 alignment (0 left, 1 right, 2
// centred); int32 maximum width; int32 caret image; int32 caret frame; int32
// caret width.
//
// Drawn with the font at the widget's place in the parent's transform (no
// scale, rotation or visible test of its own).
#pragma once
#include <cstdint>

#include "ui/gui_item.h"

class Font;
class Image;

constexpr int32_t kGuiTextInputSize = 32;  // 31 units and the terminator

class GuiTextInput : public GuiItem {
public:
    GuiTextInput();
    // Gives back the caret image and the font.
    ~GuiTextInput() override;

    // Scripts, typing, then the caret's half-second blink.
    bool update() override;
    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The common clone, and the field's font, alignment, maximum width,
    // caret and text, so a cloned field draws and takes typing.
    void cloneFrom(const GuiItem& source) override;
    void onPointerDown() override;

    // True when any unit is not a space.
    bool hasText() const;
    void clear();
    // The text's left end from the widget's box and the alignment.
    void alignText();
    // Takes the unit typed this frame, if no field updated earlier took it.
    void handleTyping();

    char16_t text[kGuiTextInputSize] = {};
    int32_t length = 0;
    int32_t textWidth = 0;
    int32_t maxWidth = 0;
    Font* font = nullptr;    // one use counted
    int32_t alignment = 0;
    float textX = 0;         // left end of the text, parent's coordinates
    float textY = 0;         // top of the text
    bool caretShown = true;
    Image* caretImage = nullptr;  // one use counted
    int32_t caretFrame = 0;
    float blinkTimer = 0;
    float caretWidth = 0;

private:
    void setFont(Font* newFont);
    void setCaretImage(Image* image);
};
