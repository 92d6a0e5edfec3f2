// Do gives a level object a scripted task as its movement action: walk to an
// x (task 0), climb onto the object running the command (1), walk to it and
// use it (2), walk until standing beside it (3), or push another object to
// an x (4). "onDoBegin" fires on the object when the task starts (before its
// goal is worked out) and "onDoEnd" when it is done; using fires "onUse" and
// standing beside fires "onMoved" on the partner, with the object as other.
//
// A finished task stops: it clears the object's has-movement-action flag
// before its end events (so a movement a handler starts there keeps
// running) and stays in the slot, unstepped, until replaced or cleared;
// "onDoEnd" follows the partner's event even when that event replaced the
// task. A partner deleted while the task runs ends it with "onDoEnd" alone;
// a partner that is no level object does the same at the first step. A task
// replaced from "onDoBegin" or from a push event stops there. A push task
// ends like any push that is over: the pusher let go, or taken over by
// another push (a grab of the push control).
#pragma once
#include <cstdint>

#include "commands/push/control_push.h"
#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Object;

class ActionDo final : public Action {
public:
    ActionDo(const ActionDataDo* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataDo* record;  // held by recordHold
    WeakRef<Script> other;
    WeakRef<Object> object;
    int32_t climbPhase = 0;  // 0 walking to the partner, 1 climbing
    float goalX = 0.0f;
    bool below = false;        // the object stood lower than the partner when the climb began
    bool movingRight = false;  // the goal lay to the right when the task began
    WeakRef<Object> partner;
    ControlPush push;

private:
    void faceTarget(Object& o);
    // Done (no motion this frame) once x has reached the goal.
    bool walkToGoal(Object& o);
    bool climbToOther(Object& o, Object& p);
    bool pushToGoal(Object& o);
    bool goalReached(const Object& o) const;
    // Ends the task: flag cleared, then the partner's event (none: skipped)
    // and "onDoEnd".
    void finish(Object& o, const char* partnerEvent);

    bool needsPartner_ = false;
    bool finished_ = false;
};
