// Calls: a named handler group of one script (the source) run at once, one
// depth deeper, on a script (the target), with up to ten arguments in the
// b registers of the new depth. Execute, ExecuteSwitch and ExecuteWait.
//
// Selectors by their first character: 'g' the game, 'l' the current level,
// 'o' the other object, 't' self; a source 'n' takes the target's selector;
// anything else is an object id in the current level.
#pragma once
#include "script/commands/records/flow_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

class Script;

// The call itself. call holds the group name (or prefix) and then the
// argument tokens; switchValue, when given, is resolved and joined to the
// prefix. An empty list, a missing source, group or target does nothing.
void performCall(Script* self, Script* other, const char* targetSelector, const char* sourceSelector,
                 const TokenList& call, const char* switchValue);

class ActionExecute final : public Action {
public:
    ActionExecute(const ActionDataExecute* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataExecute* record;
    WeakRef<Script> other;
};

class ActionExecuteSwitch final : public Action {
public:
    ActionExecuteSwitch(const ActionDataExecuteSwitch* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataExecuteSwitch* record;
    WeakRef<Script> other;
};

// Calls after a delay of game time (milliseconds, resolved at the first
// execution); meanwhile it blocks its list, or only waits (pending) when the
// blocking flag is clear.
class ActionExecuteWait final : public Action {
public:
    ActionExecuteWait(const ActionDataExecuteWait* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataExecuteWait* record;
    WeakRef<Script> other;
    bool started = false;
    float delay = 0.0f;    // seconds
    float elapsed = 0.0f;  // seconds
};
