/*
 * Edits a short text from typed units and draws it with a caret behind its end. update lets
 * handleTyping take the frame's unit, change text and length, fire script events, then measure and
 * align again; render only uses the stored position and width. Code that changes the text must
 * keep length, terminator and textWidth in agreement and then call alignText, as clear does.
 */
#include "ui/gui_text_input.h"

#include <cmath>

#include "script/app/game.h"
#include "script/commands/values/save_widget_texts.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/devices/input.h"
#include "services/render/font.h"
#include "services/render/image.h"

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr float kBlinkPhase = 0.5f;

// The VarUnicode command's way to a field's typed text.
const char16_t* typedTextHook(GuiItem* item) {
    // Hands out the field's own buffer, not a copy, so the content changes with typing and the
    // pointer lasts as long as the widget.
    auto* input = dynamic_cast<GuiTextInput*>(item);
    return input ? input->text : u"";
}

}  // namespace

GuiTextInput::GuiTextInput() : GuiItem(kGuiTextInput) { gTextInputText = &typedTextHook; }

GuiTextInput::~GuiTextInput() {
    setCaretImage(nullptr);
    setFont(nullptr);
}

void GuiTextInput::setFont(Font* newFont) { shareUse(font, newFont); }

void GuiTextInput::setCaretImage(Image* image) { shareUse(caretImage, image); }

void GuiTextInput::loadFromStream(FileStream& stream) {
    GuiItem::loadFromStream(stream);
    int32_t fontIndex = stream.readI32();
    alignment = stream.readI32();
    maxWidth = stream.readI32();
    int32_t caretIndex = stream.readI32();
    caretFrame = stream.readI32();
    caretWidth = static_cast<float>(stream.readI32());
    // The getters count the uses this widget holds.
    takeUse(font, gData ? gData->getFont(fontIndex) : nullptr);
    takeUse(caretImage, gData ? gData->getImage(caretIndex) : nullptr);
    // Follows the font, whose snap flag alignText reads.
    alignText();
    textY = y - height * 0.5f;
}

void GuiTextInput::cloneFrom(const GuiItem& source) {
    GuiItem::cloneFrom(source);
    const GuiTextInput* input = dynamic_cast<const GuiTextInput*>(&source);
    if (!input) return;
    setFont(input->font);
    setCaretImage(input->caretImage);
    alignment = input->alignment;
    maxWidth = input->maxWidth;
    caretFrame = input->caretFrame;
    caretWidth = input->caretWidth;
    for (int32_t i = 0; i < kGuiTextInputSize; ++i) text[i] = input->text[i];
    text[kGuiTextInputSize - 1] = 0;
    length = input->length;
    textWidth = input->textWidth;
    // The position is computed from this widget's own box instead of being copied.
    alignText();
    textY = y - height * 0.5f;
}

bool GuiTextInput::update() {
    if (!GuiItem::update()) return false;
    handleTyping();
    if (caretImage) {
        blinkTimer -= gameFrameDelta();
        if (blinkTimer <= 0) {
            // Adding the phase instead of resetting keeps the overshoot: -0.016 becomes 0.484, so
            // the blink rate does not drift with frame length.
            blinkTimer += kBlinkPhase;
            caretShown = !caretShown;
        }
    }
    return true;
}

void GuiTextInput::handleTyping() {
    if (!gInput) return;
    gInput->translateTextKey();
    char16_t unit = gInput->typedChar;
    if (unit == 0) return;
    if (unit == kBackspace) {
        if (length == 0) return;
        text[--length] = 0;
    } else if (length < kGuiTextInputSize - 1) {
        // Enter is not used up by the event. It goes on to the glyph test and would be added if
        // the font had a glyph for it.
        if (length > 0 && unit == kEnter) fireEvent("onReturn");
        // Leaving here skips "onInput". The limit is inclusive: with a maximum of 100 and a text
        // 95 wide, an advance of 5 fits and 6 does not.
        if (!font || !font->hasGlyph(unit) || textWidth + font->advanceOf(unit) > maxWidth) return;
        text[length++] = unit;
        text[length] = 0;
    }
    // A removal, an addition, or a unit refused by a full text.
    fireEvent("onInput");
    // Measured after the event, so a change its handler makes to the text is included.
    textWidth = font ? font->measure(text) : 0;
    alignText();
}

void GuiTextInput::render() {
    if (!font) return;
    font->drawLine(textX, textY, text, color);
    // textY grows downward but drawing has y up, so the line's bottom edge, textY plus the glyph
    // height, is negated for the caret.
    if (caretShown && caretImage)
        caretImage->drawFrameRect(caretFrame, textX + static_cast<float>(textWidth), -(textY + font->glyphHeight),
                                  caretWidth, font->glyphHeight, color);
}

void GuiTextInput::onPointerDown() { fireEvent("onDown"); }

bool GuiTextInput::hasText() const {
    for (int32_t i = 0; i < length && text[i]; ++i)
        if (text[i] != u' ') return true;
    return false;
}

void GuiTextInput::clear() {
    text[0] = 0;
    length = 0;
    textWidth = 0;
    alignText();
}

void GuiTextInput::alignText() {
    float w = static_cast<float>(textWidth);
    switch (alignment) {
    case 0:
        textX = std::ceil(x - width * 0.5f);
        break;
    case 1:
        textX = std::ceil(x + width * 0.5f - w);
        break;
    case 2:
        textX = std::ceil(x - w * 0.5f);
        break;
    default:
        break;  // the place stays
    }
    if (font && font->snap) {
        // Odd positions move one to the right: 149 becomes 150 and -7 becomes -6. Comparing whole
        // with itself rules out NaN, which has no integer value to cast to.
        float whole = std::trunc(textX);
        // |whole| fits an int64 for any on-screen coordinate; odd tests the
        // truncated value.
        if (whole == whole && std::fabs(whole) < 9.0e15f && static_cast<int64_t>(whole) % 2 != 0) textX += 1;
    }
}
