// The timed motion commands, stepped by the running list of the script that
// ran them: the first execute finds the object and keeps it, and every
// execute (the first included) adds the frame delta.
//
// Move carries the object by a fixed offset, linearly in time and relative
// to wherever else it is moved meanwhile; at the end it applies exactly the
// remainder of the offset. Rotate turns it to an angle (not wrapped),
// linearly or eased out. Both answer 2 while running (Rotate 3 when its wait
// flag is set) and 0 at the end, when they run their end event: the group of
// that name in the other object's handler set, run on the moved object with
// the other object as its other.
//
// An object deleted meanwhile ends the command with no further change and no
// end event; so does an other object that is gone by then, for the event.
// A duration of 0 or less reaches the end at the first execute.
#pragma once
#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ActionMove final : public Action {
public:
    ActionMove(const ActionDataMove* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataMove* record;  // held by recordHold
    WeakRef<Script> other;
    bool started = false;
    WeakRef<Object> object;
    float elapsed = 0.0f;
    float totalX = 0.0f, totalY = 0.0f;  // the whole offset
    float doneX = 0.0f, doneY = 0.0f;    // the part applied so far
};

// The duration (milliseconds) and the angle (degrees) are resolved when it
// starts.
class ActionRotate final : public Action {
public:
    ActionRotate(const ActionDataRotate* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataRotate* record;
    WeakRef<Script> other;
    bool started = false;
    WeakRef<Object> object;
    float duration = 0.0f;  // seconds
    float elapsed = 0.0f;
    float targetAngle = 0.0f;
    float startAngle = 0.0f;
};
