/*
 * Spreads a move or a rotation over several frames. The first execute resolves the object and
 * fixes the goal in members; later calls compute the progress from the total elapsed time, so
 * uneven frames do not add up to a wrong end position or angle.
 */
#include "commands/motion/timed_motion_commands.h"

#include <cmath>

#include "commands/motion/motion_support.h"
#include "script/app/game.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// A direction of 0 takes the object's own.
float offsetAlong(int32_t direction, int32_t distance, int32_t objectDirection) {
    // The direction is a factor: distance 30 with direction -1 gives -30.
    const int32_t dir = direction != 0 ? direction : objectDirection;
    return static_cast<float>(distance) * static_cast<float>(dir);
}

}  // namespace

ActionRunCode ActionMove::execute(Script* self) {
    if (!started) {
        // Set before the lookup, so a failed lookup is not tried again.
        started = true;
        Object* o = resolveLevelObject(record->object(), self, other.get());
        if (!o) return kRunDone;
        object = o;
        totalX = offsetAlong(record->dirX(), record->dx(), o->dirX);
        totalY = offsetAlong(record->dirY(), record->dy(), o->dirY);
        doneX = doneY = 0.0f;
    }
    Object* o = object.get();
    if (!o) return kRunDone;
    elapsed += gameFrameDelta();
    const float duration = record->duration();
    if (duration <= elapsed) {
        o->moveByX(totalX - doneX);
        o->moveByY(totalY - doneY);
        doneX = totalX;
        doneY = totalY;
        // Fired last, since the handler may delete the object; nothing touches it afterwards.
        motion::runEndEvent(other.get(), o, record->endEvent());
        return kRunDone;
    }
    // duration > elapsed >= 0 here: no division by zero.
    const float f = elapsed / duration;
    const float nowX = f * totalX;
    const float nowY = f * totalY;
    // Only the newly due part is applied: of a total of 100, a quarter of the duration makes 25
    // due, and with 10 already done this moves by 15.
    o->moveByX(nowX - doneX);
    o->moveByY(nowY - doneY);
    doneX = nowX;
    doneY = nowY;
    return kRunPending;
}

ActionRunCode ActionRotate::execute(Script* self) {
    if (!started) {
        started = true;
        Script* otherScript = other.get();
        Object* o = resolveLevelObject(record->object(), self, otherScript);
        if (!o) return kRunDone;
        object = o;
        // Converted to the unit of the frame delta: 1500 becomes 1.5.
        duration = static_cast<float>(resolveInt(record->duration(), self, otherScript)) * 0.001f;
        targetAngle = static_cast<float>(resolveInt(record->angle(), self, otherScript));
        startAngle = o->rotation;
    }
    Object* o = object.get();
    if (!o) return kRunDone;
    elapsed += gameFrameDelta();
    if (duration <= elapsed) {
        o->rotation = targetAngle;
        motion::runEndEvent(other.get(), o, record->endEvent());
        return kRunDone;
    }
    float f = elapsed / duration;
    if (record->ease() != 0) {
        // Ease-out: fast start, gentle arrival, never past the target.
        const float rest = static_cast<float>(std::pow(static_cast<double>(1.0f - f), 1.6));
        // Halfway, f = 0.5 gives a rest of about 0.33 and a new f of about 0.66, so a turn from 0
        // to 90 already stands near 60.
        f = f + f * rest;
    }
    // Computed from startAngle, so a rotation set elsewhere meanwhile is overwritten. From 350 to
    // 10 it turns back through 180.
    o->rotation = startAngle + (targetAngle - startAngle) * f;
    return record->wait() ? kRunBlocking : kRunPending;
}

Action* ActionDataMove::makeAction(Script* other) const { return new ActionMove(this, other); }
Action* ActionDataRotate::makeAction(Script* other) const { return new ActionRotate(this, other); }
