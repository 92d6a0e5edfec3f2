// Waiting, leaving a list, repeating a body and clearing a script's lists:
// Wait, WaitFrame, Return, For and Clear.
#pragma once
#include "script/commands/records/flow_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

// Blocks its list until its delay (milliseconds, resolved at the first
// execution) has passed in frame deltas; the frame it starts in counts.
class ActionWait final : public Action {
public:
    explicit ActionWait(const ActionDataWait* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataWait* record;
    bool started = false;
    float delay = 0.0f;    // seconds
    float elapsed = 0.0f;  // seconds
};

// Blocks once: done at its second execution.
class ActionWaitFrame final : public Action {
public:
    ActionRunCode execute(Script* self) override;

    bool firstCall = true;
};

// Drops the rest of its list.
class ActionReturn final : public Action {
public:
    ActionRunCode execute(Script* self) override { return kRunAbortList; }
};

// Runs its body a resolved number of times at its own depth, so the body
// sees the same b registers. Answers of the body are ignored.
class ActionFor final : public Action {
public:
    ActionFor(const ActionDataFor* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataFor* record;
    WeakRef<Script> other;
};

// 0 every action, 1 the running list, 2 the update list, 3 the movement
// action (each of self), 4 the input bindings' states, 5 v0..v9 and vs.
class ActionClear final : public Action {
public:
    explicit ActionClear(const ActionDataClear* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataClear* record;
};
