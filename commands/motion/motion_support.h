// What the object motion commands share: the level object a reference names,
// the frame delta and the end event run from another script's handler set.
#pragma once

class Object;
class Script;

namespace motion {

// The level object that the reference names (resolved with self and other),
// or none: no reference, nothing found, or an item that is no level object.
Object* resolveObject(const char* reference, Script* self, Script* other);

// The game's frame delta in seconds (0 without a game).
float frameDelta();

// The group named endEvent in owner's handler set, run on target with owner
// as its other object. Nothing for an empty name, a missing owner or target,
// or a name the set lacks.
void runEndEvent(Script* owner, Script* target, const char* endEvent);

}  // namespace motion
