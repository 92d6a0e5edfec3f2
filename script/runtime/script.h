// The base of everything scripts can address (the game, a level, a layer, an
// item, a GUI screen, a widget): a handler set of named command groups, its
// own variables (scope '%'), a running list of commands in progress, an update
// list of per-frame actions and at most one movement action.
//
// Run codes (ActionRunCode): 0 done (deleted), 1 handed over (forgotten),
// 2 pending (kept, later commands go on), 3 blocking (kept, later commands
// wait behind it), 4 abort list (the rest of the list is dropped).
//
// gScriptDepth starts at -1; running a list at once and stepping a running
// list each add one while they run, so the frame loop's lists run at depth 0
// and a handler called from a command runs one deeper. It selects the bank of
// the b registers (registers.h).
//
// Deleting things that may be running: see action_lifetime.h.
#pragma once
#include <cstdint>
#include <memory>

#include "script/commands/action.h"
#include "script/runtime/script_data.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "services/core/ptr_list.h"

extern int32_t gScriptDepth;

// Command lists run inside one another (a handler fired by a command of a
// running handler, a command's body, a running list stepped by a command)
// no deeper than this: with that many running, or with the stack down to
// its reserve (stack_room.h), a handler is not run and Console.txt names it,
// and a running list stepped from a command waits for its script's own
// update. The lists then running unwind without starting another handler
// down to the outermost one. Far above what a game nests.
constexpr int kMaxRunNesting = 256;

// For a run refused by a bound of its own (the call depth): from here the
// lists running unwind as after a refused handler, none started above the
// outermost one.
void unwindNestedRuns();

class Script : public Tracked {
public:
    Script() = default;
    // Deletes every variable, every running-list action, every update-list
    // action, the movement action, then lets go of the handler set.
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    virtual void load(const char* name) {}
    virtual bool update() { return false; }
    virtual void render() {}
    // Scope '&': the GUI screen that owns this script (a screen answers
    // itself); none for kinds that are not GUI.
    virtual Script* ownerScreen() { return nullptr; }

    // Runs records now on this script as self; the answer is 0, or 4 when a
    // command aborted the list. A blocking command keeps itself and the
    // rest of the list (created, not executed) in the running list.
    ActionRunCode runCommands(ActionData* const* records, int32_t count, Script* other);
    // runCommands for a list nested in a command: it runs at the depth of
    // the command holding it, not one deeper. Not run (0) with the stack
    // down to its reserve.
    ActionRunCode runNestedCommands(ActionData* const* records, int32_t count, Script* other);
    // runCommands on the group's commands; 0 for no group or no commands, and
    // for a group the nesting guard refuses.
    ActionRunCode runGroup(const ScriptGroupData* group, Script* other);
    // The group of that name in this script's own handler set, run with this
    // script (fireEvent) or the given script (fireEventWith) as other.
    ActionRunCode fireEvent(const char* name);
    ActionRunCode fireEventWith(const char* name, Script* other);
    void fireEventConcat(const char* prefix, const char* suffix);
    // Queues the group's commands (other = this script) at the end of the
    // running list without executing them; their actions are made when the
    // list's step reaches them.
    void queueGroup(const ScriptGroupData* group);
    void queueEvent(const char* name);

    // Once per frame, by the owner's update. Inline: most scripts have
    // nothing running, and a list is never stepped inside its own step.
    void stepRunningList() {
        if (runningList.first && !steppingRunningList_) stepRunningListNow();
    }
    // The step of a list from inside a command (a fired object's first
    // step); false when the nesting guard refused it, the list then waits.
    bool stepRunningListNested() {
        return !runningList.first || steppingRunningList_ || stepRunningListNow();
    }
    void stepUpdateList() {
        if (updateListEnabled && updateList.first && !steppingUpdateList_) stepUpdateListNow();
    }
    // Steps the movement action once while the has-movement flag is set; its
    // answer is not used (the UpdateBehaviour command calls this).
    void stepMovementAction();

    void addToUpdateList(Action* action);
    // Unlinks and deletes one update-list action. The one being updated now
    // stays until its update returns, then the step deletes it.
    void removeFromUpdateList(Action* action);
    // Deletes the previous movement action (deferred when it is the one
    // running), stores the new one and sets the has-movement flag.
    void setMovementAction(Action* action);
    void clearMovementAction();
    // Every running-list action except the one executing now.
    void clearRunningList();
    // Every update-list action except the one updating now, which the step
    // deletes as soon as its update returns.
    void clearUpdateList();
    void clearAllActions();

    // The handler set (owned; shared only with running actions' groups).
    void setHandlerSet(ScriptData* set) { handlerSet.reset(set); }

    int32_t id = -1;
    std::shared_ptr<ScriptData> handlerSet;
    PtrList<Var> variables{};
    PtrList<Action> runningList{};
    PtrList<Action> updateList{};
    bool updateListEnabled = true;
    bool hasMovementAction = false;
    Action* executingNow = nullptr;
    Action* updatingNow = nullptr;
    Action* movementAction = nullptr;

private:
    ActionRunCode runHeld(ActionData* const* records, int32_t count, Script* other,
                          std::shared_ptr<const void> hold);
    // One command of a list run as an instance (made, executed, then kept or
    // deleted by its answer); true when the list stops there. The other
    // object is otherRef's, or this script for none. Apart from runHeld,
    // which mostly runs commands straight from their records.
    [[gnu::noinline]] bool runInstance(ActionData* const* records, int32_t i, int32_t count,
                                       const WeakRef<Script>* otherRef, const std::shared_ptr<const void>& hold,
                                       ActionRunCode* answer);
    void queueRecords(ActionData* const* records, int32_t from, int32_t count, Script* other,
                      const std::shared_ptr<const void>& hold, uint32_t batch);
    // Makes the actions of a queued group in its place; the node after them.
    PtrListNode<Action>* expandQueued(PtrListNode<Action>* node);
    void dropBatchAfter(PtrListNode<Action>* node, uint32_t batch);
    // False when the nesting guard refused the step.
    bool stepRunningListNow();
    void stepUpdateListNow();

    bool steppingRunningList_ = false;
    bool steppingUpdateList_ = false;
    // The action whose update the step is running, even once updatingNow has
    // been cleared to let go of it: its node stays linked until the update
    // returns, so no list operation may unlink it before then.
    Action* steppedUpdate_ = nullptr;
};
