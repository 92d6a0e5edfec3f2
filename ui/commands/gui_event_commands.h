// GUI commands that tie screens to events and input: GuiExecute and
// GuiExecuteSwitch fire a handler group on a GUI process's screen, the
// running screen or a widget, with call arguments; GuiMouseDown fires a
// handler on every press of a named binding; GuiPressInput names the binding
// whose press and release edges drive a screen's pointer dispatch (without
// it no widget of the screen is ever clicked).
//
// Targets by their first character: 'G' the first process whose name is the
// whole target text, when it holds a screen; 'g' the screen that owns self;
// anything else a widget reference (gui_reference.h).
#pragma once
#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"

class InputEvent;
class Script;

class ActionGuiExecute final : public Action {
public:
    explicit ActionGuiExecute(const ActionDataGuiExecute* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiExecute* record;  // held by recordHold
};

// As GuiExecute; the group is the event text joined to the resolved switch.
class ActionGuiExecuteSwitch final : public Action {
public:
    explicit ActionGuiExecuteSwitch(const ActionDataGuiExecuteSwitch* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiExecuteSwitch* record;
};

// Joins self's update list (run code 1) and stays there until that list is
// cleared, firing its event on self once per press of the binding.
class ActionGuiMouseDown final : public Action {
public:
    explicit ActionGuiMouseDown(const ActionDataGuiMouseDown* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataGuiMouseDown* record;
    WeakRef<Script> self;
    InputEvent* binding = nullptr;  // owned by gInput; none when no binding has the name
};

// Mode 0: the owner screen's pointer binding := the binding of that name
// (none switches pointer dispatch off). Mode 1: the current binding's edges
// are forgotten. Other modes, or self not on a screen: nothing.
class ActionGuiPressInput final : public Action {
public:
    ActionGuiPressInput(const ActionDataGuiPressInput* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiPressInput* record;
    WeakRef<Script> other;
};
