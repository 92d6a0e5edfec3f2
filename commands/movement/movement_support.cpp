/*
 * Serves the movement actions with lookups, a step and an event call that keep no state of their
 * own; the return value tells the caller whether it found something, has arrived or may go on.
 */
#include "commands/movement/movement_support.h"

#include <cmath>

#include "script/app/game.h"
#include "script/commands/action.h"
#include "script/runtime/values.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace movement {

Item* findItemById(const char* token, Script* self, Script* other) {
    if (!gLevel) return nullptr;
    return gLevel->findObject(resolveInt(token, self, other));
}

Object* findObjectById(const char* token, Script* self, Script* other) {
    Item* item = findItemById(token, self, other);
    if (!item || item->kind != Item::kObject) return nullptr;
    return dynamic_cast<Object*>(item);
}

float stepToward(Object& object, float dx, float dy, float pace) {
    const float adx = std::fabs(dx), ady = std::fabs(dy);
    const float signX = dx > 0.0f ? 1.0f : -1.0f, signY = dy > 0.0f ? 1.0f : -1.0f;
    float stepX, stepY;
    // For dx 30, dy -40 and pace 10, y is the longer axis: stepY is -10, stepX 7.5, and 52.5 is
    // left. The step is not shortened near the goal, so it can overshoot.
    if (ady < adx) {
        stepX = signX * pace;
        stepY = signY * pace * ady / adx;
    } else {
        stepY = signY * pace;
        // Both distances can be 0 here, hence the guard against dividing by zero.
        stepX = ady != 0.0f ? signX * pace * adx / ady : 0.0f;
    }
    object.moveByX(stepX);
    object.moveByY(stepY);
    return adx + ady - std::fabs(stepX) - std::fabs(stepY);
}

bool fireOn(Object* object, const char* name, const Action* acting) {
    if (!object || !name || !name[0]) return true;
    // Taken before the event, because the plain pointer may dangle afterwards.
    WeakRef<Object> target(object);
    // The name is only read to find the group, before the handler may free it.
    object->fireEvent(name);
    return target.get() && (!acting || acting->isAlive());
}

}  // namespace movement
