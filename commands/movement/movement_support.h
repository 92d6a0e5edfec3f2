// What the movement actions share: the level object a reference names, the
// frame delta, the step cap of the object's level, and firing an event on an
// object that may delete the action firing it.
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
// parseInt of the resolved token ("" for none).
int32_t resolvedInt(const char* token, Script* self, Script* other);

// The largest step of the object's own level (gLevel's, or 49 without one).
float maxStepOf(const Object& object);

// Fires the group on the object (other = itself); nothing for an empty name.
// False when the handler deleted the acting action or the object: the
// caller must then return without touching either.
bool fireOn(Object* object, const char* name, const Action* acting);

}  // namespace movement
