/*
 * Sets a behaviour's object before the list can call its update().
 */
#include "commands/behaviour/behaviour_support.h"

#include "world/object.h"

ActionRunCode ObjectBehaviour::join(Object* target) {
    if (!target) return kRunDone;
    object = target;
    target->addToUpdateList(this);
    return kRunHandedOver;
}
