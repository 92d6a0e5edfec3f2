// GUI animation commands: GuiMove, GuiScale, GuiRotate and GuiFade carry one
// widget to a target over a duration from the running list of the script
// that runs them; GuiFlicker swings a widget's alpha from its script's update
// list.
//
// The timed four: the first execute finds the widget (none ends the command
// at once, with no end event) and keeps it; every execute then adds the frame
// delta (GuiFade only from its second execute on) and answers 2, or 3 when
// the wait flag is set, until the duration is reached; then the widget is
// set to the target, the end event fires on self and the answer is 0. A
// duration of 0 or less reaches the target at the first step that counts
// time, with no division.
// A widget deleted while the command runs ends it the same way as a missing
// one: no further change and no end event.
#pragma once
#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"

class GuiItem;
class Script;

class ActionGuiMove final : public Action {
public:
    explicit ActionGuiMove(const ActionDataGuiMove* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiMove* record;  // held by recordHold
    bool started = false;
    WeakRef<GuiItem> widget;
    float elapsed = 0;
    float startX = 0, startY = 0;
    float targetX = 0, targetY = 0;
};

class ActionGuiScale final : public Action {
public:
    explicit ActionGuiScale(const ActionDataGuiScale* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiScale* record;
    bool started = false;
    WeakRef<GuiItem> widget;
    float elapsed = 0;
    float startX = 1, startY = 1;
};

// The duration (milliseconds) and the absolute angle (degrees) are resolved
// at the first execute. Easing 0 is linear; any other easing follows
// c + c (1 - c)^1.6 of the turn, which never passes the target.
class ActionGuiRotate final : public Action {
public:
    explicit ActionGuiRotate(const ActionDataGuiRotate* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiRotate* record;
    bool started = false;
    WeakRef<GuiItem> widget;
    float duration = 0;  // seconds
    float elapsed = 0;
    float target = 0;
    float start = 0;
};

// The alpha of the widget's tint; the first execute only records the start.
class ActionGuiFade final : public Action {
public:
    explicit ActionGuiFade(const ActionDataGuiFade* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiFade* record;
    bool started = false;
    WeakRef<GuiItem> widget;
    float elapsed = 0;
    float startAlpha = 1;
};

// Execute finds the widget (none: run code 0), updates once, joins self's
// update list and answers 1. Each update: the alpha runs from B to A in the
// first period, back to B in the second, and so on; once a duration above 0
// has passed the alpha becomes 1 and the action ends. A period of 0 or less
// holds the alpha at B.
class ActionGuiFlicker final : public Action {
public:
    explicit ActionGuiFlicker(const ActionDataGuiFlicker* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataGuiFlicker* record;
    WeakRef<Script> self;
    WeakRef<GuiItem> widget;
    float elapsed = 0;
};
