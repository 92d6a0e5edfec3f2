/*
 * Flies an object without walking or falling: execute resolves what is needed and hands the action
 * to the object, then update makes one frame's step at a time. The object's maxSpeedX and
 * maxSpeedY are read again at each step, so a change to them takes effect in mid-flight. Objects
 * are held by weak references and checked at the start of each update, because scripts can delete
 * them between frames.
 */
#include "commands/movement/flight_commands.h"

#include <algorithm>
#include <cmath>

#include "commands/movement/movement_support.h"
#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// The velocity moved toward 0 by rate, stopping at 0.
float slowDown(float v, float rate) {
    // Clamping gives exactly 0, which the equality tests in ActionFly::update need in order to end
    // the glide. With rate 2, a velocity of 3 goes to 1 and then 0, and -3 goes to -1 and then 0.
    if (v > 0.0f) {
        v -= rate;
        return v <= 0.0f ? 0.0f : v;
    }
    v += rate;
    return v >= 0.0f ? 0.0f : v;
}

// A difference of 0 counts as -1. In ActionFlyTo::update such a step leaves remaining at 0 or
// below, so the snap puts the object back on its target.
float sign(float d) { return d > 0.0f ? 1.0f : -1.0f; }

}  // namespace

Action* ActionDataFly::makeAction(Script*) const { return new ActionFly(this); }
Action* ActionDataFlyTo::makeAction(Script* other) const { return new ActionFlyTo(this, other); }
Action* ActionDataFlyInArea::makeAction(Script* other) const { return new ActionFlyInArea(this, other); }

ActionRunCode ActionFly::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (!o) return kRunDone;
    object = o;
    o->setMovementAction(this);
    return kRunHandedOver;
}

bool ActionFly::update() {
    Object* o = object.get();
    if (!o) return true;
    const float dt = gameFrameDelta();
    const float cap = o->maxStep();
    // Only a rightward or downward step is capped.
    if (o->maxSpeedX != 0.0f) {
        // With a cap of 16, a step of 60 is cut to 16, while -60 is the smaller value and passes
        // whole.
        o->moveByX(std::min(o->maxSpeedX * dt, cap));
        o->maxSpeedX = slowDown(o->maxSpeedX, o->decelX * dt);
    }
    if (o->maxSpeedY != 0.0f) {
        o->moveByY(std::min(o->maxSpeedY * dt, cap));
        // Gravity acts here as a brake for either sign: a rising object slows to a stop and does
        // not start to fall.
        o->maxSpeedY = slowDown(o->maxSpeedY, o->gravity * dt);
    }
    // Speeds that are both 0 from the start end the flight at its first update. The glide leaves
    // the object's configured speeds at 0, so a later movement that uses them needs them set
    // again. A nonzero speed with a brake of 0 keeps the flight going.
    if (o->maxSpeedX == 0.0f && o->maxSpeedY == 0.0f) {
        o->hasMovementAction = false;
        movement::fireOn(o, record->endEvent(), this);
    }
    return true;
}

ActionRunCode ActionFlyTo::execute(Script* self) {
    Script* otherScript = other.get();
    const TokenList& tokens = record->target();
    Item* targetItem = nullptr;
    // Modes other than 0 and 1 keep these zeros and so aim at the point (0, 0).
    int32_t px = 0, py = 0;
    if (record->mode() == 0) {
        // A numeric id: object selectors do not apply.
        targetItem = movement::findItemById(tokens.at(0), self, otherScript);
        if (!targetItem) return kRunDone;
    } else if (record->mode() == 1) {
        px = resolveInt(tokens.at(0), self, otherScript);
        py = resolveInt(tokens.at(1), self, otherScript);
    }
    Object* o = resolveLevelObject(record->object(), self, otherScript);
    if (!o) return kRunDone;
    object = o;
    target = targetItem;
    // Tells a flight to a point from one whose target was deleted, since the weak reference is
    // empty in both cases.
    hasTarget = targetItem != nullptr;
    targetX = px;
    targetY = py;
    o->setMovementAction(this);
    const char* end = record->endEvent();
    hasEndEvent = end && end[0];
    return kRunHandedOver;
}

bool ActionFlyTo::update() {
    Object* o = object.get();
    if (!o) return true;
    float tx = static_cast<float>(targetX), ty = static_cast<float>(targetY);
    if (hasTarget) {
        Item* t = target.get();
        if (!t) {
            o->hasMovementAction = false;
            return false;
        }
        tx = t->x;
        ty = t->y;
    }
    const float dt = gameFrameDelta();
    const float vx = o->maxSpeedX, vy = o->maxSpeedY;
    const float dx = tx - o->x, dy = ty - o->y;
    const float adx = std::fabs(dx), ady = std::fabs(dy);
    float remaining;
    if (vx != 0.0f && vy != 0.0f) {
        // vx sets the pace on the longer axis; vy only enables its axis.
        remaining = movement::stepToward(*o, dx, dy, vx * dt);
    } else if (vx != 0.0f) {
        const float stepX = sign(dx) * vx * dt;
        o->moveByX(stepX);
        remaining = adx - std::fabs(stepX);
    } else {
        // Also reached when both speeds are 0: the object stays put, and the flight ends only if
        // ady is 0.
        const float stepY = sign(dy) * vy * dt;
        o->moveByY(stepY);
        remaining = ady - std::fabs(stepY);
    }
    if (remaining <= 0.0f) {
        // An axis without speed is not snapped: with vy 0 the object arrives level with the target
        // in x and keeps its own y. The snap comes before the event, so the handler sees the final
        // position.
        if (vx != 0.0f) o->moveToX(tx);
        if (vy != 0.0f) o->moveToY(ty);
        o->hasMovementAction = false;
        if (hasEndEvent) movement::fireOn(o, record->endEvent(), this);
        return false;
    }
    if (record->face()) o->setFacing(tx - o->x > 0.0f ? 1 : -1);
    return true;
}

ActionRunCode ActionFlyInArea::execute(Script* self) {
    Script* otherScript = other.get();
    Object* a = movement::findObjectById(record->areaObject(), self, otherScript);
    Object* o = resolveLevelObject(record->object(), self, otherScript);
    // Checked before anything is changed, so a missing area leaves the object's current movement
    // in place.
    if (!a || !o) return kRunDone;
    object = o;
    area = a;
    o->setMovementAction(this);
    // Both directions start as 1 or -1, the exact values the edge tests in update compare with.
    o->dirX = randomUpTo(1) == 1 ? 1 : -1;
    o->dirY = randomUpTo(1) == 1 ? 1 : -1;
    o->setFacing(o->dirX);
    return kRunHandedOver;
}

bool ActionFlyInArea::update() {
    Object* o = object.get();
    const Object* a = area.get();
    if (!o || !a) return true;
    const float dt = gameFrameDelta();
    const float cap = o->maxStep();
    const float ax = o->maxSpeedX * dt, ay = o->maxSpeedY * dt;
    const int32_t axes = record->axes();
    if (record->bounce()) {
        // Walls come before the area's edges: blocked on the left at the left edge, dirX becomes
        // 1, and the edge test for -1 no longer turns it back.
        if (o->blockedLeft || o->blockedRight) {
            o->dirX = -o->dirX;
            o->setFacing(o->dirX);
        }
        if (o->blockedUp || o->onGround) o->dirY = -o->dirY;
    }
    // An axes value of 1 leaves out the horizontal movement and 2 the vertical; other values fly
    // on both.
    if (axes != 1) {
        // An edge turns the object only while it is heading outward. With the area's left at 100
        // and the box at 97, -1 becomes 1; at 99 in the next frame it is still outside but keeps
        // going inward instead of flipping again.
        if ((o->dirX == -1 && a->boxLeft >= o->boxLeft) || (o->dirX == 1 && a->boxRight <= o->boxRight)) {
            o->dirX = -o->dirX;
            if (record->face()) o->setFacing(o->dirX);
        }
        o->moveByX(std::min(ax, cap) * static_cast<float>(o->dirX));
    }
    if (axes != 2) {
        if ((o->dirY == -1 && a->boxTop >= o->boxTop) || (o->dirY == 1 && a->boxBottom <= o->boxBottom))
            o->dirY = -o->dirY;
        o->moveByY(std::min(ay, cap) * static_cast<float>(o->dirY));
    }
    return true;
}
