// The base of the per-frame object behaviours: running the command finds the
// level object (resolved with the running script as both self and other
// unless a behaviour says otherwise), appends the behaviour to that object's
// update list and hands it over (run code 1); no object: run code 0 and
// nothing joins. From then on the object's update calls update() once per
// frame, in joining order; every behaviour stays (answers true) until it is
// removed or its object is deleted.
#pragma once
#include "script/commands/action.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ObjectBehaviour : public Action {
public:
    // The object's update list owns the behaviour, so the object outlives
    // it; the reference is weak all the same.
    WeakRef<Object> object;

protected:
    // Keeps the object and joins its update list: run code 1; none: 0.
    ActionRunCode join(Object* target);
};

namespace behaviour {

// The level object that the reference names, or none (see
// motion::resolveObject).
Object* resolveObject(const char* reference, Script* self, Script* other);
// The game's frame delta in seconds (0 without a game).
float frameDelta();

}  // namespace behaviour
