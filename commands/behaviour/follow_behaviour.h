// UpdateFollow turns an object toward a target that passes it: every
// interval (the remainder carries over) the target is resolved afresh with
// the running script as self and the object as other; when it is nearer than
// the distance (strictly) and has passed the object's side by more than the
// offset (strictly), the object turns, faces that way and steps the offset
// toward it. The side starts at -1, so the first switch is always toward a
// target that has passed to the right. At most one switch per tick; no event.
//
// The object is resolved with the running script as self and the other
// object the command was created with. A running script deleted meanwhile
// counts as missing: references to it name nothing.
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"

class ActionUpdateFollow final : public ObjectBehaviour {
public:
    ActionUpdateFollow(const ActionDataUpdateFollow* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateFollow* record;  // held by recordHold
    WeakRef<Script> other;
    WeakRef<Script> runningScript;
    int32_t side = -1;
    float timer = 0.0f;
};
