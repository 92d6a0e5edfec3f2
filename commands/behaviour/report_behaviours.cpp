/*
 * Turns states that last many frames into single events. Each behaviour remembers what it last
 * reported and fires only on a change, and running the command clears that memory.
 */
#include "commands/behaviour/report_behaviours.h"

#include "script/app/game.h"
#include "world/level.h"
#include "world/object.h"

ActionRunCode ActionUpdateMoving::execute(Script* self) {
    moving = false;
    return join(resolveLevelObject(record->object(), self, self));
}

bool ActionUpdateMoving::update() {
    Object* o = object.get();
    if (!o) return true;
    // Leaving the ground counts as stopping, so a jump in mid-walk fires the end event and landing
    // while still moving fires the begin event again.
    const bool walking = o->movedX && o->onGround;
    if (!moving && walking) {
        moving = true;
        o->fireEvent("onMovingBegin");
    } else if (moving && !walking) {
        moving = false;
        o->fireEvent("onMovingEnd");
    }
    return true;
}

ActionRunCode ActionUpdateBoring::execute(Script* self) {
    idleTimer = 0.0f;
    bored = false;
    return join(resolveLevelObject(record->object(), self, self));
}

bool ActionUpdateBoring::update() {
    Object* o = object.get();
    if (!o) return true;
    if (!bored) {
        if (o->animIndex != 0 || !o->controllable) {
            idleTimer = 0.0f;
            return true;
        }
        idleTimer += gameFrameDelta();
        // The comparison is strict: with an idle time of 2 and frames of 0.5, the sum of 2.0 does
        // not fire and 2.5 does.
        if (idleTimer > record->idleTime()) {
            bored = true;
            o->fireEvent("onBoring");
        }
        return true;
    }
    if (o->animIndex != 0) {
        bored = false;
        o->fireEvent("onEndBoring");
    }
    return true;
}

Action* ActionDataUpdateMoving::makeAction(Script* other) const { return new ActionUpdateMoving(this); }
Action* ActionDataUpdateBoring::makeAction(Script* other) const { return new ActionUpdateBoring(this); }
