// What the object motion commands share: the level object a reference names
// and the end event run from another script's handler set.
#pragma once

class Object;
class Script;

namespace motion {

// The group named endEvent in owner's handler set, run on target with owner
// as its other object. Nothing for an empty name, a missing owner or target,
// or a name the set lacks.
void runEndEvent(Script* owner, Script* target, const char* endEvent);

}  // namespace motion
