// What the movement actions share: the level object a reference names, the
// step toward a point, and firing an event on an object that may delete the
// action firing it.
#pragma once
#include <cstdint>

class Action;
class Item;
class Object;
class Script;

namespace movement {

// The item of gLevel's tables with the id the token resolves to; none
// without a level.
Item* findItemById(const char* token, Script* self, Script* other);
// The same, only when the item is a level object.
Object* findObjectById(const char* token, Script* self, Script* other);

// One frame toward a point (dx, dy) away: the longer axis at pace, the other
// scaled so that both arrive together. The distance (|dx| + |dy|) left after
// the step; at most 0 once there.
float stepToward(Object& object, float dx, float dy, float pace);

// Fires the group on the object (other = itself); nothing for an empty name.
// False when the handler deleted the acting action or the object: the
// caller must then return without touching either.
bool fireOn(Object* object, const char* name, const Action* acting);

}  // namespace movement
