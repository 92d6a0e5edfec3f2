// The running instance shared by the sub-variable, value and save-file
// commands: the record it was made from (owned by the handler set) and the
// other object of the handler that reached it, which reads as absent once
// that script is gone.
#pragma once
#include "script/commands/action.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

template <class Record>
class ValueCommandAction : public Action {
public:
    ValueCommandAction(const Record* record, Script* other) : record(record), other(other) {}

    const Record* record;
    WeakRef<Script> other;
};

#define MARVENNE_VALUE_COMMAND_ACTION(Name)                                   \
    class Action##Name final : public ValueCommandAction<ActionData##Name> { \
    public:                                                                   \
        using ValueCommandAction::ValueCommandAction;                         \
        ActionRunCode execute(Script* self) override;                         \
    };
