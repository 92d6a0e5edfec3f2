// The one-shot collision queries (run code 0):
// Collide writes "1" into a value register when a vertex of the second
// object's hit polygon lies inside the first's (the polygons of their main
// views, boxes overlapping strictly first), else "0"; CollideInPlace writes
// "1" or "0" into its target for whether a trial move of an object (by the
// distances along the given directions, or the object's own directions where
// 0) would be blocked by the grid or a solid object of its collide groups.
#pragma once
#include "script/commands/records/behaviour_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ActionCollide final : public Action {
public:
    ActionCollide(const ActionDataCollide* record, Script* other) : record(record), other(other) {}
    // Writes v0..v9 (or vs for index 10); any other index writes nothing.
    ActionRunCode execute(Script* self) override;

    // True when a vertex of second's hit polygon lies inside first's.
    static bool polygonsCollide(const Object& first, const Object& second);

    const ActionDataCollide* record;  // held by recordHold
    WeakRef<Script> other;
};

class ActionCollideInPlace final : public Action {
public:
    ActionCollideInPlace(const ActionDataCollideInPlace* record, Script* other) : record(record), other(other) {}
    // Nothing is written when the object reference names no level object.
    ActionRunCode execute(Script* self) override;

    const ActionDataCollideInPlace* record;
    WeakRef<Script> other;
};
