// Patrol: the object walks to and fro on the ground, turning (or firing its
// blocked event) at walls, precipices, bare cells and the end of a ridden
// object, and pausing when the script writes "s" and milliseconds into the
// state variable. The variable's first letter is the state: "n" walking,
// "w" waiting; any other letter holds the object still. The patrol only ever
// rewrites that first letter. It never ends by itself.
#pragma once
#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Object;
class Var;

class ActionPatrol final : public Action {
public:
    explicit ActionPatrol(const ActionDataPatrol* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataPatrol* record;  // held by recordHold
    WeakRef<Object> object;
    WeakRef<Var> stateVar;  // the script's handle; not owned
    bool hasBlockedEvent = false;
    float waitLeft = 0.0f;  // seconds
    float walked = 0.0f;    // units since the last turn
    float minWalk = 0.0f;   // half the object's width
    bool wasOnGround = false;

private:
    // Each answers false when an event it fired deleted this action or the
    // object: the update then stops at once.
    bool walkOnGround(Object& o);
    bool react(Object& o);
    bool turnRound(Object& o);
    // canMove tells whether the patrol may walk on.
    bool checkCanMove(Object& o, bool& canMove);
    void setState(char letter);
};
