// The object motion commands that act once and are done (run code 0):
// Jump starts a jump (up at a speed), MultiplyMove scales both current
// speeds, MoveTo puts an object's x and box bottom on another item's
// position (plus offsets) and stops it, Turn sets or reverses the horizontal
// direction and the facing. A reference that names no level object does
// nothing.
#pragma once
#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Script;

class ActionJump final : public Action {
public:
    ActionJump(const ActionDataJump* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataJump* record;  // held by recordHold
    WeakRef<Script> other;
};

// Resolves with the running script as both self and other.
class ActionMultiplyMove final : public Action {
public:
    explicit ActionMultiplyMove(const ActionDataMultiplyMove* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataMultiplyMove* record;
};

// Both the object and the target must resolve.
class ActionMoveTo final : public Action {
public:
    ActionMoveTo(const ActionDataMoveTo* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataMoveTo* record;
    WeakRef<Script> other;
};

// Mode 0 left, 1 right, 2 reverse; any other mode does nothing.
class ActionTurn final : public Action {
public:
    ActionTurn(const ActionDataTurn* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataTurn* record;
    WeakRef<Script> other;
};
