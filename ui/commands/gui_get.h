// GuiGet: reads one of 11 properties of a widget into a variable or register
// and finishes at once. The widget token is named as a widget reference as
// written (not resolved first). The text goes through the scratch value
// register and is then assigned to the destination as it is: it is never
// read as a variable or register name, so a typed text stays text.
//
//   0 id, 1 x, 2 y (truncated), 6 active ("1" / "0"): any widget
//   3 the counter's shown value
//   4 text input has text ("1" / "0"), 5 its text in the system code page
//   7 percent, 8 target, 9 value of a progress bar
//   10 a text widget's height
//
// No widget, or one of another kind: nothing is assigned. Any other property
// assigns the scratch register's current text.
#pragma once
#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"

class Script;

class ActionGuiGet final : public Action {
public:
    ActionGuiGet(const ActionDataGuiGet* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiGet* record;  // held by recordHold
    WeakRef<Script> other;
};
