// The five-state button: normal, over, down, selected and disabled, each
// drawn by one of its views plus that state's extra views. Hovering fades an
// over view in on top of the normal one; the pointer protocol of its screen
// moves it between states and fires "onOver", "onDown", "onClick",
// "onUpOutside" and "onOut" on the button itself, at once, inside the
// dispatch.
//
// Tail of its record: the image tail; five int32 state views (normal, over,
// down, selected, disabled); four lists of extras (normal, down, selected,
// disabled), each an int32 count and that many int32 view indices; byte keep
// pressed (a click leaves the button down).
//
// A disabled button ignores the pointer and cancels any press it is given.
// View indices outside the views table draw and advance nothing.
#pragma once
#include <cstdint>

#include "ui/gui_image.h"

enum GuiButtonState : int32_t {
    kButtonNormal = 0,
    kButtonOver = 1,
    kButtonDown = 2,
    kButtonSelected = 3,
    kButtonDisabled = 4,
    // Only as an argument of setState: normal with the highlight cleared.
    kButtonNormalCleared = 5,
};

// An owned list of view indices.
struct GuiViewIndexList {
    int32_t count = 0;
    int32_t* entries = nullptr;  // none when count < 1
};

class GuiButton : public GuiImage {
public:
    GuiButton();
    // Frees the four lists and the highlight.
    ~GuiButton() override;

    bool update() override;
    // Not tested against visible, and the rotation is not applied.
    void render() override;
    void loadFromStream(FileStream& stream) override;
    void cloneFrom(const GuiItem& source) override;
    void onPointerDown() override;
    void onPointerClick() override;
    void onPointerUpOutside() override;
    void onPointerOver() override;
    void onPointerOut() override;

    // A change of enabled also moves the state to normal (true) or disabled
    // (false); no event.
    virtual void setEnabled(bool flag);
    // A script's state change, s from 0 to 5 (others are ignored); see
    // GuiButtonState. Normal is refused while the pointer holds the button
    // (over and hovered, or down and pressed).
    void setState(int32_t s);

    int32_t stateViews[5] = {0, 0, 0, 0, 0};
    GuiViewIndexList normalExtras, downExtras, selectedExtras, disabledExtras;
    Color* highlight;  // owned; its alpha is the strength of the over view
    int32_t state = kButtonNormal;
    bool keepPressed = false;
    float fadeInSpeed = 1000;   // the highlight alpha moves by speed / 255 per second
    float fadeOutSpeed = 2000;

private:
    GuiView* stateView(int32_t s) const;
    // The extras drawn with state s (the normal ones also with over).
    const GuiViewIndexList& extrasOf(int32_t s) const;
    void advanceExtras(const GuiViewIndexList& list);
    // Normal and over: both their views and the normal extras.
    void advanceNormalViews();
    void drawExtras(const GuiViewIndexList& list);
    // Drops the screen's press when it is this button's.
    void cancelPress();
};
