// Variable and sub-variable commands whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/variable_records.h"

MARVENNE_PLACEHOLDER_ACTION(ForeachSubVar)
MARVENNE_PLACEHOLDER_ACTION(RemoveSubVar)
MARVENNE_PLACEHOLDER_ACTION(GetSubVar)
MARVENNE_PLACEHOLDER_ACTION(GetSubVarCount)
MARVENNE_PLACEHOLDER_ACTION(GetSubVarAt)
MARVENNE_PLACEHOLDER_ACTION(AddSubVar)
MARVENNE_PLACEHOLDER_ACTION(RandomSubVar)
MARVENNE_PLACEHOLDER_ACTION(AddSubVarBuffer)
MARVENNE_PLACEHOLDER_ACTION(ExistVar)
