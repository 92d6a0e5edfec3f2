// What the collision commands share: the level object a reference names, the
// level an object collides in, and the contact protocol by which a touched
// object's per-type handler runs on the object that touched it.
#pragma once

class Level;
class Object;
class Script;

namespace collision {

// The type name joined to event names; "" for an object without a type.
const char* typeNameOf(const Object& object);

// The group event + acting's type name in touched's handler set, run at once
// on acting with touched as other. A missing group runs nothing. The
// handler may delete either object: callers check their references after.
void runContactHandler(Object& touched, Object& acting, const char* event);

}  // namespace collision
