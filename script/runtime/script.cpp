#include "script/runtime/script.h"

#include "script/runtime/action_lifetime.h"
#include "services/core/console.h"
#include "services/core/stack_room.h"

int32_t gScriptDepth = -1;

namespace {
// Tags the actions that one list leaves queued together, so that a Return
// reached later in a running list drops the rest of its own list only.
uint32_t newQueueBatch() {
    static uint32_t next = 0;
    if (++next == 0) ++next;
    return next;
}

// Command lists running one inside another: handlers fired by a command
// (directly or through a widget's reaction), the bodies of commands, and
// running lists stepped from inside a command. Content whose handler fires
// itself again would nest without end; a new handler or step is refused
// once kMaxRunNesting lists are running, and a new handler, step or body
// once the stack is down to its reserve (GUI loads and clones nest deep
// between two handlers).
int gRunNesting = 0;
// Handlers and nested steps are refused from this many running lists on.
// After a refusal every list above the outermost one is refused too, until
// the nesting falls back to it: a handler that fires itself twice would
// otherwise branch again at every level the refusal unwinds through.
int gRefuseFrom = kMaxRunNesting;
constexpr int kUnwindTo = 1;
bool gUnwinding = false;

void endUnwinding() {
    gUnwinding = false;
    gRefuseFrom = kMaxRunNesting;
}

class ListRun {
public:
    ListRun() { ++gRunNesting; }
    ~ListRun() {
        if (--gRunNesting <= kUnwindTo && gUnwinding) endUnwinding();
    }
    ListRun(const ListRun&) = delete;
    ListRun& operator=(const ListRun&) = delete;
};

bool mayNestAnotherList() { return gRunNesting < gRefuseFrom && stackRoomLeft(); }

// The innermost handler running, named when a body of its commands is refused.
const char* gRunningHandler = nullptr;

class HandlerRun {
public:
    explicit HandlerRun(const char* name) : outer_(gRunningHandler) { gRunningHandler = name; }
    ~HandlerRun() { gRunningHandler = outer_; }
    HandlerRun(const HandlerRun&) = delete;
    HandlerRun& operator=(const HandlerRun&) = delete;

private:
    const char* outer_;
};

// True when the refusal is the first of its chain, the one Console.txt tells
// of; the refusals while the chain unwinds are not told one by one.
bool refuseNesting() {
    if (gUnwinding) return false;
    unwindNestedRuns();
    return true;
}

std::shared_ptr<const void> holdOf(const ScriptGroupData* group) {
    // Every group of a handler set is shared, so it is held without the weak
    // copy a test would make; a group outside any set (tests build some)
    // has no owner to share and takes the running hold.
    try {
        return group->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return currentRecordHold();
    }
}

// The commands of a group queued to run later, kept as one entry until the
// running list reaches it: a level queues every placed object's onCreate at
// load, and an action each would all be alive at once before the first
// frame. Making an instance only binds it to its record and other object,
// so making them when the step reaches the entry runs the same commands.
constexpr int32_t kQueuedCommandsKind = -2;

class QueuedCommands final : public Action {
public:
    QueuedCommands(ActionData* const* records, int32_t count) : records(records), count(count) {
        kind = kQueuedCommandsKind;
    }
    ActionData* const* records;
    int32_t count;
};

// Deletes every action of a list except keep, unlinking each first. A
// destructor may change the list (a process's level firing its last event),
// so the walk starts again from the head after each deletion; only keep is
// ever skipped.
void disposeAllExcept(PtrList<Action>& list, const Action* keep) {
    PtrListNode<Action>* node = list.first;
    while (node) {
        if (node->value == keep) {
            node = node->next;
            continue;
        }
        Action* action = node->value;
        list.unlinkNode(node);
        disposeAction(action);
        node = list.first;
    }
}
}  // namespace

void unwindNestedRuns() {
    if (gUnwinding || gRunNesting <= kUnwindTo) return;
    gUnwinding = true;
    gRefuseFrom = kUnwindTo + 1;
}

Script::~Script() {
    variables.deleteAll();
    disposeAllExcept(runningList, nullptr);
    disposeAllExcept(updateList, nullptr);
    Action* movement = movementAction;
    movementAction = nullptr;
    hasMovementAction = false;
    disposeAction(movement);
    handlerSet.reset();
}

ActionRunCode Script::runCommands(ActionData* const* records, int32_t count, Script* other) {
    return runHeld(records, count, other, currentRecordHold());
}

ActionRunCode Script::runNestedCommands(ActionData* const* records, int32_t count, Script* other) {
    // Bodies nest no deeper than the records, within the count; the stack
    // may still run short of them inside handlers nested through GUI loads.
    if (!stackRoomLeft()) {
        if (refuseNesting())
            Console::log("Commands in handler [%s] not run: handlers nested too deeply",
                         gRunningHandler ? gRunningHandler : "");
        return kRunDone;
    }
    --gScriptDepth;
    ActionRunCode code = runCommands(records, count, other);
    ++gScriptDepth;
    return code;
}

ActionRunCode Script::runGroup(const ScriptGroupData* group, Script* other) {
    if (!group || group->commandCount() <= 0) return kRunDone;
    if (!mayNestAnotherList()) {
        if (refuseNesting())
            Console::log("Handler [%s] not run: handlers nested too deeply", group->name ? group->name : "");
        return kRunDone;
    }
    HandlerRun named(group->name);
    return runHeld(group->commandRecords(), group->commandCount(), other, holdOf(group));
}

ActionRunCode Script::fireEvent(const char* name) { return fireEventWith(name, this); }

ActionRunCode Script::fireEventWith(const char* name, Script* other) {
    if (!handlerSet) return kRunDone;
    // The set may be replaced by the handler itself: runGroup holds the
    // group before anything runs.
    return runGroup(handlerSet->findGroup(name), other);
}

void Script::fireEventConcat(const char* prefix, const char* suffix) {
    if (!handlerSet) return;
    std::shared_ptr<ScriptData> set = handlerSet;
    runGroup(set->findGroupConcat(prefix, suffix), this);
}

void Script::queueRecords(ActionData* const* records, int32_t from, int32_t count, Script* other,
                          const std::shared_ptr<const void>& hold, uint32_t batch) {
    for (int32_t i = from; i < count; ++i) {
        if (!records[i]) continue;
        Action* action = records[i]->createAction(other);
        if (!action) continue;
        action->recordHold = hold;
        action->queueBatch = batch;
        runningList.pushBack(action);
    }
}

void Script::queueGroup(const ScriptGroupData* group) {
    if (!group || group->commandCount() <= 0) return;
    auto* queued = new QueuedCommands(group->commandRecords(), group->commandCount());
    queued->recordHold = holdOf(group);
    queued->queueBatch = newQueueBatch();
    runningList.pushBack(queued);
}

PtrListNode<Action>* Script::expandQueued(PtrListNode<Action>* node) {
    auto* queued = static_cast<QueuedCommands*>(node->value);
    PtrListNode<Action>* at = node;
    for (int32_t i = 0; i < queued->count; ++i) {
        const ActionData* record = queued->records[i];
        if (!record) continue;
        Action* action = record->createAction(this);
        if (!action) continue;
        action->recordHold = queued->recordHold;
        action->queueBatch = queued->queueBatch;
        at = runningList.insertAfterNode(at, action);
    }
    PtrListNode<Action>* next = runningList.unlinkNode(node);
    delete queued;
    return next;
}

void Script::queueEvent(const char* name) {
    if (!handlerSet) return;
    queueGroup(handlerSet->findGroup(name));
}

ActionRunCode Script::runHeld(ActionData* const* records, int32_t count, Script* other,
                              std::shared_ptr<const void> hold) {
    // hold is the run's own: the records stay alive for the whole run. other
    // is kept as a reference, so that a command that deletes the other object
    // leaves the later commands without one. Nothing runs on a script that
    // has been deleted earlier in this step.
    if (!isAlive()) return kRunDone;
    ListRun run;
    // A list run with itself as other (every fired event) needs no
    // reference: once this script is gone the list ends.
    const bool otherIsSelf = other == this;
    WeakRef<Script> otherRef(otherIsSelf ? nullptr : other);
    auto otherNow = [&] { return otherIsSelf ? this : otherRef.get(); };
    ActionRunCode answer = kRunDone;
    ++gScriptDepth;
    // What runs straight from its record runs under the list's own hold.
    RunningAction listHold(hold);
    for (int32_t i = 0; records && i < count; ++i) {
        const ActionData* record = records[i];
        if (!record) continue;
        ActionRunCode code;
        if (record->runAtOnce(this, otherNow(), &code)) {
            // Such a command finishes or aborts the list; it is never kept.
            if (code == kRunAbortList) {
                answer = kRunAbortList;
                break;
            }
            if (!isAlive()) break;
            continue;
        }
        if (runInstance(records, i, count, otherIsSelf ? nullptr : &otherRef, hold, &answer) || !isAlive()) break;
    }
    --gScriptDepth;
    return answer;
}

bool Script::runInstance(ActionData* const* records, int32_t i, int32_t count, const WeakRef<Script>* otherRef,
                         const std::shared_ptr<const void>& hold, ActionRunCode* answer) {
    auto otherNow = [&] { return otherRef ? otherRef->get() : this; };
    Action* action = records[i]->createAction(otherNow());
    if (!action) return false;
    action->recordHold = hold;
    ActionRunCode code;
    {
        RunningAction running(action);
        code = action->execute(this);
    }
    switch (code) {
    case kRunDone:
        disposeAction(action);
        return false;
    case kRunPending:
        runningList.pushBack(action);
        return false;
    case kRunBlocking: {
        uint32_t batch = newQueueBatch();
        action->queueBatch = batch;
        runningList.pushBack(action);
        queueRecords(records, i + 1, count, otherNow(), hold, batch);
        return true;
    }
    case kRunAbortList:
        disposeAction(action);
        *answer = kRunAbortList;
        return true;
    default:  // handed over, or an unknown answer: the action is elsewhere
        return false;
    }
}

void Script::dropBatchAfter(PtrListNode<Action>* node, uint32_t batch) {
    if (batch == 0) return;
    PtrListNode<Action>* n = node->next;
    while (n) {
        if (n->value->queueBatch != batch) {
            n = n->next;
            continue;
        }
        Action* action = n->value;
        n = runningList.unlinkNode(n);
        disposeAction(action);
    }
}

bool Script::stepRunningListNow() {
    // Stepped from inside a handler (a fired object's first step): past the
    // bound the list waits for the script's own update.
    if (!mayNestAnotherList()) {
        if (refuseNesting()) Console::log("Running list of [%d] not stepped: handlers nested too deeply", id);
        return false;
    }
    ListRun run;
    steppingRunningList_ = true;
    Action* previousExecuting = executingNow;
    ++gScriptDepth;
    PtrListNode<Action>* node = runningList.first;
    while (node) {
        Action* action = node->value;
        if (action->kind == kQueuedCommandsKind) {
            node = expandQueued(node);
            continue;
        }
        executingNow = action;
        ActionRunCode code;
        {
            RunningAction running(action);
            code = action->execute(this);
        }
        // The executing action's node stays linked: clearing skips it.
        PtrListNode<Action>* next = nullptr;
        bool stop = false;
        switch (code) {
        case kRunDone:
            next = runningList.unlinkNode(node);
            disposeAction(action);
            break;
        case kRunPending:
            next = node->next;
            break;
        case kRunBlocking:
            stop = true;
            break;
        case kRunAbortList:
            // The rest of the list it was queued with is dropped; other
            // handlers' actions go on.
            dropBatchAfter(node, action->queueBatch);
            next = runningList.unlinkNode(node);
            disposeAction(action);
            break;
        default:  // handed over, or an unknown answer
            next = runningList.unlinkNode(node);
            break;
        }
        if (stop || !isAlive()) break;
        node = next;
    }
    executingNow = previousExecuting;
    --gScriptDepth;
    steppingRunningList_ = false;
    return true;
}

void Script::stepUpdateListNow() {
    steppingUpdateList_ = true;
    Action* previousUpdating = updatingNow;
    Action* previousStepped = steppedUpdate_;
    PtrListNode<Action>* node = updateList.first;
    while (node) {
        Action* action = node->value;
        updatingNow = action;
        steppedUpdate_ = action;
        bool keep;
        {
            RunningAction running(action);
            keep = action->update();
        }
        PtrListNode<Action>* next;
        if (keep && updatingNow == action) {
            next = node->next;
        } else {
            next = updateList.unlinkNode(node);
            disposeAction(action);
        }
        if (!isAlive()) break;
        node = next;
    }
    updatingNow = previousUpdating;
    steppedUpdate_ = previousStepped;
    steppingUpdateList_ = false;
}

void Script::stepMovementAction() {
    if (!hasMovementAction || !movementAction) return;
    Action* action = movementAction;
    RunningAction running(action);
    action->update();
}

void Script::addToUpdateList(Action* action) {
    if (action) updateList.pushBack(action);
}

void Script::removeFromUpdateList(Action* action) {
    if (!action) return;
    if (action == updatingNow || action == steppedUpdate_) {
        updatingNow = nullptr;
        return;
    }
    PtrListNode<Action>* node = updateList.findNode(action);
    if (!node) return;
    updateList.unlinkNode(node);
    disposeAction(action);
}

void Script::setMovementAction(Action* action) {
    Action* previous = movementAction;
    movementAction = action;
    hasMovementAction = action != nullptr;
    if (previous && previous != action) disposeAction(previous);
}

void Script::clearMovementAction() {
    if (!movementAction) return;
    Action* previous = movementAction;
    movementAction = nullptr;
    hasMovementAction = false;
    disposeAction(previous);
}

void Script::clearRunningList() { disposeAllExcept(runningList, executingNow); }

void Script::clearUpdateList() {
    disposeAllExcept(updateList, steppedUpdate_);
    updatingNow = nullptr;
}

void Script::clearAllActions() {
    clearRunningList();
    clearUpdateList();
    clearMovementAction();
}
