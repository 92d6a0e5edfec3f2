// UpdateCollideWorld: the per-frame behaviour that keeps a level object out
// of the level's collision grid. After the frame's motion it pushes the
// object back out of solid cells, lands it on floors, slopes and one-way
// cells (from above only), stops it at walls and ceilings, rebuilds its
// contact flags and fires the "onCollisionWorld" family of events on the
// object once per new contact (the flags of the previous frame are latched
// at the start of each update, so a lasting contact fires once).
//
// It must come after the behaviours that move the object in its update list:
// it works on the frame's displacement and the previous box.
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"
#include "services/core/lifetime.h"

class Collision;
class LayerCollision;
class Object;
class Script;

class ActionUpdateCollideWorld final : public ObjectBehaviour {
public:
    // Event modes: 0 none, 1 one event for every contact, 2 horizontal or
    // vertical, 3 one per side, 4 landings only; any other mode none.
    enum Contact : int32_t { kWallLeft = 0, kWallRight, kCeiling, kLanding };

    explicit ActionUpdateCollideWorld(const ActionDataUpdateCollideWorld* record) : record(record) {}
    // Resolves the object with the running script as self and other; none:
    // run code 0. Else joins its update list, turns its world collision on
    // and hands itself over.
    ActionRunCode execute(Script* self) override;
    // Nothing while the object's world collision is off or its level has no
    // grid. Always true.
    bool update() override;

    // The event name of a contact under an event mode; null for none.
    static const char* eventName(int32_t mode, Contact contact);

    const ActionDataUpdateCollideWorld* record;  // held by recordHold

    // Probes of the current frame.
    int32_t leftColumn = 0, rightColumn = 0, centreColumn = 0, topRow = 0, bottomRow = 0;
    Collision* topLeft = nullptr;
    Collision* topRight = nullptr;
    Collision* bottomRight = nullptr;
    Collision* bottomLeft = nullptr;
    Collision* centre = nullptr;
    // Latched from the object at the start of each update.
    bool wasBlockedLeft = false, wasBlockedRight = false, wasBlockedUp = false, wasOnGround = false;

private:
    void collideOnGround();
    void collideInAir();
    void hitWallLeft(int32_t column);
    void hitWallRight(int32_t column);
    void hitCeiling(int32_t row);
    void landOnGround(int32_t row, int32_t value);
    void landOnSlope(int32_t column, int32_t row, const Collision* cell, bool slope);
    bool landOnSlopeAtCentre();
    void computeCorners();
    void fire(Contact contact);

    // Valid during one update only.
    Object* o_ = nullptr;
    const LayerCollision* grid_ = nullptr;
    // An event handler deleted the object or took its grid away: the rest
    // of this update is skipped.
    bool gone_ = false;
};
