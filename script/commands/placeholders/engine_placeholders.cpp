// Engine setting, loading, sound and input commands whose behaviour is still to come (see placeholder_action.h).
// Every one of them now has its behaviour: commands/engine and commands/loading.
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/engine_records.h"
