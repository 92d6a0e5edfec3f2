// The timed alpha commands on an object's main view, stepped by the running
// list of the script that ran them. The first execute finds the object with
// the running script as both self and other and keeps it; every execute (the
// first included) adds the frame delta. They answer 2 while running, 3 when
// their wait flag is set, and 0 at the end or for an object that is missing
// or deleted meanwhile (then nothing more changes).
//
// Flicker: a triangle wave that starts at alphaB, reaches alphaA after one
// half period and alphaB again after two; once a duration above 0 has passed
// the alpha becomes 1 (opaque) and it ends. A duration of 0 or less flickers
// until its list is cleared; a half period of 0 or less holds alphaB.
// Fade: from -> to over the duration, exactly to at the end.
#pragma once
#include "script/commands/records/movement_records.h"
#include "services/core/lifetime.h"

class Object;
class Script;

class ActionFlicker final : public Action {
public:
    explicit ActionFlicker(const ActionDataFlicker* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataFlicker* record;  // held by recordHold
    bool started = false;
    WeakRef<Object> object;
    float elapsed = 0.0f;
};

class ActionFade final : public Action {
public:
    explicit ActionFade(const ActionDataFade* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataFade* record;
    bool started = false;
    WeakRef<Object> object;
    float elapsed = 0.0f;
};
