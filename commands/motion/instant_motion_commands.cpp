/*
 * Each execute resolves what its record names, applies the change in that same call and returns
 * kRunDone even when nothing was found. Nothing is carried over to a later frame, so the order of
 * these commands in a script decides which speed or direction stands.
 */
#include "commands/motion/instant_motion_commands.h"

#include "commands/motion/motion_support.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

ActionRunCode ActionJump::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (object) object->setVerticalMotion(-1, static_cast<float>(record->speed()));
    return kRunDone;
}

ActionRunCode ActionMultiplyMove::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, self);
    if (object) {
        // The current direction is handed back with the scaled speed: a speedX of 4 and a factor
        // of 0.5 pass on 2.
        object->setHorizontalMotion(object->dirX, object->speedX * record->factorX());
        object->setVerticalMotion(object->dirY, object->speedY * record->factorY());
    }
    return kRunDone;
}

ActionRunCode ActionMoveTo::execute(Script* self) {
    Script* otherScript = other.get();
    Object* object = resolveLevelObject(record->object(), self, otherScript);
    if (!object) return kRunDone;
    Item* target = resolveObjectRef(record->target(), self, otherScript);
    if (!target) return kRunDone;
    // Read both targets first: moving the object can carry an attached target along.
    const float targetX = target->x;
    const float targetY = target->y;
    // The moves are relative, so the goal is turned into a difference: x 10, target 50 and offset
    // 5 move by 45.
    object->moveByX(targetX - object->x + static_cast<float>(record->offsetX()));
    object->moveByY(targetY - object->boxBottom + static_cast<float>(record->offsetY()));
    object->speedX = 0.0f;
    object->speedY = 0.0f;
    return kRunDone;
}

ActionRunCode ActionTurn::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    int32_t dir;
    switch (record->mode()) {
    case 0: dir = -1; break;
    case 1: dir = 1; break;
    // Reversal starts from the stored direction, so 1 gives -1 and 0 stays 0.
    case 2: dir = -object->dirX; break;
    // Returning here skips both writes below, leaving direction and facing as they were.
    default: return kRunDone;
    }
    object->dirX = dir;
    object->setFacing(dir);
    return kRunDone;
}

Action* ActionDataJump::makeAction(Script* other) const { return new ActionJump(this, other); }
Action* ActionDataMultiplyMove::makeAction(Script* other) const { return new ActionMultiplyMove(this); }
Action* ActionDataMoveTo::makeAction(Script* other) const { return new ActionMoveTo(this, other); }
Action* ActionDataTurn::makeAction(Script* other) const { return new ActionTurn(this, other); }
