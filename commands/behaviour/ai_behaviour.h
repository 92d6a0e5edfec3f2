// UpdateAI senses a target of a group and keeps a one-letter state in a
// script variable: "x" off, "n" no target, "s" seeing, "h" hearing, "a"
// attack requested (written by the content), "w" attacking (written here).
// Only the first character of the variable's value is read, and a change
// writes the new letter over that first character alone.
//
// A target is an object of the group standing on the same non-zero ground
// value as the object (the current one is kept while it still does). A
// target in front is seen, one behind is heard (or lost when the hear delay
// is below 0), none is lost. A change of letter waits out the delay of its
// branch before it completes and fires "onSee", "onHear" or "onLost" (with
// the target as other; "onLost" with none when the target is gone); a delay
// of 0 switches at once and fires nothing. A seen target while "a" is
// requested starts the attack: "w" and "onAttack" at once.
//
// A state variable deleted meanwhile counts as missing: the behaviour then
// does nothing.
#pragma once
#include "commands/behaviour/behaviour_support.h"
#include "script/commands/records/behaviour_records.h"

class Var;

class ActionUpdateAI final : public ObjectBehaviour {
public:
    explicit ActionUpdateAI(const ActionDataUpdateAI* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateAI* record;  // held by recordHold
    WeakRef<Object> target;
    WeakRef<Var> state;
    float timer = 0.0f;
    bool pending = false;

private:
    // The rule for a letter with its delay; the event fires with eventOther.
    void applyRule(Object& self, Var& var, char letter, float delay, const char* event, Script* eventOther);
    Object* findTarget(Object& self);
};
