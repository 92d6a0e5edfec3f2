#include "commands/movement/patrol.h"

#include <cmath>
#include <cstdint>

#include "commands/movement/movement_support.h"
#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// A cell beside the probed one; none past the ends of the index range.
const Collision* cellNear(const LayerCollision& grid, int32_t column, int64_t row) {
    if (row < INT32_MIN || row > INT32_MAX) return nullptr;
    return grid.cellAt(column, static_cast<int32_t>(row));
}

const LayerCollision* gridOf(const Object& o) {
    const Level* world = o.worldLevel();
    return world ? world->collisionLayer : nullptr;
}

}  // namespace

Action* ActionDataPatrol::makeAction(Script*) const { return new ActionPatrol(this); }

ActionRunCode ActionPatrol::execute(Script* self) {
    // "o" names the running script itself; "@" a variable of the patroller.
    Object* o = resolveLevelObject(record->object(), self, self);
    if (!o) return kRunDone;
    Var* state = record->stateVar() ? resolveVar(record->stateVar(), self, o) : nullptr;
    if (!state) return kRunDone;
    object = o;
    stateVar = state;
    o->setMovementAction(this);
    state->setValue("n");
    const char* blocked = record->blockedEvent();
    hasBlockedEvent = blocked && blocked[0];
    waitLeft = 0.0f;
    wasOnGround = false;
    // The first turn never waits for half a width of walking.
    minWalk = walked = static_cast<float>(o->extentLeft + o->extentRight) * 0.5f;
    return kRunHandedOver;
}

void ActionPatrol::setState(char letter) {
    Var* state = stateVar.get();
    if (!state) return;
    // An empty value gets a letter of its own, not the bytes of an older value.
    if (!state->value[0]) state->value[1] = '\0';
    state->value[0] = letter;
}

bool ActionPatrol::update() {
    Object* o = object.get();
    if (!o) return true;
    if (!o->onGround && wasOnGround) {
        if (!movement::fireOn(o, "onPrecipice", this)) return true;
    }
    wasOnGround = o->onGround;

    Var* state = stateVar.get();
    // A variable the script removed holds the object still, like an unknown state.
    const char letter = state ? state->value[0] : '\0';
    switch (letter) {
        case 'n':
            if (o->onGround) {
                walkOnGround(*o);
            } else {
                o->stepHorizontal();
                o->stepGravity();
            }
            break;
        case 's': {
            state->value[0] = '0';
            const int32_t ms = parseInt(state->value);
            waitLeft = static_cast<float>(ms) * 0.001f;
            state->value[0] = 'w';
            break;
        }
        case 'w':
            if (!o->onGround) o->stepGravity();
            waitLeft -= gameFrameDelta();
            if (waitLeft <= 0.0f) {
                bool canMove = false;
                checkCanMove(*o, canMove);
            }
            break;
        default:
            break;
    }
    return true;
}

bool ActionPatrol::walkOnGround(Object& o) {
    o.speedX = o.maxSpeedX;
    if (o.blockedLeft || o.blockedRight) {
        if (!react(o)) return false;
    } else {
        // Look ahead: the first cell among the row of the box bottom and the
        // rows above and below it, in the column just ahead of the leading edge.
        const LayerCollision* grid = gridOf(o);
        bool blocked = false;
        int32_t column = 0;
        if (grid) {
            column = grid->columnOf(LayerCollision::kJustAhead, o);
            const int32_t row = grid->rowOf(LayerCollision::kBottomRow, o);
            const Collision* cell = cellNear(*grid, column, row);
            if (!cell) cell = cellNear(*grid, column, static_cast<int64_t>(row) - 1);
            if (!cell) cell = cellNear(*grid, column, static_cast<int64_t>(row) + 1);
            blocked = (!cell && record->turnAtPrecipice()) || (cell && cell->value == 0 && record->turnAtBareCell());
        }
        // Without a grid there is no edge to look for, but a ride still ends.
        if (!blocked && o.onObject && record->turnWhenRiding()) blocked = true;
        if (blocked) {
            // The leading edge snapped to the near side of that column.
            if (grid && o.dirX == -1 && column < INT32_MAX)
                o.moveToX(grid->columnRight(column) + static_cast<float>(o.extentLeft));
            else if (grid && o.dirX == 1)
                o.moveToX(grid->columnLeft(column) - static_cast<float>(o.extentRight));
            if (!react(o)) return false;
        }
    }
    const float step = o.stepHorizontal();
    walked += std::fabs(step);
    o.stepGravity();
    return true;
}

bool ActionPatrol::react(Object& o) {
    // The handler decides; the patrol neither turns nor stops.
    if (hasBlockedEvent) return movement::fireOn(&o, record->blockedEvent(), this);
    return turnRound(o);
}

bool ActionPatrol::turnRound(Object& o) {
    if (walked < minWalk) {
        bool canMove = false;
        if (!checkCanMove(o, canMove)) return false;
        if (!canMove) return true;  // waiting now
    }
    walked = 0.0f;
    o.dirX = -o.dirX;
    o.setFacing(o.dirX);
    return true;
}

bool ActionPatrol::checkCanMove(Object& o, bool& canMove) {
    bool left = o.probeBlocked(-minWalk, 0.0f);
    bool right = o.probeBlocked(minWalk, 0.0f);
    if (!(left && right)) {
        if (o.onObject) {
            left = left || !o.blockedByObjectLeft;
            right = right || !o.blockedByObjectRight;
        } else {
            left = left || o.probeGap(-minWalk, LayerCollision::kLeftEdge);
            right = right || o.probeGap(minWalk, LayerCollision::kRightEdge);
        }
    }
    canMove = !(left && right);
    if (canMove) {
        waitLeft = 0.0f;
        setState('n');
        return movement::fireOn(&o, "onPatrolMove", this);
    }
    waitLeft = 1.0f;
    setState('w');
    return movement::fireOn(&o, "onPatrolCantMove", this);
}
