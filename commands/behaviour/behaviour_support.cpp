#include "commands/behaviour/behaviour_support.h"

#include "commands/motion/motion_support.h"
#include "world/object.h"

ActionRunCode ObjectBehaviour::join(Object* target) {
    if (!target) return kRunDone;
    object = target;
    target->addToUpdateList(this);
    return kRunHandedOver;
}

namespace behaviour {

Object* resolveObject(const char* reference, Script* self, Script* other) {
    return motion::resolveObject(reference, self, other);
}

float frameDelta() { return motion::frameDelta(); }

}  // namespace behaviour
