#include "commands/movement/road_following.h"

#include "commands/movement/movement_support.h"
#include "script/app/game.h"
#include "script/runtime/action_lifetime.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "world/camera.h"
#include "world/layer.h"
#include "world/layer_road.h"
#include "world/level.h"
#include "world/object.h"
#include "world/road_point.h"

namespace {

// The level's road graph; none without one, or when the layer of that name
// is of another kind.
LayerRoad* findRoadLayer() {
    if (!gLevel) return nullptr;
    Layer* layer = gLevel->findLayer(LayerRoad::kRoadsName);
    if (!layer || layer->type != Layer::kRoad) return nullptr;
    return static_cast<LayerRoad*>(layer);
}

// Toward zero, saturating (NaN: 0).
int64_t truncCamera(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int64_t>(v);
}

int32_t clampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

Action* ActionDataMoveRoad::makeAction(Script* other) const { return new ActionMoveRoad(this, other); }
Action* ActionDataSetMoveRoad::makeAction(Script* other) const { return new ActionSetMoveRoad(this, other); }

ActionMoveRoad::ActionMoveRoad(const ActionDataMoveRoad* record, Script* other)
    : record(record), other(other), road(findRoadLayer()), endEvent(record->endEvent() ? record->endEvent() : "") {}

ActionRunCode ActionMoveRoad::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, other.get());
    if (!o) return kRunDone;
    object = o;
    o->setMovementAction(this);
    return kRunHandedOver;
}

RoadPoint* ActionMoveRoad::hopToward(RoadPoint* goal) const {
    const LayerRoad* graph = road.get();
    if (!graph || !goal) return nullptr;
    // Never placed: straight to the goal.
    if (!currentPoint) return goal;
    return graph->nextHopToward(currentPoint, goal);
}

bool ActionMoveRoad::update() {
    if (!moving) return true;
    Object* o = object.get();
    if (!o || !road.get()) return true;
    if (!nextPoint) {
        // Placed while under way, with nowhere left to walk to.
        moving = false;
        return true;
    }
    const float aimX = nextPoint->x + static_cast<float>(record->offsetX());
    const float aimY = nextPoint->y + static_cast<float>(record->offsetY());
    // Both axes reach the aim in the same frame, the longer at full pace.
    if (movement::stepToward(*o, aimX - o->x, aimY - o->y, o->maxSpeedX * gameFrameDelta()) > 0.0f) return true;

    // Arrived: no snap, the object walks on from where it stopped.
    currentPoint = nextPoint;
    nextPoint = nullptr;
    const char* name = currentPoint->name;
    if (name && name[0] == '+') {
        setCallArgument(0, name);
        if (!movement::fireOn(o, "onRoad", this) || !road.get()) return true;
    }
    if (currentPoint == destination) {
        moving = false;
        if (!movement::fireOn(o, endEvent.c_str(), this) || !road.get()) return true;
    }
    nextPoint = hopToward(destination);
    return true;
}

void ActionMoveRoad::placeAtPoint(const char* name) {
    const LayerRoad* graph = road.get();
    if (!graph) return;
    currentPoint = graph->findPoint(name);
    if (!currentPoint) return;
    nextPoint = nullptr;
    destination = nullptr;
    if (Object* o = object.get()) {
        o->placeX(currentPoint->x + static_cast<float>(record->offsetX()));
        o->placeY(currentPoint->y + static_cast<float>(record->offsetY()));
    }
}

void ActionMoveRoad::setDestination(RoadPoint* waypoint) {
    if (!waypoint || !road.get()) return;
    if (!moving && waypoint == currentPoint) {
        // Already there.
        movement::fireOn(object.get(), endEvent.c_str(), this);
        return;
    }
    RoadPoint* candidate = hopToward(waypoint);
    if (!candidate) return;  // no route from here
    destination = waypoint;
    if (!moving) {
        moving = true;
        nextPoint = candidate;
    } else if (candidate != nextPoint) {
        // Back to the waypoint last passed, and the new route from there.
        nextPoint = currentPoint ? currentPoint : candidate;
    }
}

void ActionMoveRoad::setDestinationAt(int32_t x, int32_t y) {
    const LayerRoad* graph = road.get();
    if (graph) setDestination(graph->pointAt(x, y));
}

ActionRunCode ActionSetMoveRoad::execute(Script* self) {
    Script* otherScript = other.get();
    Object* o = resolveLevelObject(record->object(), self, otherScript);
    if (!o || !o->hasMovementAction || !o->movementAction) return kRunDone;
    // Only a follower made by MoveRoad is driven.
    auto* follower = dynamic_cast<ActionMoveRoad*>(o->movementAction);
    if (!follower || !follower->isAlive()) return kRunDone;
    const TokenList& values = record->values();
    // An end event fired from here may replace the follower: it is freed
    // only after the step.
    RunningAction running(follower);
    switch (record->mode()) {
        case 0:
            if (values.at(0)) follower->placeAtPoint(resolveValue(values.at(0), self, otherScript));
            break;
        case 1:
            if (values.count >= 2) {
                // Relative to the camera, which stands at the centre of the view.
                const int64_t camX = gCamera ? truncCamera(gCamera->x) : 0;
                const int64_t camY = gCamera ? truncCamera(gCamera->y) : 0;
                const int64_t x = static_cast<int64_t>(resolveInt(values.at(0), self, otherScript)) + camX;
                const int64_t y = static_cast<int64_t>(resolveInt(values.at(1), self, otherScript)) + camY;
                follower->setDestinationAt(clampToInt(x), clampToInt(y));
            }
            break;
        case 2:
            if (values.at(0)) {
                if (LayerRoad* graph = follower->road.get())
                    follower->setDestination(graph->findPoint(resolveValue(values.at(0), self, otherScript)));
            }
            break;
        case 3:
            // As written, not resolved.
            follower->setEndEvent(values.at(0));
            break;
        default:
            break;
    }
    return kRunDone;
}
