// A widget: the common base of every widget kind. Placed by its centre
// relative to the centre of its parent panel (x right, y down), with a size,
// scale, rotation in degrees (positive turns clockwise on screen) and an
// owned tint.
//
// Flags: an inactive widget is not updated, drawn or hit; an invisible one is
// updated but never hit; a locked one is never hit. Pointer modes: none (the
// pointer ignores it and a panel's subtree), "Check" (hit, and a panel passes
// the pointer on, but never hovered), "Full" (becomes the screen's hovered).
#pragma once
#include <cstdint>

#include "ui/gui_base.h"

class FileStream;
class GuiPanel;
struct Color;

enum GuiItemType : int32_t {
    kGuiPanel = 0,
    kGuiImage = 1,
    kGuiButton = 2,
    kGuiText = 3,
    kGuiTextInput = 4,
    kGuiCounter = 5,
    kGuiProgress = 6,
    kGuiDirection = 7,
    kGuiElements = 8,
    kGuiWindow = 9,
    kGuiPlain = 10,
};

enum GuiPointerMode : int32_t {
    kPointerNone = 0,
    kPointerCheck = 1,
    kPointerFull = 2,
};

class GuiItem : public GuiBase {
public:
    explicit GuiItem(int32_t typeCode = kGuiPlain);
    ~GuiItem() override;

    // Steps the running list, then the update list; true puts the widget in
    // its parent's render list for this frame. An inactive widget answers
    // false and steps nothing.
    bool update() override;

    // The widget record: the common part here, each kind's tail after it.
    // The common part ends by storing the widget in its screen's table at its
    // id, firing "onInit" and queueing "onCreate", so a widget's "onInit" runs
    // before its tail (and its children) are read.
    virtual void loadFromStream(FileStream& stream);
    // Copies the common fields and a deep copy of the handler set (not the
    // lists or variables), then stores, fires "onInit" and queues "onCreate"
    // like a load. The caller sets owner and parent first.
    virtual void cloneFrom(const GuiItem& source);
    // The point in the parent's coordinates; edges count, scale and rotation
    // do not. A hit in "Full" mode makes the widget its screen's hovered.
    virtual bool hitTest(float px, float py);
    virtual void onPointerDown() {}
    virtual void onPointerClick() {}
    virtual void onPointerUpOutside() {}
    // Passes the pointer on to children (panels).
    virtual void pointerAt(float px, float py) {}
    virtual void onPointerOver() {}
    virtual void onPointerOut() {}

    // Writes the size and its halves together.
    void setSize(float w, float h);
    // The tint, made opaque white first for a widget made without a record.
    Color& tint();

    int32_t type;
    bool active = true;
    bool visible = true;
    bool enabled = true;
    bool locked = false;
    int32_t pointerMode = kPointerNone;
    float x = 0, y = 0;
    float width = 1, height = 1;
    float halfWidth = 0.5f, halfHeight = 0.5f;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    Color* color = nullptr;     // owned; none until loaded or cloned
    GuiPanel* parent = nullptr; // none for a root

protected:
    // Table entry, "onInit" now, "onCreate" queued.
    void announce();
};

// The widget as a Kind when it carries that type code, else none; the class
// is checked as well, as the code alone does not prove it.
template <class Kind>
Kind* ofType(GuiItem* w, int32_t typeCode) {
    return w && w->type == typeCode ? dynamic_cast<Kind*>(w) : nullptr;
}
