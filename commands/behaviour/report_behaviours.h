// The behaviours that report what an object does. They read the frame's
// results, so they see them only when they joined after the behaviours that
// move and collide the object.
//
// UpdateMoving fires "onMovingBegin" when the object starts walking (moved
// horizontally in this frame while on the ground) and "onMovingEnd" when it
// stops. UpdateBoring fires "onBoring" once a controllable object has stood
// in animation state 0 for longer than the idle time, and "onEndBoring" when
// its state leaves 0 again (losing control does not end it).
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"

class ActionUpdateMoving final : public ObjectBehaviour {
public:
    explicit ActionUpdateMoving(const ActionDataUpdateMoving* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateMoving* record;  // held by recordHold
    bool moving = false;
};

class ActionUpdateBoring final : public ObjectBehaviour {
public:
    explicit ActionUpdateBoring(const ActionDataUpdateBoring* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateBoring* record;
    bool bored = false;
    float idleTimer = 0.0f;
};
