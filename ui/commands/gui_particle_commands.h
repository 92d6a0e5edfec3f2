// GUI particle commands: GuiShowParticle starts an effect inside a panel of
// self's screen; a looping one is registered with the screen under a new id
// (-2, -3, ...) written to a variable. GuiSetParticle changes a registered
// effect's loop or emitting flag, or flags it dead, so its panel deletes it
// at its next update.
#pragma once
#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"

class Script;

// The panel is only the numeric form: entry k of self's screen, a panel of
// type 0 (a window takes no effects). X drops its fraction, Y keeps it.
class ActionGuiShowParticle final : public Action {
public:
    ActionGuiShowParticle(const ActionDataGuiShowParticle* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiShowParticle* record;  // held by recordHold
    WeakRef<Script> other;
};

// Properties: 0 loop, 1 emitting (each with exactly one value, the raw text
// "true" sets it), 2 dead; any other changes nothing.
class ActionGuiSetParticle final : public Action {
public:
    ActionGuiSetParticle(const ActionDataGuiSetParticle* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGuiSetParticle* record;
    WeakRef<Script> other;
};
