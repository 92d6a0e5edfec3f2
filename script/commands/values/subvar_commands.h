// The sub-variable commands: a variable's children used as lists, tables and
// records. AddSubVar, AddSubVarBuffer, RemoveSubVar, GetSubVar, GetSubVarAt,
// GetSubVarCount, ExistVar, ForeachSubVar and RandomSubVar. Each finds its
// parent variable by a path first and does nothing when the path finds none
// (ExistVar then writes "0"); all finish at once.
#pragma once
#include <cstdint>

#include "script/commands/records/variable_records.h"
#include "script/commands/values/value_action.h"

MARVENNE_VALUE_COMMAND_ACTION(AddSubVar)
MARVENNE_VALUE_COMMAND_ACTION(AddSubVarBuffer)
MARVENNE_VALUE_COMMAND_ACTION(RemoveSubVar)
MARVENNE_VALUE_COMMAND_ACTION(GetSubVar)
MARVENNE_VALUE_COMMAND_ACTION(GetSubVarAt)
MARVENNE_VALUE_COMMAND_ACTION(GetSubVarCount)
MARVENNE_VALUE_COMMAND_ACTION(ExistVar)
MARVENNE_VALUE_COMMAND_ACTION(ForeachSubVar)
MARVENNE_VALUE_COMMAND_ACTION(RandomSubVar)

// A ForeachSubVar walk visits at most the children present when it starts
// plus this many appended while it runs, far more than any game appends, so
// only a body that keeps appending to its own parent is cut (with a console
// line).
constexpr int32_t kMaxForeachAppended = 1 << 20;
// The bound in force, kMaxForeachAppended; tests lower it to reach the cut cheaply.
extern int32_t gForeachAppendLimit;
