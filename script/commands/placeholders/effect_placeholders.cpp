// Particle and sound-object commands whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/effect_records.h"

MARVENNE_PLACEHOLDER_ACTION(ShowParticle)
MARVENNE_PLACEHOLDER_ACTION(ShowParticleLayer)
MARVENNE_PLACEHOLDER_ACTION(SetParticle)
MARVENNE_PLACEHOLDER_ACTION(PlaySoundObject)
MARVENNE_PLACEHOLDER_ACTION(SetSoundObject)
