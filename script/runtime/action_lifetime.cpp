/*
 * Decides whether an action can be freed now or must wait, by walking the RunningAction guards on
 * the stack from the innermost outwards.
 */
#include "script/runtime/action_lifetime.h"

#include "script/commands/action.h"

bool isActionRunning(const Action* action) {
    if (!action) return false;
    // A list's guard gives a null action, which cannot match here.
    for (const RunningAction* r = RunningAction::innermost(); r; r = r->outer())
        if (r->action() == action) return true;
    return false;
}

void disposeAction(Action* action) {
    // An action retired earlier is already waiting to be freed.
    if (!action || !action->isAlive()) return;
    if (isActionRunning(action)) retire(action);
    else delete action;
}

std::shared_ptr<const void> currentRecordHold() {
    const RunningAction* r = RunningAction::innermost();
    return r ? r->hold() : nullptr;
}
