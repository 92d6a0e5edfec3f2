// How scripts, actions, handler groups and variables stay valid while a
// script can delete any of them from inside a command. One mechanism, built
// on services/core/lifetime.h:
//
// 1. Running actions. The runners (Script::runCommands, stepRunningList,
//    stepUpdateList, stepMovementAction) mark an action as running while its
//    execute or update is under way (RunningAction). disposeAction() deletes
//    an action at once unless it is running; a running one is retire()d and
//    freed by deleteRetired() after the step. The Script list operations
//    (clear*, setMovementAction, clearMovementAction, removeFromUpdateList,
//    the destructor) all dispose this way, so an action may replace or clear
//    itself safely. Code that calls execute or update itself (a command
//    stepping sub-actions) wraps the call in a RunningAction.
//
// 2. Records. Every action made by a runner holds the handler group its
//    record came from (Action::recordHold), so its record, and any nested
//    command list in it, outlives the handler set being replaced or its
//    script being deleted. Script::runCommands with bare records (the body of
//    IfVar, For, ...) takes the hold of the action that is running now;
//    Script::runGroup takes the group's own. A group queued to run later
//    (Script::queueGroup) is one entry holding the group until the step
//    reaches it and makes its actions.
//
// 3. Scripts. A script that may be running (a level, screen, object or
//    widget deleted by a command, a process closing or reloading from its own
//    handler) is unlinked by its owner and retire()d, never deleted. The
//    runners check Script::isAlive() after every execute and update: a list
//    whose script is gone stops after handling that command's answer.
//    Processes and other update-list entries are removed through
//    Script::removeFromUpdateList, which defers the one being updated to the
//    end of its own update.
//
// 4. References across frames are WeakRef: the other object an action was
//    created with (WeakRef<Script>; createAction receives a live pointer or
//    null), V0..V9 and a waited-on variable (WeakRef<Var>), a target object
//    or widget. Once the target is gone get() gives null and the command does
//    what it does for an absent target.
//
// 5. Variables removed by the variable commands are retired (retireVar): they
//    and their children read as absent at once and are freed after the step.
//
// The frame loop calls deleteRetired() once per frame, after the step.
#pragma once
#include <cstdint>
#include <memory>

#include "script/commands/action.h"

// Marks an action as running for the lifetime of the guard. The guards on
// the stack link into the list of running actions, innermost first: marking
// costs two stores and never allocates. A guard also tells the record hold
// of what runs: the action's own, or, for the commands of a list run straight
// from their records (no action), the list's. The one word holds either,
// told apart by its low bit (both are pointers to aligned objects).
class RunningAction {
public:
    explicit RunningAction(Action* action) : what_(reinterpret_cast<uintptr_t>(action)), outer_(innermost_) {
        innermost_ = this;
    }
    explicit RunningAction(const std::shared_ptr<const void>& listHold)
        : what_(reinterpret_cast<uintptr_t>(&listHold) | kListHold), outer_(innermost_) {
        innermost_ = this;
    }
    ~RunningAction() { innermost_ = outer_; }
    RunningAction(const RunningAction&) = delete;
    RunningAction& operator=(const RunningAction&) = delete;

    static const RunningAction* innermost() { return innermost_; }
    // None for a list's guard.
    Action* action() const { return what_ & kListHold ? nullptr : reinterpret_cast<Action*>(what_); }
    const std::shared_ptr<const void>& hold() const {
        if (what_ & kListHold) return *reinterpret_cast<const std::shared_ptr<const void>*>(what_ & ~kListHold);
        return action()->recordHold;
    }
    const RunningAction* outer() const { return outer_; }

private:
    static constexpr uintptr_t kListHold = 1;
    uintptr_t what_;
    const RunningAction* outer_;
    static inline const RunningAction* innermost_ = nullptr;
};

// True while the action's execute or update is on the call stack.
bool isActionRunning(const Action* action);
// Deletes the action now, or retires it when it is running.
void disposeAction(Action* action);
// The record hold of the innermost running action or record (empty when
// none runs).
std::shared_ptr<const void> currentRecordHold();
