// The variable commands: creating, changing, testing, waiting on, deleting,
// copying, sorting and pointing at script variables. GetVar, AddVar, SetVar,
// IfVar, IfVars, WaitVar, RemoveVar, CopyVar, SortVar, GetVarObject and
// GetVarName. All finish at once except WaitVar; IfVar and IfVars run one of
// two nested lists at their own depth and pass up its run code.
#pragma once
#include "script/commands/records/variable_records.h"
#include "script/runtime/var.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

// Comparison codes of IfVar and IfVars.
enum VarComparison : int32_t {
    kCompareEqual = 0,        // texts
    kCompareDifferent = 1,    // texts
    kCompareLess = 2,         // numbers
    kCompareGreater = 3,
    kCompareLessOrEqual = 4,
    kCompareGreaterOrEqual = 5,
    kCompareVarEqual = 6,     // a variable found at the path, and its value equals
    kCompareVarDifferent = 7, // a variable found at the path, and its value differs
};

// One condition of IfVar / IfVars.
bool evaluateVarCondition(const TokenList& left, int32_t comparison, const char* right, Script* self,
                          Script* other);

template <class Record>
class VariableAction : public Action {
public:
    VariableAction(const Record* record, Script* other) : record(record), other(other) {}

    const Record* record;
    WeakRef<Script> other;
};

#define MARVENNE_VARIABLE_ACTION(Name)                                        \
    class Action##Name final : public VariableAction<ActionData##Name> {     \
    public:                                                                   \
        using VariableAction::VariableAction;                                 \
        ActionRunCode execute(Script* self) override;                         \
    };

MARVENNE_VARIABLE_ACTION(GetVar)
MARVENNE_VARIABLE_ACTION(AddVar)
MARVENNE_VARIABLE_ACTION(SetVar)
MARVENNE_VARIABLE_ACTION(IfVar)
MARVENNE_VARIABLE_ACTION(IfVars)
MARVENNE_VARIABLE_ACTION(RemoveVar)
MARVENNE_VARIABLE_ACTION(CopyVar)
MARVENNE_VARIABLE_ACTION(SortVar)
MARVENNE_VARIABLE_ACTION(GetVarObject)
MARVENNE_VARIABLE_ACTION(GetVarName)

#undef MARVENNE_VARIABLE_ACTION

// Blocks its list until the variable holds the text (evaluated afresh every
// frame). The first variable found is held; while none is found, or once the
// held one has been deleted, it is looked up again at each execution.
class ActionWaitVar final : public VariableAction<ActionDataWaitVar> {
public:
    using VariableAction::VariableAction;
    ActionRunCode execute(Script* self) override;

    WeakRef<Var> variable;
};
