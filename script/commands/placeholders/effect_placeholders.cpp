// Particle and sound-object commands whose behaviour is still to come (see placeholder_action.h).
// Every one of them now has its behaviour: commands/effects.
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/effect_records.h"
