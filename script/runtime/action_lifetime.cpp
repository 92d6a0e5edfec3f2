#include "script/runtime/action_lifetime.h"

#include <algorithm>
#include <vector>

#include "script/commands/action.h"

namespace {
// Innermost last. Nesting is shallow (a few levels of handlers calling handlers).
std::vector<Action*>& runningActions() {
    static std::vector<Action*> stack;
    return stack;
}
}  // namespace

RunningAction::RunningAction(Action* action) { runningActions().push_back(action); }

RunningAction::~RunningAction() { runningActions().pop_back(); }

bool isActionRunning(const Action* action) {
    const std::vector<Action*>& stack = runningActions();
    return std::find(stack.begin(), stack.end(), action) != stack.end();
}

void disposeAction(Action* action) {
    // An action retired earlier is already waiting to be freed.
    if (!action || !action->isAlive()) return;
    if (isActionRunning(action)) retire(action);
    else delete action;
}

std::shared_ptr<const void> currentRecordHold() {
    const std::vector<Action*>& stack = runningActions();
    return stack.empty() ? nullptr : stack.back()->recordHold;
}
