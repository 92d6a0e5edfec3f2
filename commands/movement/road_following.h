// Road following. MoveRoad makes a road follower the object's movement
// action; SetMoveRoad places it on a waypoint of the level's "Roads" layer,
// sends it to a waypoint chosen by name or by a position relative to the
// camera, or changes its end event. Each frame the follower walks straight
// toward the next waypoint of its route at the object's configured
// horizontal speed, fires "onRoad" (b0 = the name) at waypoints whose name
// begins with "+" and its end event at the destination, and then waits,
// still the object's active movement action, for the next SetMoveRoad.
//
// Routes the table cannot give (an unreachable node) are refused: the
// request changes nothing. A follower never placed walks straight to its
// destination. A follower left with no waypoint to walk to (placed while
// under way) stops.
#pragma once
#include <cstdint>
#include <string>

#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class LayerRoad;
class Object;
class RoadPoint;

class ActionMoveRoad final : public Action {
public:
    ActionMoveRoad(const ActionDataMoveRoad* record, Script* other);
    ActionRunCode execute(Script* self) override;
    bool update() override;

    // Called by SetMoveRoad only, with the follower marked running (an end
    // event fired here may replace it).
    void placeAtPoint(const char* name);
    void setDestination(RoadPoint* waypoint);
    void setDestinationAt(int32_t x, int32_t y);
    void setEndEvent(const char* name) { endEvent = name ? name : ""; }

    const ActionDataMoveRoad* record;  // held by recordHold
    WeakRef<Script> other;
    WeakRef<Object> object;
    // The waypoints belong to the road layer: they are read only while it lives.
    WeakRef<LayerRoad> road;
    RoadPoint* currentPoint = nullptr;
    RoadPoint* nextPoint = nullptr;
    RoadPoint* destination = nullptr;
    std::string endEvent;
    bool moving = false;

private:
    // Where the route goes next from the current waypoint; none when the
    // table has no way.
    RoadPoint* hopToward(RoadPoint* goal) const;
};

class ActionSetMoveRoad final : public Action {
public:
    ActionSetMoveRoad(const ActionDataSetMoveRoad* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetMoveRoad* record;
    WeakRef<Script> other;
};
