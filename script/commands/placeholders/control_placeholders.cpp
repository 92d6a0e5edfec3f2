// Player controls whose behaviour is still to come (see placeholder_action.h).
#include "script/commands/placeholders/placeholder_action.h"
#include "script/commands/records/control_records.h"

// Each line expands to an action class and the makeAction its record declares, so the matching
// ActionData class must come from the records header included above.
MARVENNE_PLACEHOLDER_ACTION(ControlInput)
MARVENNE_PLACEHOLDER_ACTION(ControlJump)
MARVENNE_PLACEHOLDER_ACTION(ControlMove)
MARVENNE_PLACEHOLDER_ACTION(ControlLadder)
MARVENNE_PLACEHOLDER_ACTION(ControlCreeper)
MARVENNE_PLACEHOLDER_ACTION(ControlLookAround)
MARVENNE_PLACEHOLDER_ACTION(ControlPush)
MARVENNE_PLACEHOLDER_ACTION(ControlUseObject)
MARVENNE_PLACEHOLDER_ACTION(ControlUseItem)
