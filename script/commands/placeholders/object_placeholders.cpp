// Object property and lifecycle commands whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/object_records.h"

