// The base of the per-frame object behaviours: running the command finds the
// level object (resolved with the running script as both self and other
// unless a behaviour says otherwise), appends the behaviour to that object's
// update list and hands it over (run code 1); no object: run code 0 and
// nothing joins. From then on the object's update calls update() once per
// frame, in joining order; every behaviour stays (answers true) until it is
// removed or its object is deleted. The player controls share it.
#pragma once
#include "script/commands/action.h"
#include "services/core/lifetime.h"

class Object;

class ObjectBehaviour : public Action {
public:
    // The object's update list owns the behaviour, so the object outlives
    // it; the reference is weak all the same (a handler may delete it).
    WeakRef<Object> object;

protected:
    // Keeps the object and joins its update list: run code 1; none: 0.
    ActionRunCode join(Object* target);
};
