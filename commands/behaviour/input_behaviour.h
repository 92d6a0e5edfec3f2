// UpdateInput reports the pointer over and clicking an object, through the
// two engine-wide pointer claims (gHoverObject, gHoverGuiItem): the first
// object in update order whose shape holds the pointer takes the claim and
// every later one leaves its hover. Mode 0 fires "onOver", "onOut" and
// "onClick", mode 1 only "onClick", mode 2 only routes the pointer to the
// object's own GUI. Nothing at all happens while level input is off or the
// cursor is not enabled (the hover stays as it was). A hovered widget of the
// level's interface screen, or a claim already taken, leaves the hover.
//
// The binding is looked up by name when the command runs; a name that is not
// defined never clicks (hover events still work).
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"

class InputEvent;

class ActionUpdateInput final : public ObjectBehaviour {
public:
    explicit ActionUpdateInput(const ActionDataUpdateInput* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateInput* record;  // held by recordHold
    InputEvent* binding = nullptr;        // owned by gInput
    bool hovered = false;

private:
    void enterHover(Object& o);
    void leaveHover(Object& o);
};
