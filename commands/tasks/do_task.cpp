/*
 * Carries an object to a goal as its movement action and reports back through script events. On
 * start, execute takes the movement slot, fires "onDoBegin", works out the goal and, for the push
 * task, begins a push. After that update advances the chosen task each frame and calls finish when
 * it is over. Handlers may replace this action or remove its object, so execution checks both
 * before continuing after them.
 */
#include "commands/tasks/do_task.h"

#include "commands/collision/collision_support.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// execute uses the first and last entries as the bounds of the valid range, so a new task has to
// lie between them or move a bound.
enum Task : int32_t { kWalkTo = 0, kClimbOnto = 1, kUse = 2, kBeside = 3, kPushTo = 4 };

constexpr float kClimbSpeed = 100.0f;

}  // namespace

ActionRunCode ActionDo::execute(Script* self) {
    WeakRef<Script> selfRef(self);
    Object* o = resolveLevelObject(record->object(), self, other.get());
    if (!o) return kRunDone;
    object = o;
    o->setMovementAction(this);
    // From here on the slot owns this action: every answer is 1.
    const int32_t task = record->task();
    // An unknown task fires no event; update reaches its default branch for it and answers true.
    if (task < kWalkTo || task > kPushTo) return kRunHandedOver;
    o->fireEvent("onDoBegin");
    if (!isAlive() || !(o = object.get())) return kRunHandedOver;
    // May be null after the handlers. The cast below then gives null too, so partner tasks treat
    // it like a script that is no level object.
    self = selfRef.get();
    switch (task) {
        case kWalkTo:
            goalX = static_cast<float>(resolveInt(record->arguments().at(0), self, o));
            break;
        case kClimbOnto:
        case kUse:
        case kBeside: {
            // Set before the partner is known, so that a missing partner makes update finish the
            // task at its first call.
            needsPartner_ = true;
            Object* p = dynamic_cast<Object*>(self);
            partner = p;
            // Run from something that is no level object: nothing to go to.
            if (!p) return kRunHandedOver;
            goalX = p->x;
            if (task == kClimbOnto) {
                faceTarget(*o);
                // A larger y counts as below: 300 against 200 makes the object climb in direction
                // -1.
                below = o->y > p->y;
            } else if (task == kBeside) {
                faceTarget(*o);
                // The goal is moved so that the two stand side by side. For a partner at 200 with
                // extents of 16 and 10, the goal is 174 coming from the left and 226 from the
                // right. A walker at 180 heading right is already past 174 and done at once.
                if (movingRight)
                    goalX -= static_cast<float>(p->extentLeft + o->extentRight);
                else
                    goalX += static_cast<float>(p->extentRight + o->extentLeft);
            }
            break;
        }
        case kPushTo: {
            goalX = static_cast<float>(resolveInt(record->arguments().at(0), self, o));
            Object* q = resolveLevelObject(record->arguments().at(1), self, o);
            partner = q;
            push.pusher = o;
            push.pushed = q;
            push.owner = this;
            // Without an object to push the task ends at its first step.
            if (q) push.beginPush();
            if (!isAlive() || !(o = object.get())) return kRunHandedOver;
            break;
        }
    }
    // The other two tasks have already turned the object. Turning again after the goal was shifted
    // beside the partner could reverse the direction.
    if (task == kWalkTo || task == kUse || task == kPushTo) faceTarget(*o);
    return kRunHandedOver;
}

// An object exactly at its goal is turned left, and goalReached then holds at once because it
// accepts equality.
void ActionDo::faceTarget(Object& o) {
    movingRight = goalX > o.x;
    o.dirX = movingRight ? 1 : -1;
    o.setFacing(o.dirX);
}

bool ActionDo::goalReached(const Object& o) const { return movingRight ? o.x >= goalX : o.x <= goalX; }

bool ActionDo::walkToGoal(Object& o) {
    if (goalReached(o)) return true;
    o.setHorizontalMotion(o.dirX, o.maxSpeedX);
    o.stepHorizontal();
    o.stepGravity();
    return false;
}

// Phase 0 walks to the partner's x, and later calls move vertically. From below the climb ends
// once the object's bottom is at most 1 past the partner's top, for example 101 against 100; from
// above it ends on the ground.
bool ActionDo::climbToOther(Object& o, Object& p) {
    if (climbPhase == 0) {
        if (walkToGoal(o)) {
            // Off the floor it stood on, so that the climb starts free.
            o.moveByY(1.0f);
            o.prevBoxBottom = o.boxBottom;
            climbPhase = 1;
        }
        return false;
    }
    o.setVerticalMotion(below ? -1 : 1, kClimbSpeed);
    o.stepVertical();
    return below ? p.boxTop + 1.0f >= o.boxBottom : o.onGround;
}

// The goal is measured at the pusher, not at the pushed object. The step may run handlers, so
// false does not promise that the push goes on.
bool ActionDo::pushToGoal(Object& o) {
    if (goalReached(o)) return true;
    push.step(movingRight ? 1 : -1);
    return false;
}

// Marked finished before the events, so a further update does nothing. The movement flag is
// cleared only while the slot still holds this action, as a replacement may already occupy it.
void ActionDo::finish(Object& o, const char* partnerEvent) {
    finished_ = true;
    if (o.movementAction == this) o.hasMovementAction = false;
    WeakRef<Object> walker(&o);
    Object* p = partnerEvent ? partner.get() : nullptr;
    // What follows is read before the handlers run: they may replace this task.
    if (p) p->fireEventWith(partnerEvent, &o);
    if (Object* w = walker.get()) w->fireEvent("onDoEnd");
}

bool ActionDo::update() {
    Object* o = object.get();
    if (finished_ || !o) return false;
    const int32_t task = record->task();
    Object* p = partner.get();
    // A partner deleted on the way ends the task with "onDoEnd" alone.
    if (needsPartner_ && !p) {
        finish(*o, nullptr);
        return false;
    }
    switch (task) {
        case kWalkTo:
            if (!walkToGoal(*o)) return true;
            finish(*o, nullptr);
            return false;
        case kClimbOnto:
            if (!climbToOther(*o, *p)) return true;
            finish(*o, nullptr);
            return false;
        case kUse:
        case kBeside:
            if (!walkToGoal(*o)) return true;
            finish(*o, task == kUse ? "onUse" : "onMoved");
            return false;
        case kPushTo:
            if (!pushToGoal(*o)) {
                // A push event may have replaced this task or removed the object.
                if (!isAlive() || !(o = object.get())) return false;
                // Over when the pusher was let go, or taken over by another push.
                if (o->specialMode != 0 && push.engaged()) return true;
            }
            finish(*o, nullptr);
            return false;
        default:
            return true;
    }
}

Action* ActionDataDo::makeAction(Script* other) const { return new ActionDo(this, other); }
