// The direction arrow: points from a source level object to a target object.
// Mode 0 turns toward the target at a fixed rate (the widget's rotation holds
// the goal), turning about the end of its picture that lies at the widget's
// place (pictures point up at angle 0). Mode 1 is an edge pointer: it stands
// a set distance back from a target that is on screen, pointing at it, or
// rides the screen's edge toward one that is off screen, and fires
// "onMoveCloser" / "onMoveAway" as source and target come within or leave a
// radius. Without both objects it is neither stepped nor drawn.
//
// Tail of its record: the image tail; int32 mode; int32 (unused); int32 turn
// rate (degrees per second); int32 offset; int32 radius (0 or less: no
// distance events). The margins to the screen's edges are taken from the
// widget's box when it loads.
//
// Angles are degrees clockwise from up, with y down.
#pragma once
#include <cstdint>

#include "services/core/lifetime.h"
#include "ui/gui_image.h"

class Item;

class GuiDirection : public GuiImage {
public:
    GuiDirection();

    bool update() override;
    // Turned by the angle, moved along its own axis by the view offset; no
    // scale, drawn while invisible too.
    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The image clone and the arrow's settings (mode, rate, offset, radius,
    // margins, angle); the objects are not copied.
    void cloneFrom(const GuiItem& source) override;

    int32_t mode = 0;
    int32_t turnRate = 180;
    float offset = 0;
    float radius = 0;
    bool closer = false;
    float rightMargin = 0, leftMargin = 0, topMargin = 0, bottomMargin = 0;
    // Set by GuiSet; read as none once the object is deleted.
    WeakRef<Item> source;
    WeakRef<Item> target;
    float angle = 0;
    float viewOffset = 0;

private:
    void turnToward(const Item& from, const Item& to);
    void rideEdge(const Item& from, const Item& to);
};

// The direction of (dx, dy), y down, in degrees clockwise from up, in [0, 360).
float angleOf(float dx, float dy);
