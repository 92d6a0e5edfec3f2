// What the player controls share besides ObjectBehaviour (the base that
// joins the controlled object's update list): binding queries that treat an
// undefined binding as never down, the group searches of the ladder and creeper controls, the
// contact protocol by which a touched object's per-type handler runs on the
// controlled object, and the current camera.
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "commands/collision/collision_support.h"
#include "script/commands/action.h"
#include "services/core/lifetime.h"

class Camera;
class InputEvent;
class Level;
class Object;
class Script;

namespace control {

// Undefined bindings (none) are never held or pressed.
bool isHeld(InputEvent* binding);
bool isPressed(InputEvent* binding);
// The first member of the group (list order) that overlaps the object: the
// candidate must be active and not dead. None for a group the level lacks.
Object* firstOverlapping(int32_t group, const Object& object);
// Some object of one of the object's collide groups is solid (collision
// type 3) and overlaps it.
bool solidTouches(const Object& object);

// The type name joined to event names; "" for an object without a type.
using collision::typeNameOf;
// The group event + acting's type name in touched's handler set, run at once
// on acting with touched as other. A missing group runs nothing; the handler
// may delete either object, so callers check their references after.
using collision::runContactHandler;

// The camera of the current level, or none.
Camera* camera();

}  // namespace control
