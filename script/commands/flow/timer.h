// Timers: a Timer command puts itself into the update list of the script that
// runs it and fires a named handler group on that script every interval of
// game time; SetTimer finds a timer of self by its number and changes or
// reads it.
#pragma once
#include <cstdint>
#include <string>

#include "script/commands/records/flow_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

constexpr int32_t kTimerKind = 37;

class ActionTimer final : public Action {
public:
    ActionTimer(const ActionDataTimer* record, Script* other) : record(record), owner(other) {}
    // Takes its settings and hands itself to self's update list (run code 1).
    ActionRunCode execute(Script* self) override;
    // Gathers the frame delta while enabled and fires at most once per frame;
    // time beyond one interval carries over. False once killed.
    bool update() override;
    // The interval is up: the carry, the event, the count of firings.
    bool fire();

    const ActionDataTimer* record;  // holds the timer number
    WeakRef<Script> owner;          // the script whose update list holds it
    std::string eventName;
    float interval = 1.0f;  // seconds
    bool killed = false;
    bool enabled = true;
    float elapsed = 0.0f;   // seconds
    int32_t repeats = 0;    // firings left; 0 or less: no limit
};

class ActionSetTimer final : public Action {
public:
    ActionSetTimer(const ActionDataSetTimer* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetTimer* record;
    WeakRef<Script> other;
};

// The oldest timer in the script's update list with that number, or none.
ActionTimer* findTimer(Script* script, int32_t number);
