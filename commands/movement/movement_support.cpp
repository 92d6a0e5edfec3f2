#include "commands/movement/movement_support.h"

#include <string>

#include "script/app/game.h"
#include "script/commands/action.h"
#include "script/runtime/values.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace movement {

int32_t resolvedInt(const char* token, Script* self, Script* other) {
    return parseInt(resolveValue(token ? token : "", self, other));
}

Item* findItemById(const char* token, Script* self, Script* other) {
    if (!gLevel) return nullptr;
    return gLevel->findObject(resolvedInt(token, self, other));
}

Object* findObjectById(const char* token, Script* self, Script* other) {
    Item* item = findItemById(token, self, other);
    if (!item || item->kind != Item::kObject) return nullptr;
    return dynamic_cast<Object*>(item);
}

float maxStepOf(const Object& object) {
    const Level* world = object.worldLevel();
    return world ? world->maxStep : 49.0f;
}

bool fireOn(Object* object, const char* name, const Action* acting) {
    if (!object || !name || !name[0]) return true;
    WeakRef<Object> target(object);
    // The handler may free the text (a follower's end event replaced).
    const std::string event(name);
    object->fireEvent(event.c_str());
    return target.get() && (!acting || acting->isAlive());
}

}  // namespace movement
