// The push mechanics shared by the push control and the push task of Do: a
// pusher grabs an object standing level with it and pushes or pulls it along
// the floor, dragging chained objects, stopping at stoppers, obstacles and
// precipices and letting go when the pushed object tips over an edge. While
// pushing, the pusher's specialMode is 3.
//
// Both objects are held weakly: a pushed object deleted mid-push is
// forgotten and the pusher let go of quietly (there is no handler set left
// to run its events from). Every event may delete objects or the action that
// owns this ControlPush; after each one the step goes on only while the
// pusher, the pushed object and the owner are still there.
#pragma once
#include <cstdint>
#include <vector>

#include "services/core/lifetime.h"

class Level;
class LayerCollision;
class Object;

class ControlPush {
public:
    ControlPush() = default;
    virtual ~ControlPush();
    ControlPush(const ControlPush&) = delete;
    ControlPush& operator=(const ControlPush&) = delete;

    // The first object of the push group standing level with the pusher
    // (previous boxes, within 0.001) and at most 5 units ahead of its facing
    // side becomes the pushed object; its floor probes are taken as both now
    // and last. False when there is none (or the pusher faces no side).
    bool findPushable();
    // specialMode 3, speed 0, the pusher flush against the pushed object, then
    // "onPushBegin" + the pusher's type from the pushed object's handlers.
    // A push of the same pusher begun elsewhere is taken over: one pusher is
    // moved by one push, the one begun last.
    void beginPush();
    // Ends the moving state ("onMovingEnd"), turns the pusher back to the
    // facing its view shows, specialMode 0, then eventName + the pusher's type
    // from the pushed object's handlers runs on the pusher. With no pushed
    // object (none, or gone) the pusher is let go all the same, without events:
    // whoever began the push, this ends it.
    void endPush(const char* eventName);
    // One frame of pushing (dir +1 right, -1 left) or standing still (0).
    // Nothing unless this ControlPush began the push now under way: a
    // pusher put in push mode by another one is not driven by this one, and
    // a push another let go of (specialMode no longer 3) or took over is
    // over (a pushed object still moving hears "onMovingEnd").
    void step(int32_t dir);
    // A push begun here has not ended yet.
    bool engaged() const { return engaged_; }
    // The pusher left push mode by another way, or another push took it
    // over: the push begun here is over and a pushed object still moving
    // hears "onMovingEnd".
    void endedElsewhere();

    WeakRef<Object> pusher;
    WeakRef<Object> pushed;
    int32_t pushGroup = -1;
    int32_t chainGroup = -1;  // -1 none
    int32_t stopGroup = -1;   // -1 none
    float speedFactor = 1.0f;
    int32_t side = 0;       // +1 the pushed object lies right of the pusher, else -1
    int32_t direction = 0;  // the input direction of the current step
    float speed = 0.0f;
    bool moving = false;
    bool leftNow = false, rightNow = false, leftLast = false, rightLast = false;

    // The action that owns this ControlPush (not owned): once it has been
    // deleted from inside one of the events, the step stops.
    const Tracked* owner = nullptr;

private:
    // Pusher, pushed object and owner all still there.
    bool live() const;
    // Forgets the pushed object (also one deleted while held) and lets the
    // pusher go: back to the facing its view shows, specialMode 0.
    void letGo(Object& p);
    void restoreFacing(Object& p) const;
    Level* world() const;
    LayerCollision* grid() const;

    // The members of a group list as they stand now: handlers run while the
    // list is walked may change it.
    std::vector<WeakRef<Object>> membersOf(int32_t group) const;
    void moveBoth(float dx);
    bool probeObstacle(int32_t dir, Object& o, float& correction) const;
    void alignToCell(int32_t probe);
    void probeFloorEdges();
    void stopAtStoppers();
    // Chained objects overlapping the pushed one follow the pusher's motion
    // and hear "onPushing"; with obstacles, one that hits something is put
    // back, the whole row with it, and hears "onSquash".
    void moveChain(bool withObstacles);
    void checkPrecipice();
    void checkPushDown();
    void firePrecipice();

    // Engaged as the one push that drives the pusher; one engaged before on
    // the same pusher is disengaged.
    void engage(const Object& p);
    void disengage();

    bool engaged_ = false;
    const Object* drives_ = nullptr;  // the key of this push's entry, never followed
};
