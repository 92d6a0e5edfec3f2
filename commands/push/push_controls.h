// The player controls for pushing and using. Each joins its object's update
// list when it runs (the object resolved with the running script as self and
// other; none: run code 0, nothing joins), looks its bindings up by name and
// acts every frame while the object is controllable. A press each of them
// uses is consumed, so that one press is not used twice in a frame.
//
// ControlPush grabs an object of the push group and pushes or pulls it with
// the left and right bindings until grab is pressed again or the object
// tips over an edge. ControlUseObject runs a named handler of the first
// object of the use group that the user overlaps. ControlUseItem picks items
// up into an inventory variable (children named "item" holding item ids) and
// uses them on targets whose key variable matches; the scripts confirm by
// writing "Got" into vs in "onGetItem" or "Used" in "onUse".
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "commands/push/control_push.h"
#include "script/commands/records/control_records.h"
#include "services/core/lifetime.h"

class InputEvent;
class Object;
class Var;

class ActionControlPush final : public ObjectBehaviour {
public:
    explicit ActionControlPush(const ActionDataControlPush* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlPush* record;  // held by recordHold
    ControlPush push;
    InputEvent* grab = nullptr;  // owned by gInput
    InputEvent* left = nullptr;
    InputEvent* right = nullptr;
};

class ActionControlUseObject final : public ObjectBehaviour {
public:
    explicit ActionControlUseObject(const ActionDataControlUseObject* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlUseObject* record;
    InputEvent* binding = nullptr;
};

class ActionControlUseItem final : public ObjectBehaviour {
public:
    explicit ActionControlUseItem(const ActionDataControlUseItem* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlUseItem* record;
    // Resolved when the command runs; a variable that did not exist then, or
    // has been removed since, leaves the control idle.
    WeakRef<Var> inventory;
    InputEvent* binding = nullptr;

private:
    // True when a target and a matching entry were found (used or not).
    bool useOnTarget(Object& user, Var& items);
    void pickUp(Object& user);
};
