/*
 * Turns an object around once its target has passed it, checking at intervals and remembering the
 * side it last turned to.
 */
#include "commands/behaviour/follow_behaviour.h"

#include <cmath>

#include "script/app/game.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

ActionRunCode ActionUpdateFollow::execute(Script* self) {
    runningScript = self;
    return join(resolveLevelObject(record->object(), self, other.get()));
}

bool ActionUpdateFollow::update() {
    Object* o = object.get();
    if (!o) return true;
    timer += gameFrameDelta();
    const float interval = record->interval();
    if (interval > timer) return true;
    // Subtracting keeps the excess: 0.6 against an interval of 0.5 leaves 0.1. After a long frame
    // the backlog is worked off at one check per frame.
    timer -= interval;
    Item* target = resolveObjectRef(record->target(), runningScript.get(), o);
    if (!target) return true;
    const float dx = target->x - o->x;
    const float dy = target->y - o->y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (!(distance < static_cast<float>(record->distance()))) return true;
    const float offset = record->offset();
    // With the object at 100 and an offset of 10, a target at 85 lies beyond 90, so the object
    // turns left and moves to 90.
    if (side == 1 && target->x < o->x - offset) {
        side = -1;
        o->setFacing(-1);
        o->moveByX(-offset);
        o->dirX = -1;
        return true;
    }
    if (side == -1 && target->x > o->x + offset) {
        side = 1;
        o->setFacing(1);
        o->moveByX(offset);
        o->dirX = 1;
    }
    return true;
}

Action* ActionDataUpdateFollow::makeAction(Script* other) const { return new ActionUpdateFollow(this, other); }
