/*
 * Moves a button between its states and draws the views that belong to the current one. Pointer
 * handlers and script calls set state; update and render then read it to choose views, extras and
 * the direction of the highlight fade. Handlers set the state before firing their event, so a
 * script that changes it from the event has the last word. The screen's hovered and pressed fields
 * are shared with its dispatch, and clearing them here changes which events it sends next.
 */
#include "ui/gui_button.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"
#include "ui/gui.h"

namespace {

void freeList(GuiViewIndexList& list) {
    delete[] list.entries;
    list.entries = nullptr;
    list.count = 0;
}

// A count below 1 leaves the list empty. The count is checked against the bytes left before
// anything is allocated: with 40 bytes left, 10 entries pass and 11 are fatal.
void readList(FileStream& stream, GuiViewIndexList& list) {
    freeList(list);
    int32_t count = stream.readI32();
    if (count < 1) return;
    if (count > stream.remaining() / 4) Console::fatal("Unexpected end of file [%s]!", stream.pathAnsi().c_str());
    list.entries = new int32_t[count];
    list.count = count;
    for (int32_t i = 0; i < count; ++i) list.entries[i] = stream.readI32();
}

// Makes a separate array, since each button frees its own lists. The target is freed first, so
// both arguments must not be the same list.
void copyList(GuiViewIndexList& to, const GuiViewIndexList& from) {
    freeList(to);
    if (from.count < 1 || !from.entries) return;
    to.entries = new int32_t[from.count];
    to.count = from.count;
    for (int32_t i = 0; i < from.count; ++i) to.entries[i] = from.entries[i];
}

}  // namespace

// White with alpha 0: the over view stays unseen until the first hover raises the alpha.
GuiButton::GuiButton() : GuiImage(kGuiButton), highlight(new Color{1, 1, 1, 0}) {}

GuiButton::~GuiButton() {
    freeList(normalExtras);
    freeList(downExtras);
    freeList(selectedExtras);
    freeList(disabledExtras);
    delete highlight;
}

GuiView* GuiButton::stateView(int32_t s) const {
    if (s < kButtonNormal || s > kButtonDisabled) return nullptr;
    return viewAt(stateViews[s]);
}

const GuiViewIndexList& GuiButton::extrasOf(int32_t s) const {
    switch (s) {
    case kButtonDown:
        return downExtras;
    case kButtonSelected:
        return selectedExtras;
    case kButtonDisabled:
        return disabledExtras;
    // Over lands here too and shares the normal extras.
    default:
        return normalExtras;
    }
}

void GuiButton::advanceExtras(const GuiViewIndexList& list) {
    for (int32_t i = 0; i < list.count; ++i)
        if (GuiView* view = viewAt(list.entries[i])) view->update();
}

void GuiButton::drawExtras(const GuiViewIndexList& list) {
    for (int32_t i = 0; i < list.count; ++i)
        if (GuiView* view = viewAt(list.entries[i])) view->draw();
}

bool GuiButton::update() {
    if (!active) return false;
    GuiImage::update();
    float delta = gameFrameDelta();
    switch (state) {
    case kButtonNormal:
        if (highlight->a > 0) {
            // At the default 2000 a full highlight fades out in about 0.13 seconds (255 / 2000);
            // fading in at 1000 takes about 0.26. The clamps keep the alpha within 0 to 1 on a
            // long frame.
            highlight->a -= delta * fadeOutSpeed / 255.0f;
            if (highlight->a < 0) highlight->a = 0;
        }
        advanceNormalViews();
        break;
    case kButtonOver:
        if (highlight->a < 1) {
            highlight->a += delta * fadeInSpeed / 255.0f;
            if (highlight->a > 1) highlight->a = 1;
        }
        advanceNormalViews();
        break;
    default:
        // Down, selected and disabled step only their own view and extras; the highlight keeps its
        // value meanwhile.
        if (GuiView* view = stateView(state)) view->update();
        advanceExtras(extrasOf(state));
        break;
    }
    return true;
}

// The over view is stepped in normal as well, because it may still be fading out on top.
void GuiButton::advanceNormalViews() {
    if (GuiView* view = stateView(kButtonNormal)) view->update();
    if (GuiView* view = stateView(kButtonOver)) view->update();
    advanceExtras(normalExtras);
}

void GuiButton::render() {
    platform::Video& device = platform::video();
    platform::Matrix saved = device.world();
    // Scaled first, then moved, then put under the parent's transform, so the scale does not shift
    // the button's place. Widget y runs down and world y up, hence -y.
    device.setWorld(platform::multiply(
        platform::multiply(platform::scalingMatrix(scaleX, scaleY), platform::translationMatrix(x, -y)), saved));
    switch (state) {
    case kButtonNormal:
        if (GuiView* view = stateView(kButtonNormal)) view->drawTinted(color);
        if (GuiView* view = stateView(kButtonOver)) view->drawTinted(highlight);
        drawExtras(normalExtras);
        break;
    case kButtonOver:
        if (GuiView* view = stateView(kButtonNormal)) view->draw();
        if (GuiView* view = stateView(kButtonOver)) view->drawTinted(highlight);
        drawExtras(normalExtras);
        break;
    default:
        if (GuiView* view = stateView(state)) view->draw();
        drawExtras(extrasOf(state));
        break;
    }
    // Restored so that whatever is drawn next does not inherit this button's transform.
    device.setWorld(saved);
}

void GuiButton::loadFromStream(FileStream& stream) {
    GuiImage::loadFromStream(stream);
    for (int32_t& view : stateViews) view = stream.readI32();
    readList(stream, normalExtras);
    readList(stream, downExtras);
    readList(stream, selectedExtras);
    readList(stream, disabledExtras);
    keepPressed = stream.readU8() != 0;
}

// A source that is not a button gives only its image part. The highlight's value is copied into
// this button's own Color, so fading one does not touch the other.
void GuiButton::cloneFrom(const GuiItem& source) {
    GuiImage::cloneFrom(source);
    const GuiButton* button = dynamic_cast<const GuiButton*>(&source);
    if (!button) return;
    for (int i = 0; i < 5; ++i) stateViews[i] = button->stateViews[i];
    copyList(normalExtras, button->normalExtras);
    copyList(downExtras, button->downExtras);
    copyList(selectedExtras, button->selectedExtras);
    copyList(disabledExtras, button->disabledExtras);
    *highlight = *button->highlight;
    state = button->state;
    keepPressed = button->keepPressed;
    fadeInSpeed = button->fadeInSpeed;
    fadeOutSpeed = button->fadeOutSpeed;
}

// Each event handler may close this screen's process; the button is then
// retired (still allocated until the step ends) and the dispatch stops, so
// nothing here reads the screen after firing.

void GuiButton::cancelPress() {
    // With the press gone, the dispatch ends after onPointerDown and sends neither a click nor an
    // outside release.
    if (owner && owner->pressed == this) owner->pressed = nullptr;
}

void GuiButton::onPointerOver() {
    if (!enabled) return;
    if (state == kButtonNormal) {
        state = kButtonOver;
        fireEvent("onOver");
    } else if (state == kButtonSelected) {
        fireEvent("onOver");
    }
}

void GuiButton::onPointerDown() {
    // Only a hovered button can go down. One that is selected, or was left down by keepPressed,
    // gives the press back and so gets no click.
    if (!enabled || state != kButtonOver) {
        cancelPress();
        return;
    }
    state = kButtonDown;
    fireEvent("onDown");
}

void GuiButton::onPointerClick() {
    // The "onDown" handler may have moved the button to another state in the meantime; then the
    // release does nothing.
    if (!enabled || state != kButtonDown) return;
    if (!keepPressed) {
        state = kButtonNormal;
        // Dropped at once, not faded; the next hover fades in from 0.
        highlight->a = 0;
    }
    fireEvent("onClick");
}

void GuiButton::onPointerUpOutside() {
    if (!enabled || state != kButtonDown) return;
    state = kButtonNormal;
    fireEvent("onUpOutside");
}

void GuiButton::onPointerOut() {
    // A button that is down keeps its state when the pointer leaves, whether it is held or was
    // left down by keepPressed.
    if (!enabled || state == kButtonDown) return;
    if (state != kButtonSelected) state = kButtonNormal;
    fireEvent("onOut");
}

void GuiButton::setEnabled(bool flag) {
    // Without this return, enabling an already enabled button would throw a selected one back to
    // normal.
    if (flag == enabled) return;
    enabled = flag;
    state = flag ? kButtonNormal : kButtonDisabled;
}

void GuiButton::setState(int32_t s) {
    if (s < kButtonNormal || s > kButtonNormalCleared) return;
    bool isHovered = owner && owner->hovered == this;
    bool isPressed = owner && owner->pressed == this;
    // Setting 0 on a hovered button in over is ignored, while 5 passes this test and becomes
    // normal further down with the highlight cleared.
    if (s == kButtonNormal && ((state == kButtonOver && isHovered) || (state == kButtonDown && isPressed))) return;
    switch (s) {
    case kButtonOver:
    case kButtonDown:
        highlight->a = 1;
        break;
    case kButtonSelected:
        highlight->a = 0;
        break;
    case kButtonDisabled:
        if (isHovered || isPressed) {
            // Fired here because once the button is disabled, onPointerOut returns without an
            // event.
            fireEvent("onOut");
            highlight->a = 0;
        }
        break;
    case kButtonNormalCleared:
        highlight->a = 0;
        s = kButtonNormal;
        break;
    default:
        break;
    }
    // Leaving selected or disabled under the pointer: the next dispatch
    // hovers the button afresh and fires its over event.
    if ((state == kButtonSelected || state == kButtonDisabled) && state != s && owner && owner->hovered == this)
        owner->hovered = nullptr;
    state = s;
    // Keeps enabled in step with the state: any state but disabled enables the button again.
    enabled = s != kButtonDisabled;
}
