/*
 * Calls one movement step of the object per frame. The three behaviours differ only in that step
 * and keep no motion state of their own, so the order in which they join decides whose movement
 * comes first.
 */
#include "commands/behaviour/motion_behaviours.h"

#include "script/app/game.h"
#include "world/level.h"
#include "world/object.h"

ActionRunCode ActionUpdateMove::execute(Script* self) {
    return join(resolveLevelObject(record->object(), self, self));
}

bool ActionUpdateMove::update() {
    Object* o = object.get();
    if (!o) return true;
    o->stepMove();
    return true;
}

ActionRunCode ActionUpdateBehaviour::execute(Script* self) {
    return join(resolveLevelObject(record->object(), self, self));
}

bool ActionUpdateBehaviour::update() {
    // The answer is not used: the action stops only when it clears the flag
    // itself or is replaced or cleared.
    if (Object* o = object.get()) o->stepMovementAction();
    return true;
}

ActionRunCode ActionUpdateFly::execute(Script* self) {
    return join(resolveLevelObject(record->object(), self, self));
}

bool ActionUpdateFly::update() {
    Object* o = object.get();
    if (!o) return true;
    const float dt = gameFrameDelta();
    // The max speed is used as the actual speed, scaled by the frame time: direction -1, speed 120
    // and a frame of 0.05 move the object by -6. A direction of 0 leaves that axis still.
    o->moveByX(static_cast<float>(o->dirX) * o->maxSpeedX * dt);
    o->moveByY(static_cast<float>(o->dirY) * o->maxSpeedY * dt);
    return true;
}

Action* ActionDataUpdateMove::makeAction(Script* other) const { return new ActionUpdateMove(this); }
Action* ActionDataUpdateBehaviour::makeAction(Script* other) const { return new ActionUpdateBehaviour(this); }
Action* ActionDataUpdateFly::makeAction(Script* other) const { return new ActionUpdateFly(this); }
