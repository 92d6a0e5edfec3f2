// UpdateCollideObject: the per-frame behaviour of contacts between level
// objects. The acting object rides the platform it stands on, is stopped at
// the sides of solid objects, bumps under them, stands on solid objects and
// on one-way platforms (landing from above), and receives the events of
// triggers and zones, all decided by the other object's collision type:
//
//   0 none; 1 drop-on trigger; 2 contained trigger; 3 solid; 4 solid trigger
//   ("onCollision", then as 3); 5 one-way platform; 6 zone ("onEnter",
//   "onLeave"); 7 horizontal zone ("onLeaveRight" / "onLeaveLeft"); 8
//   vertical zone ("onLeaveDown" / "onLeaveUp"); above 8 none.
//
// Every event is the touched object's handler named event + the acting
// object's type name, run on the acting object with the touched one as other.
// The other objects are those of the level's lists of the collide groups of
// the acting object's type. A handler may delete either object: the walk
// holds weak references to the group members, the platform and the zones,
// and ends when the acting object is gone.
#pragma once
#include <cstdint>
#include <vector>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ActionUpdateCollideObject final : public ObjectBehaviour {
public:
    explicit ActionUpdateCollideObject(const ActionDataUpdateCollideObject* record) : record(record) {}
    // Resolves the object with the running script as self and other; none:
    // run code 0. Else joins its update list and hands itself over.
    ActionRunCode execute(Script* self) override;
    // Always true.
    bool update() override;

    const ActionDataUpdateCollideObject* record;  // held by recordHold
    WeakRef<Object> platform;  // the object it rides, or none
    // The zones overlapped in this frame and in the last one; an entry of
    // the last frame is cleared when the zone is still overlapped.
    std::vector<WeakRef<Object>> zonesNow;
    std::vector<WeakRef<Object>> zonesBefore;

private:
    void ride(Object& a);
    // The response to one other object by the collision type given.
    void respond(Object& a, Object& other, int32_t type);
    void respondSolid(Object& a, Object& other);
    void landOn(Object& a, Object& other);
    void enterZone(Object& a, Object& zone);
    void leaveZones(Object& a);
    // Runs a contact handler; false when the acting object is gone after it.
    bool contact(Object& touched, Object& a, const char* event);

    bool gone_ = false;
};
