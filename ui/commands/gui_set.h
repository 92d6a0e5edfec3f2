// GuiSet: changes one of 26 properties of a widget and finishes at once. The
// widget token is resolved, then named as a widget reference; the property
// decides how many values it needs and which widget kinds it applies to
// (image means type 1 only, text type 3 only, so a counter is no text here).
// A missing widget, another kind, a wrong number of values or a property
// outside 0 to 25 change nothing.
//
//   0 active, 1 visible, 2 enabled, 22 locked: value 1 is exactly "true"
//   3 x, y; 4 the place of another widget (g: summed up to the root, l: its
//     own), plus offsets; 5 the place of a level object, plus offsets
//   6 scale x, y; 7 rotation; 8 alpha; 18 red, green, blue, alpha
//   9 image view by id (i) or name (n); 10, 23 text template or parameter;
//     25 another text widget's composed text
//   11 button views, extras, a picture file for a view (e), restart (x);
//     12 button state; 24 button enabled; 21 a button view's frame or text
//   13 progress bar; 14 counter; 15 arrow objects; 16 element row; 17 clear
//     a text input; 19 size; 20 pointer mode ("Check", "Full", else none)
#pragma once
#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"

class Script;

class ActionGuiSet final : public Action {
public:
    ActionGuiSet(const ActionDataGuiSet* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiSet* record;  // held by recordHold
    WeakRef<Script> other;
};
