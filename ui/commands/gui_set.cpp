/*
 * Changes one property of one widget from a list of text values and finishes at once. Execute
 * finds the widget and rejects calls that cannot apply, then applyProperty picks the case by
 * number, checks the value count and the widget's kind where the case needs it, and passes the
 * larger jobs to the helpers. Many helpers take a selector letter from the first value and the
 * operand from the next. Values wraps the list and offers each value raw, resolved with self and
 * other, or resolved with self alone; which of these a case uses is part of its behaviour.
 */
#include "ui/commands/gui_set.h"

#include <string>

#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "ui/commands/gui_command_support.h"
#include "ui/gui_button.h"
#include "ui/gui_direction_arrow.h"
#include "ui/gui_element_row.h"
#include "ui/gui_image.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "ui/gui_progress_bar.h"
#include "ui/gui_reference.h"
#include "ui/gui_text.h"
#include "ui/gui_text_input.h"
#include "world/item.h"
#include "world/level.h"

namespace {

// Execute rejects numbers above this, so a new case in applyProperty also needs this raised.
constexpr int32_t kLastProperty = 25;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The values of one execution: raw, resolved with self and other, or with
// self as both. Each resolved text is copied at once, so two values that
// both resolve through the scratch register (mx and my) keep their own.
struct Values {
    const TokenList& list;
    Script* self;
    Script* other;

    int32_t count() const { return list.count > 0 ? list.count : 0; }
    const char* raw(int32_t i) const {
        // A null entry reads as empty text, so first gives the zero character and a switch on it
        // falls to its default.
        const char* v = list.at(i);
        return v ? v : "";
    }
    char first(int32_t i) const { return raw(i)[0]; }
    bool isTrue(int32_t i) const { return strEquals(raw(i), "true"); }
    std::string resolved(int32_t i) const { return resolveValue(raw(i), self, other); }
    std::string selfResolved(int32_t i) const { return resolveValue(raw(i), self, self); }
    int32_t resolvedInt(int32_t i) const { return parseInt(resolved(i).c_str()); }
    int32_t selfResolvedInt(int32_t i) const { return parseInt(selfResolved(i).c_str()); }
    float rawDec(int32_t i) const { return parseFloat(raw(i)); }
};

// Adds offsets from values 3 and 4 (indices 2 and 3) when there are four.
void addOffsets(GuiItem& w, const Values& v, int32_t firstIndex, int32_t needed) {
    // The needed count covers the values before the offsets too: first index 2 with 4 values for a
    // widget, first index 1 with 3 for an object. With fewer, neither offset is added.
    if (v.count() < needed) return;
    w.x += static_cast<float>(v.resolvedInt(firstIndex));
    w.y += static_cast<float>(v.resolvedInt(firstIndex + 1));
}

void placeAtWidget(GuiItem& w, const Values& v) {
    GuiItem* reference = resolveGuiItem(v.resolved(1).c_str(), v.self);
    if (!reference) return;
    switch (v.first(0)) {
    // Letter 'g' adds the positions of all enclosing panels: a reference at (10, 5) in a panel at
    // (100, 50) with no parent gives (110, 55). Letter 'l' copies (10, 5) as it stands.
    case 'g': {
        float gx = reference->x, gy = reference->y;
        for (const GuiPanel* p = reference->parent; p; p = p->parent) {
            gx += p->x;
            gy += p->y;
        }
        w.x = gx;
        w.y = gy;
        break;
    }
    case 'l':
        w.x = reference->x;
        w.y = reference->y;
        break;
    default:
        break;
    }
    // This also runs after an unknown letter, where the position was kept: the offsets then move
    // the widget from where it is.
    addOffsets(w, v, 2, 4);
}

void placeAtObject(GuiItem& w, const Values& v) {
    // Resolved with self as both scripts, so other plays no part in finding the object.
    std::string token = v.resolved(0);
    Item* object = resolveObjectRef(token.c_str(), v.self, v.self);
    if (!object) return;
    w.x = object->x;
    w.y = object->y;
    addOffsets(w, v, 1, 3);
}

void selectImageView(GuiItem& w, const Values& v) {
    auto* image = dynamic_cast<GuiImage*>(&w);
    if (!image) return;
    // A lone value is the view index itself; with more, the first is a letter that says whether
    // the second is an index or a name.
    if (v.count() == 1) {
        image->selectView(v.resolvedInt(0));
        return;
    }
    switch (v.first(0)) {
    case 'i':
        image->selectView(v.resolvedInt(1));
        break;
    case 'n':
        image->selectViewByName(v.resolved(1).c_str());
        break;
    default:
        break;
    }
}

// States 's' and 'x' have no extras list here and give none, as does an unknown letter.
GuiViewIndexList* extrasByLetter(GuiButton& button, char letter) {
    switch (letter) {
    case 'n':
        return &button.normalExtras;
    case 'p':
        return &button.downExtras;
    case 'l':
        return &button.selectedExtras;
    case 'd':
        return &button.disabledExtras;
    default:
        return nullptr;
    }
}

// Gives -1 for an unknown letter. Property 12 checks for that; setButtonViews calls this only for
// letters that have a state, so its array index is never -1.
int32_t stateByLetter(char letter) {
    switch (letter) {
    case 'n':
        return kButtonNormal;
    case 's':
        return kButtonOver;
    case 'p':
        return kButtonDown;
    case 'l':
        return kButtonSelected;
    case 'd':
        return kButtonDisabled;
    case 'x':
        return kButtonNormalCleared;
    default:
        return -1;
    }
}

// View index (a static view) shows frame 0 of the picture file at path, at
// the frame's size; view 0 also gives the button that size. A missing file
// (or a path too long to name one) changes nothing.
void showPictureFile(GuiButton& button, int32_t index, const char* path) {
    GuiView* view = button.viewAt(index);
    if (!view || view->type != GuiView::kStatic) return;
    if (strLength(path) >= kConversionBufferSize - 1) return;
    if (!fileExists(ansiToWide(path))) return;
    auto* still = static_cast<GuiViewStatic*>(view);
    Image* picture = loadPictureFile(path);
    // The new use is counted before the old one is given back. Should the load return the image
    // already shown, its count goes from 1 to 2 and back to 1, instead of touching 0 and being
    // deleted.
    ++picture->useCount;
    Image* old = still->image;
    still->image = picture;
    still->frame = 0;
    still->w = picture->frameWidth(0);
    still->h = picture->frameHeight(0);
    // The view's use of the old image is given back; a picture no view uses
    // any more is freed.
    if (old) {
        --old->useCount;
        deletePictureIfUnused(old);
    }
    // The size is taken from the view, which was just set to that of frame 0.
    if (index == 0) button.setSize(still->w, still->h);
}

void setButtonViews(GuiButton& button, const Values& v) {
    const char* letters = v.raw(0);
    // The first value packs a command into its letters: "p" sets the view of the down state, "ip2"
    // entry 2 of the down state's extras, "e0" loads a file into view 0, and "x" restarts the view
    // of the normal state.
    switch (letters[0]) {
    case 'n':
    case 's':
    case 'p':
    case 'l':
    case 'd':
        if (v.count() >= 2) button.stateViews[stateByLetter(letters[0])] = v.selfResolvedInt(1);
        break;
    case 'i': {
        GuiViewIndexList* list = extrasByLetter(button, letters[1]);
        if (!list || v.count() < 2) break;
        // One digit is read, so entries 0 to 9 can be reached; without a digit, as in "ip", entry
        // 0 is meant. The index is checked against the list before the write.
        int32_t k = letters[1] && isDigit(letters[2]) ? letters[2] - '0' : 0;
        if (k < list->count && list->entries) list->entries[k] = v.selfResolvedInt(1);
        break;
    }
    case 'e':
        // The path is used as written; it is not resolved as a variable or register name.
        if (isDigit(letters[1]) && v.count() >= 2) showPictureFile(button, letters[1] - '0', v.raw(1));
        break;
    case 'x':
        if (GuiView* normal = button.viewAt(button.stateViews[kButtonNormal])) normal->restart();
        break;
    default:
        break;
    }
}

void setButtonView(GuiButton& button, const Values& v) {
    // The view index is parsed from the raw text, while the third value is resolved with self as
    // both scripts.
    int32_t k = parseInt(v.raw(0));
    if (k < 0 || k >= button.viewCount) return;
    GuiView* view = button.viewAt(k);
    if (!view) return;
    switch (v.first(1)) {
    case 'f':
        // The view's type is checked before each cast; a letter that does not fit the type changes
        // nothing.
        if (view->type == GuiView::kStatic) static_cast<GuiViewStatic*>(view)->frame = v.selfResolvedInt(2);
        break;
    case 'l':
        if (view->type == GuiView::kText) static_cast<GuiViewText*>(view)->setTextFromString(v.selfResolvedInt(2));
        break;
    case 't':
        if (view->type == GuiView::kText) {
            std::string text = v.selfResolved(2);
            static_cast<GuiViewText*>(view)->setTextNarrow(text.c_str());
        }
        break;
    default:
        break;
    }
}

// The amounts are parsed as whole numbers, so a maximum of "2.5" becomes 2, while the fill time
// keeps its fraction.
void setProgress(GuiProgress& bar, const Values& v) {
    switch (v.first(0)) {
    case 'c':
        bar.setSegmentCount(v.resolvedInt(1));
        break;
    case 'e':
        bar.setTarget(static_cast<float>(v.resolvedInt(1)));
        break;
    case 'm':
        bar.setMax(static_cast<float>(v.resolvedInt(1)));
        break;
    case 'p':
        bar.setValueRaw(static_cast<float>(v.resolvedInt(1)));
        break;
    case 't':
        bar.setFillTime(parseFloat(v.resolved(1).c_str()));
        break;
    case 'v':
        bar.setValue(static_cast<float>(v.resolvedInt(1)));
        break;
    case 'x':
        // The direction is compared as raw text: "Up" stores 0 and any other text 1.
        bar.reversed = strEquals(v.raw(1), "Up") ? 0 : 1;
        break;
    default:
        break;
    }
}

void setCounter(GuiCounter& counter, const Values& v) {
    // Resolved before the letter is looked at, so an unknown letter still resolves the value but
    // leaves the counter alone.
    int32_t n = v.resolvedInt(1);
    switch (v.first(0)) {
    case 'b':
        counter.setValue(n);
        break;
    case 'c':
        counter.setShown(n);
        break;
    case 'v':
        counter.setTarget(n);
        break;
    default:
        break;
    }
}

void setArrowObjects(GuiDirection& arrow, const Values& v) {
    char which = v.first(0);
    if (which != 'b' && which != 'd') return;
    // The result is stored without a check: a token that finds no object clears that end of the
    // arrow. Unlike in placeAtObject, the raw token goes to the lookup, and other is passed along.
    Item* object = resolveObjectRef(v.raw(1), v.self, v.other);
    if (which == 'b')
        arrow.source = object;
    else
        arrow.target = object;
}

void setElements(GuiElements& row, const Values& v) {
    switch (v.first(0)) {
    case 's':
        row.addElement(v.resolvedInt(1));
        break;
    case 'h':
        row.removeElement(v.resolvedInt(1));
        break;
    default:
        break;
    }
}

void setText(GuiText& text, const Values& v) {
    // One value replaces the whole template; with more, the first is a parameter index and the
    // second its text. Both are resolved with self alone.
    if (v.count() == 1) {
        std::string templ = v.selfResolved(0);
        text.setTemplateNarrow(templ.c_str());
        return;
    }
    int32_t index = v.selfResolvedInt(0);
    std::string param = v.selfResolved(1);
    text.setParamNarrow(index, param.c_str());
}

void setTextFromStrings(GuiText& text, const Values& v) {
    // Same split by count as in setText, but the content is given as a number for the text
    // widget's string lookup instead of as text.
    if (v.count() == 1)
        text.setTemplateFromString(v.selfResolvedInt(0));
    else
        text.setParamFromString(v.selfResolvedInt(0), v.selfResolvedInt(1));
}

void copyComposedText(GuiText& text, const Values& v) {
    GuiItem* from = resolveGuiItem(v.resolved(0).c_str(), v.self);
    auto* source = ofType<GuiText>(from, kGuiText);
    if (!source) return;
    // A text named as its own source is only laid out again, so it is never handed its own
    // composed text to overwrite itself with.
    if (source == &text)
        text.layout();
    else
        text.setComposedText(source->composed);
}

// Execute guarantees at least one value, so cases may read value 0 without a check. Some cases
// want an exact count and others a minimum; when the count fails, the case does nothing. Where a
// case needs one kind of widget, another kind is passed over silently.
void applyProperty(GuiItem& w, int32_t property, const Values& v) {
    int32_t n = v.count();
    switch (property) {
    case 0:
        w.active = v.isTrue(0);
        break;
    case 1:
        w.visible = v.isTrue(0);
        break;
    case 2:
        w.enabled = v.isTrue(0);
        break;
    case 3:
        if (n != 2) break;
        {
            // Both values are resolved before either coordinate is written, so resolving the
            // second cannot see a half-moved widget.
            int32_t px = v.resolvedInt(0);
            int32_t py = v.resolvedInt(1);
            w.x = static_cast<float>(px);
            w.y = static_cast<float>(py);
        }
        break;
    case 4:
        if (n >= 2) placeAtWidget(w, v);
        break;
    case 5:
        placeAtObject(w, v);
        break;
    case 6:
        if (n != 2) break;
        // Scale, rotation, alpha and tint are parsed from the raw text, so a variable name is not
        // looked up for them.
        w.scaleX = v.rawDec(0);
        w.scaleY = v.rawDec(1);
        break;
    case 7:
        if (n == 1) w.rotation = v.rawDec(0);
        break;
    case 8:
        w.tint().a = v.rawDec(0);
        break;
    case 9:
        // Progress bars are let through too; the cast in selectImageView has the last word.
        if (w.type == kGuiImage || w.type == kGuiProgress) selectImageView(w, v);
        break;
    case 10:
        if (GuiText* text = ofType<GuiText>(&w, kGuiText)) setText(*text, v);
        break;
    case 11:
        if (GuiButton* button = ofType<GuiButton>(&w, kGuiButton)) setButtonViews(*button, v);
        break;
    case 12:
        if (GuiButton* button = ofType<GuiButton>(&w, kGuiButton)) {
            // All six state letters work here, 'x' included, which as a first letter in property
            // 11 means a restart instead.
            int32_t state = stateByLetter(v.first(0));
            if (state >= 0) button->setState(state);
        }
        break;
    case 13:
        if (n < 2) break;
        if (GuiProgress* bar = ofType<GuiProgress>(&w, kGuiProgress)) setProgress(*bar, v);
        break;
    case 14:
        if (n < 2) break;
        if (GuiCounter* counter = ofType<GuiCounter>(&w, kGuiCounter)) setCounter(*counter, v);
        break;
    case 15:
        if (n < 2) break;
        if (GuiDirection* arrow = ofType<GuiDirection>(&w, kGuiDirection)) setArrowObjects(*arrow, v);
        break;
    case 16:
        if (n < 2) break;
        if (GuiElements* row = ofType<GuiElements>(&w, kGuiElements)) setElements(*row, v);
        break;
    case 17:
        if (GuiTextInput* input = ofType<GuiTextInput>(&w, kGuiTextInput))
            if (v.first(0) == 'c') input->clear();
        break;
    case 18:
        if (n != 4) break;
        {
            Color& c = w.tint();
            c.r = v.rawDec(0);
            c.g = v.rawDec(1);
            c.b = v.rawDec(2);
            c.a = v.rawDec(3);
        }
        break;
    case 19:
        if (n != 2) break;
        {
            int32_t width = v.resolvedInt(0);
            int32_t height = v.resolvedInt(1);
            // Goes through setSize instead of writing the fields, unlike the position in case 3.
            w.setSize(static_cast<float>(width), static_cast<float>(height));
        }
        break;
    case 20:
        // The text is compared as written; anything but "Check" or "Full" turns the pointer mode
        // to none.
        w.pointerMode = strEquals(v.raw(0), "Check") ? kPointerCheck
                        : strEquals(v.raw(0), "Full") ? kPointerFull
                                                      : kPointerNone;
        break;
    case 21:
        if (n < 3) break;
        if (GuiButton* button = ofType<GuiButton>(&w, kGuiButton)) setButtonView(*button, v);
        break;
    case 22:
        w.locked = v.isTrue(0);
        break;
    case 23:
        if (GuiText* text = ofType<GuiText>(&w, kGuiText)) setTextFromStrings(*text, v);
        break;
    case 24:
        // Calls the button's own setEnabled, whereas property 2 writes the flag directly on any
        // kind of widget.
        if (GuiButton* button = ofType<GuiButton>(&w, kGuiButton)) button->setEnabled(v.isTrue(0));
        break;
    case 25:
        if (GuiText* text = ofType<GuiText>(&w, kGuiText)) copyComposedText(*text, v);
        break;
    default:
        break;
    }
}

}  // namespace

ActionRunCode ActionGuiSet::execute(Script* self) {
    Script* otherScript = other.get();
    const char* token = record->widget();
    // The token is resolved first, so a variable may hold the widget reference; GuiGet, by
    // contrast, takes its token as written.
    std::string widgetToken = resolveValue(token ? token : "", self, otherScript);
    GuiItem* w = resolveGuiItem(widgetToken.c_str(), self);
    const TokenList& list = record->values();
    int32_t property = record->property();
    // The checks come before applyProperty because its cases rely on a widget and on at least one
    // value.
    if (!w || list.count <= 0 || property < 0 || property > kLastProperty) return kRunDone;
    // Values keeps a reference to the record's list, not a copy, and lives only for this call.
    applyProperty(*w, property, Values{list, self, otherScript});
    return kRunDone;
}

Action* ActionDataGuiSet::makeAction(Script* other) const { return new ActionGuiSet(this, other); }
