// Movement commands whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/movement_records.h"

MARVENNE_PLACEHOLDER_ACTION(Patrol)
MARVENNE_PLACEHOLDER_ACTION(Fly)
MARVENNE_PLACEHOLDER_ACTION(FlyTo)
MARVENNE_PLACEHOLDER_ACTION(FlyInArea)
MARVENNE_PLACEHOLDER_ACTION(MoveRoad)
MARVENNE_PLACEHOLDER_ACTION(SetMoveRoad)
MARVENNE_PLACEHOLDER_ACTION(Do)
