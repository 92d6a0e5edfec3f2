// Per-frame behaviours, collision response and character animation whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/behaviour_records.h"

