// Commands that make, remove, strip, wait on, link and group level objects:
// Create, Fire, Remove, RemoveUpdate, ClearObject, WaitEndAnim, Attach,
// Dettach and Group. All finish at once except WaitEndAnim, which blocks its
// list until the object's main view has finished its animation. None fires
// an event of its own; the objects made run their own "onInit" and
// "onCreate".
#pragma once
#include <cstdint>

#include "script/commands/records/object_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

// A findable run-time object (ids -2, -3, ...) appended to a named item
// layer, placed before its "onInit" runs, then the referenced images are
// loaded and the clock stepped so the load is no long frame.
class ActionCreate final : public Action {
public:
    ActionCreate(const ActionDataCreate* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataCreate* record;
    WeakRef<Script> other;
};

// An unfindable object (id -1) put next to the source in the source's layer,
// its "onInit" run at (0, 0), then placed, its "onCreate" run at once and
// aimed at the target or along the source's directions. An insert other than
// 0 or 1 leaves the object in no layer: once its handlers have run it is
// freed after the step instead of being kept where nothing reaches it.
class ActionFire final : public Action {
public:
    ActionFire(const ActionDataFire* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataFire* record;
    WeakRef<Script> other;
};

// Flags the item dead; its layer deletes it in its next update.
class ActionRemove final : public Action {
public:
    ActionRemove(const ActionDataRemove* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataRemove* record;
    WeakRef<Script> other;
};

// Removes the first behaviour of one kind from the object's update list; the
// one being updated now is deleted as soon as its update returns.
class ActionRemoveUpdate final : public Action {
public:
    ActionRemoveUpdate(const ActionDataRemoveUpdate* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataRemoveUpdate* record;
    WeakRef<Script> other;
};

class ActionClearObject final : public Action {
public:
    ActionClearObject(const ActionDataClearObject* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataClearObject* record;
    WeakRef<Script> other;
};

// "o" in its operand names the running script itself. An object removed
// while the wait runs ends the wait.
class ActionWaitEndAnim final : public Action {
public:
    explicit ActionWaitEndAnim(const ActionDataWaitEndAnim* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataWaitEndAnim* record;
    bool started = false;
    WeakRef<Object> object;
};

class ActionAttach final : public Action {
public:
    ActionAttach(const ActionDataAttach* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataAttach* record;
    WeakRef<Script> other;
};

// "o" in the attached operand names the holder; the attached item leaves
// whatever parent it has.
class ActionDettach final : public Action {
public:
    ActionDettach(const ActionDataDettach* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataDettach* record;
    WeakRef<Script> other;
};

// Joins or leaves a group list of the object's own level.
class ActionGroup final : public Action {
public:
    ActionGroup(const ActionDataGroup* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGroup* record;
    WeakRef<Script> other;
};

// The kind tag RemoveUpdate looks for; values outside 0..12 choose UpdateMove.
int32_t behaviourKindFor(int32_t which);
