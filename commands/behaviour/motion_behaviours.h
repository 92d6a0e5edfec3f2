// The behaviours that move an object each frame: UpdateMove steps it by its
// speeds (decelerating horizontal step, then gravity), UpdateBehaviour steps
// its movement action while the object's has-movement-action flag is set
// (once per such behaviour per frame; none leaves the action frozen) and
// UpdateFly carries it at its max speeds along its directions, with no
// deceleration, gravity or collision.
#pragma once
#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"

class ActionUpdateMove final : public ObjectBehaviour {
public:
    explicit ActionUpdateMove(const ActionDataUpdateMove* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateMove* record;  // held by recordHold
};

class ActionUpdateBehaviour final : public ObjectBehaviour {
public:
    explicit ActionUpdateBehaviour(const ActionDataUpdateBehaviour* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateBehaviour* record;
};

class ActionUpdateFly final : public ObjectBehaviour {
public:
    explicit ActionUpdateFly(const ActionDataUpdateFly* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateFly* record;
};
