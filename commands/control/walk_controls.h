// The player controls of plain platform motion: ControlInput fires a named
// event on a press, ControlMove walks left and right with acceleration and
// applies gravity, ControlJump jumps in one of three styles (simple, held
// boost, double jump). All three act only while the object is controllable
// and pause while its special movement mode (ladder, creeper, push) is set.
#pragma once
#include "commands/control/control_support.h"
#include "script/commands/records/control_records.h"

class InputEvent;

class ActionControlInput final : public ObjectBehaviour {
public:
    explicit ActionControlInput(const ActionDataControlInput* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlInput* record;  // held by recordHold
    InputEvent* binding = nullptr;          // owned by gInput
};

class ActionControlMove final : public ObjectBehaviour {
public:
    explicit ActionControlMove(const ActionDataControlMove* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    // Walking starts at this speed after a frame at rest and gains this much
    // per second up to the object's max speed.
    static constexpr float kStartSpeed = 40.0f;
    static constexpr float kAcceleration = 900.0f;

    const ActionDataControlMove* record;
    float walkSpeed = 0.0f;
    InputEvent* left = nullptr;
    InputEvent* right = nullptr;
};

class ActionControlJump final : public ObjectBehaviour {
public:
    enum Mode : int32_t { kSimple = 0, kHeldBoost = 1, kDoubleJump = 2 };
    // A held jump boosts once the key has been down this long (seconds).
    static constexpr double kBoostDelay = 0.1;

    explicit ActionControlJump(const ActionDataControlJump* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlJump* record;
    InputEvent* binding = nullptr;
    double pressTime = 0.0;  // the press that started the current jump
    bool airFlag = false;    // the boost or the air jump is used up

private:
    void heldBoost(Object& o);
    void doubleJump(Object& o);
};
