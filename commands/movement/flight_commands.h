// The flights. Fly glides on the object's configured speeds taken as a
// signed velocity that dies away; FlyTo flies straight to another item or a
// point, following a moving target; FlyInArea flies to and fro inside
// another object's box and never ends. Fly and FlyTo end themselves: they
// clear the object's has-movement-action flag before firing their end
// event, so a handler that starts a new movement keeps it, and stay in the
// slot, unstepped, until replaced or cleared.
#pragma once
#include <cstdint>

#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Item;
class Object;

class ActionFly final : public Action {
public:
    explicit ActionFly(const ActionDataFly* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataFly* record;  // held by recordHold
    WeakRef<Object> object;
};

class ActionFlyTo final : public Action {
public:
    ActionFlyTo(const ActionDataFlyTo* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataFlyTo* record;
    WeakRef<Script> other;
    WeakRef<Object> object;
    // Mode 0 only. A target deleted mid-flight stops the flight where it is,
    // without the end event: there is nothing left to arrive at.
    WeakRef<Item> target;
    bool hasTarget = false;
    int32_t targetX = 0, targetY = 0;
    bool hasEndEvent = false;
};

class ActionFlyInArea final : public Action {
public:
    ActionFlyInArea(const ActionDataFlyInArea* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataFlyInArea* record;
    WeakRef<Script> other;
    WeakRef<Object> object;
    // A deleted area holds the object still.
    WeakRef<Object> area;
};
