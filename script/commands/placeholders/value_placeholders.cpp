// Save-file, value and diagnostic commands whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/value_records.h"

MARVENNE_PLACEHOLDER_ACTION(SaveVar)
MARVENNE_PLACEHOLDER_ACTION(LoadVar)
MARVENNE_PLACEHOLDER_ACTION(VarUnicode)
MARVENNE_PLACEHOLDER_ACTION(GenUnique)
MARVENNE_PLACEHOLDER_ACTION(Random)
MARVENNE_PLACEHOLDER_ACTION(RandomEnum)
MARVENNE_PLACEHOLDER_ACTION(Math)
MARVENNE_PLACEHOLDER_ACTION(Convert)
MARVENNE_PLACEHOLDER_ACTION(CheckWindowSize)
