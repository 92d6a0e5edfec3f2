// Commands that read and write the state of one level object: Set (a table
// of 27 properties), SetAction, SetCollision, SetAnim, SetAnimName,
// SetViewFiller, Get, GetDistance and GetSetPoint. A reference that names no
// object makes a command do nothing; none fires an event or reports an
// error. All finish at once except SetViewFiller, which stays in its running
// list until the filler has reached its length.
#pragma once
#include <cstdint>

#include "script/commands/records/object_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ActionSet final : public Action {
public:
    ActionSet(const ActionDataSet* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    // The command itself, also run straight from the record (it always finishes at once).
    static ActionRunCode run(const ActionDataSet* record, Script* self, Script* otherObject);

    const ActionDataSet* record;  // held by recordHold
    WeakRef<Script> other;

private:
    static void apply(const ActionDataSet* record, Object* object, Script* self, Script* otherObject);
    static void applyOwnGui(const ActionDataSet* record, Object* object, Script* self, Script* otherObject);
    static void applyAlpha(const ActionDataSet* record, Object* object, Script* self, Script* otherObject,
                           bool percent);
};

class ActionSetAction final : public Action {
public:
    ActionSetAction(const ActionDataSetAction* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetAction* record;
    WeakRef<Script> other;
};

class ActionSetCollision final : public Action {
public:
    ActionSetCollision(const ActionDataSetCollision* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetCollision* record;
    WeakRef<Script> other;
};

class ActionSetAnim final : public Action {
public:
    ActionSetAnim(const ActionDataSetAnim* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetAnim* record;
    WeakRef<Script> other;
};

// Replaces one entry of the object's animation-name table; on the current
// slot the main view switches at once. Nothing for an object without a
// table or a slot outside 0..22.
class ActionSetAnimName final : public Action {
public:
    ActionSetAnimName(const ActionDataSetAnimName* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetAnimName* record;
    WeakRef<Script> other;  // the resolved object once executed
};

// Runs a filler view's length from its current value to the target over
// |start - target| / 100 x the record's seconds per 100 units, moving the
// extent on the filler's side along. The object is kept from the first
// execute; once it is gone, or its main view is no longer a filler, the
// command ends where it is.
class ActionSetViewFiller final : public Action {
public:
    ActionSetViewFiller(const ActionDataSetViewFiller* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;
    // The filler's length := value, and the extent on its direction's side
    // := value - that extent of the object's type.
    void applyFillerValue(Object* object, float value);

    const ActionDataSetViewFiller* record;
    WeakRef<Script> other;
    WeakRef<Object> object;
    bool started = false;
    float duration = 0.0f;  // seconds
    float elapsed = 0.0f;   // seconds
    float targetLength = 0.0f;
    float startLength = 0.0f;
};

class ActionGet final : public Action {
public:
    ActionGet(const ActionDataGet* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGet* record;
    WeakRef<Script> other;  // the resolved object once executed
};

class ActionGetDistance final : public Action {
public:
    ActionGetDistance(const ActionDataGetDistance* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGetDistance* record;
    WeakRef<Script> other;
};

class ActionGetSetPoint final : public Action {
public:
    ActionGetSetPoint(const ActionDataGetSetPoint* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGetSetPoint* record;
    WeakRef<Script> other;  // the resolved object once executed
};

// The y of the top of the first collision row with a cell in the column of
// the object's box centre, from the row of its box bottom down; 0 when there
// is none (or no collision grid, or the column lies outside the grid).
int32_t groundYBelow(const Object& object);
