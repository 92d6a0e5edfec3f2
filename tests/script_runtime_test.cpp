// Running command lists: run codes, running and update lists, events, call
// depth and argument banks, the movement action.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/lifetime.h"
#include "support/script_writer.h"

namespace {

// The trace, the registers, the call depth and the retired actions are global, so this fixture
// puts them back in a known state around each test. In the trace a command's name marks an
// execution, "name.update" an update and "~name" the deletion of its action, so one string shows
// both order and lifetime. takeTrace hands that string over and empties it, which is why
// successive checks see just what happened in between.
class ScriptRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        gTestTrace.clear();
        resetAllRegisters();
        // -1 is the depth outside any running command list. A test started at another depth would
        // read and write the wrong argument banks.
        ASSERT_EQ(gScriptDepth, -1);
    }
    void TearDown() override {
        // Deleting retired actions writes their "~name" entries, so this has to come before the
        // trace is cleared.
        deleteRetired();
        EXPECT_EQ(gScriptDepth, -1);
        gTestTrace.clear();
    }
};

// Counts by walking the links and compares that with the stored count, so a wrong unlink shows up
// even where the caller expects a plausible size. A mismatch fails the test but still returns the
// walked number.
int listSize(const PtrList<Action>& list) {
    int n = 0;
    for (auto* node = list.first; node; node = node->next) ++n;
    EXPECT_EQ(n, list.count);
    return n;
}

// One answer of the middle command "b" and what must follow from it. "a" and "c" use the default
// answer, which finishes and deletes them at once.
struct RunCodeCase {
    const char* what;
    int secondAnswer;
    ActionRunCode answer;
    const char* trace;   // what runCommands leaves in the trace
    int running;         // actions left in the running list
};

// The trace and the list size together tell the codes apart. With 2, "b" stays listed and "c"
// runs, leaving 1 action; with 3, "b" stays and "c" waits unexecuted behind it, leaving 2; with 4,
// "c" is not run, "b" is deleted and kRunAbortList comes back.
TEST_F(ScriptRuntime, RunCodesOfTheSecondOfThreeCommands) {
    const RunCodeCase cases[] = {
        {"0 done", 0, kRunDone, "a ~a b ~b c ~c", 0},
        {"2 pending goes on", 2, kRunDone, "a ~a b c ~c", 1},
        {"3 blocking holds the rest", 3, kRunDone, "a ~a b", 2},
        {"4 abort drops the rest", 4, kRunAbortList, "a ~a b ~b", 0},
        {"7 unknown is forgotten like 1", 7, kRunDone, "a ~a b c ~c", 0},
    };
    for (const RunCodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestList list{new TestCommand("a"), new TestCommand("b", {c.secondAnswer}), new TestCommand("c")};
        // With code 7 the script drops "b" from its care without deleting it, so the hook keeps
        // the pointer and the test frees it. In the other cases this stays null and the delete
        // does nothing.
        Action* forgotten = nullptr;
        if (c.secondAnswer == 7)
            static_cast<TestCommand*>(list.records()[1])->onExecute([&](TestAction& a, Script*) { forgotten = &a; });
        {
            // The inner scope destroys the script, and with it any actions still listed, before
            // the next case starts.
            Script script;
            EXPECT_EQ(script.runCommands(list.records(), list.count(), &script), c.answer);
            EXPECT_EQ(takeTrace(), c.trace);
            EXPECT_EQ(listSize(script.runningList), c.running);
        }
        delete forgotten;
        // The script's destructor and the delete above can add "~b" or "~c" after the last check;
        // without this they would lead the next case's trace.
        gTestTrace.clear();
    }
}

// The three answers are used up one per execution: the first 3 in runCommands, the second 3 in the
// first step, the 0 in the second step.
TEST_F(ScriptRuntime, BlockingActionHoldsLaterCommandsUntilItFinishes) {
    // A wait of two frames between a and c.
    TestList list{new TestCommand("a"), new TestCommand("wait", {3, 3, 0}), new TestCommand("c")};
    Script script;
    // Being blocked is not an abort: the result is still kRunDone, and the unfinished rest moves
    // to the running list.
    EXPECT_EQ(script.runCommands(list.records(), list.count(), &script), kRunDone);
    EXPECT_EQ(takeTrace(), "a ~a wait");
    ASSERT_EQ(listSize(script.runningList), 2);
    // c was created but not executed.
    EXPECT_EQ(static_cast<TestAction*>(script.runningList.last->value)->executions, 0);

    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "wait");
    EXPECT_EQ(listSize(script.runningList), 2);
    // c runs in the same walk in which the wait finishes.
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "wait ~wait c ~c");
    EXPECT_EQ(listSize(script.runningList), 0);
}

// Both handlers share one running list, so an action that blocks stops everything behind it,
// whichever event put it there. "w" answers 3 in the first step, which holds back "x" of its own
// handler and "y" of the next.
TEST_F(ScriptRuntime, BlockingActionHoldsBackWhatLaterHandlersAppend) {
    Script script;
    script.setHandlerSet(makeTestSet({{"first", {new TestCommand("w", {3, 0}), new TestCommand("x")}},
                                      {"second", {new TestCommand("y")}}}));
    // Queueing creates the actions without executing them, hence the empty trace until the first
    // step.
    script.queueEvent("first");
    script.queueEvent("second");
    EXPECT_EQ(takeTrace(), "");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "w");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "w ~w x ~x y ~y");
}

// Code 2 keeps "p" listed without holding "q". Its answers 2, 2, 0 give one execution in
// runCommands and two in the steps; the third step finds nothing left.
TEST_F(ScriptRuntime, PendingActionRunsEachFrameWhileLaterOnesGoOn) {
    TestList list{new TestCommand("p", {2, 2, 0}), new TestCommand("q")};
    Script script;
    script.runCommands(list.records(), list.count(), &script);
    EXPECT_EQ(takeTrace(), "p q ~q");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "p");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "p ~p");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "");
}

TEST_F(ScriptRuntime, HandedOverActionLeavesTheList) {
    Script script;
    // Answer 1 makes the running side let go of the action without deleting it. The hook must
    // therefore give it a new holder, here the update list, during the same execution.
    auto* behaviour = new TestCommand("h", {1});
    behaviour->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    // True keeps the action on the update list and false has it deleted, so the third step both
    // updates and removes it.
    behaviour->onUpdate({true, true, false});
    TestList list{behaviour, new TestCommand("after")};
    script.runCommands(list.records(), list.count(), &script);
    EXPECT_EQ(takeTrace(), "h after ~after");
    EXPECT_EQ(listSize(script.runningList), 0);
    ASSERT_EQ(listSize(script.updateList), 1);
    script.stepUpdateList();
    script.stepUpdateList();
    EXPECT_EQ(takeTrace(), "h.update h.update");
    script.stepUpdateList();
    EXPECT_EQ(takeTrace(), "h.update ~h");
    EXPECT_EQ(listSize(script.updateList), 0);
}

// The same handover, but by an action already linked in the running list. Step one gets 3 and
// holds "next"; step two hands over and answers 1, so "late" is unlinked with no "~late" in the
// trace and "next" runs in that walk.
TEST_F(ScriptRuntime, HandedOverFromTheRunningListUnlinksWithoutDeleting) {
    Script script;
    auto* late = new TestCommand("late", {3, 1});
    late->onExecute([](TestAction& a, Script* self) {
        // The execution count already includes the current call, so 2 means the resumed run, not
        // the first one.
        if (a.executions == 2) self->addToUpdateList(&a);
    });
    script.setHandlerSet(makeTestSet({{"onCreate", {late, new TestCommand("next")}}}));
    script.queueEvent("onCreate");
    script.stepRunningList();
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "late late next ~next");
    EXPECT_EQ(listSize(script.runningList), 0);
    EXPECT_EQ(listSize(script.updateList), 1);
}

// The queued actions come from the set that was current when queueEvent was called: "new" does not
// appear although "a" now names it. In the abort, the dropped tail is deleted before the aborting
// action, giving "~skipped ~ret".
TEST_F(ScriptRuntime, QueuedGroupsRunTheirOwnRecordsAfterTheSetIsReplaced) {
    Script script;
    script.setHandlerSet(makeTestSet({{"a", {new TestCommand("ret", {4}), new TestCommand("skipped")}},
                                      {"b", {new TestCommand("other")}}}));
    script.queueEvent("a");
    script.queueEvent("b");
    // The groups queued stay with the script's old set.
    script.setHandlerSet(makeTestSet({{"a", {new TestCommand("new")}}}));
    script.stepRunningList();
    // The Return of "a" drops the rest of "a" only.
    EXPECT_EQ(takeTrace(), "ret ~skipped ~ret other ~other");
    EXPECT_EQ(listSize(script.runningList), 0);
}

TEST_F(ScriptRuntime, AbortInTheRunningListDropsOnlyTheRestOfItsOwnList) {
    Script script;
    script.setHandlerSet(makeTestSet({{"a", {new TestCommand("wait", {3, 0}), new TestCommand("ret", {4}),
                                            new TestCommand("skipped")}},
                                      {"b", {new TestCommand("other")}}}));
    // Fired, not queued: "wait" executes at once and blocks, so "ret" and "skipped" are left in
    // the running list as the tail of this run. The abort must respect the border between that
    // tail and the queued "b".
    script.fireEvent("a");
    script.queueEvent("b");
    takeTrace();
    script.stepRunningList();
    // The tail of "a" ends at its Return; the separately queued "b" runs.
    EXPECT_EQ(takeTrace(), "wait ~wait ret ~skipped ~ret other ~other");
    EXPECT_EQ(listSize(script.runningList), 0);
}

// An action that empties the list holding it cannot be deleted while its own update is still on
// the stack. The script tracks it in updatingNow, deletes "one" and "three" immediately and
// "clearer" after the return; "three" is gone before its turn, so it has no update entry.
TEST_F(ScriptRuntime, UpdateActionThatClearsTheUpdateList) {
    Script script;
    TestList list{new TestCommand("one", {1}), new TestCommand("clearer", {1}), new TestCommand("three", {1})};
    for (int i = 0; i < 3; ++i) {
        auto* c = static_cast<TestCommand*>(list.records()[i]);
        c->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
        c->onUpdate({true});
    }
    // Replaces the plain update behaviour the loop gave to the second command.
    static_cast<TestCommand*>(list.records()[1])->onUpdate({true}, [&script](TestAction&) { script.clearUpdateList(); });
    script.runCommands(list.records(), list.count(), &script);
    takeTrace();
    script.stepUpdateList();
    // Every other action goes at once; the clearer goes as soon as its update
    // returns, though it answered true.
    EXPECT_EQ(takeTrace(), "one.update clearer.update ~one ~three ~clearer");
    EXPECT_EQ(listSize(script.updateList), 0);
    // A pointer left here would refer to an action that has just been deleted.
    EXPECT_EQ(script.updatingNow, nullptr);
}

// The running-list counterpart, where the answer still counts after the clearing: 0 deletes the
// clearer, 2 leaves it as the one listed action.
TEST_F(ScriptRuntime, RunningActionThatClearsTheRunningList) {
    for (int answer : {0, 2}) {
        SCOPED_TRACE(answer);
        Script script;
        // The first answer, 3, comes from fireEvent and keeps "behind" waiting; the second is
        // given in the step, when the hook clears the list.
        auto* clearer = new TestCommand("clearer", {3, answer});
        clearer->onExecute([](TestAction& a, Script* self) {
            if (a.executions == 2) self->clearRunningList();
        });
        script.setHandlerSet(makeTestSet({{"x", {new TestCommand("before", {2})}},
                                          {"y", {clearer, new TestCommand("behind")}}}));
        script.fireEvent("x");
        script.fireEvent("y");
        takeTrace();
        script.stepRunningList();
        // It stays through the clearing, is handled by its own answer, and the
        // walk ends after it.
        if (answer == 0) {
            EXPECT_EQ(takeTrace(), "before clearer ~before ~behind ~clearer");
            EXPECT_EQ(listSize(script.runningList), 0);
        } else {
            EXPECT_EQ(takeTrace(), "before clearer ~before ~behind");
            EXPECT_EQ(listSize(script.runningList), 1);
        }
        EXPECT_EQ(script.executingNow, nullptr);
    }
}

// The walk must look up the next node after the action has run, not before. "spawner" is the last
// node when its second execution queues "late", yet "late" runs in that step.
TEST_F(ScriptRuntime, ActionsAppendedDuringAWalkRunInTheSameWalk) {
    Script script;
    auto* spawner = new TestCommand("spawner", {2, 0});
    spawner->onExecute([](TestAction& a, Script* self) {
        if (a.executions == 2) self->queueEvent("late");
    });
    script.setHandlerSet(makeTestSet({{"go", {spawner}}, {"late", {new TestCommand("late")}}}));
    script.fireEvent("go");
    takeTrace();
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "spawner ~spawner late ~late");
}

TEST_F(ScriptRuntime, EventsByNameAndTheirOtherObject) {
    Script script, caller;
    Script* seenOther = nullptr;
    auto* probe = new TestCommand("probe");
    // Records which script the action got as its other object: the firing script itself for
    // fireEvent, the given one for fireEventWith.
    probe->onExecute([&](TestAction& a, Script*) { seenOther = a.other.get(); });
    script.setHandlerSet(makeTestSet({{"onHit", {probe}}, {"onHitBarrel", {new TestCommand("barrel")}}}));

    EXPECT_EQ(script.fireEvent("onHit"), kRunDone);
    EXPECT_EQ(seenOther, &script);
    EXPECT_EQ(script.fireEventWith("onHit", &caller), kRunDone);
    EXPECT_EQ(seenOther, &caller);
    // The two parts are joined into one event name, "onHitBarrel", before the lookup, so "probe"
    // under "onHit" does not run.
    script.fireEventConcat("onHit", "Barrel");
    EXPECT_EQ(takeTrace(), "probe ~probe probe ~probe barrel ~barrel");

    // Missing names, missing groups and missing sets run and queue nothing.
    EXPECT_EQ(script.fireEvent("onMiss"), kRunDone);
    script.queueEvent("onMiss");
    EXPECT_EQ(script.runGroup(nullptr, &script), kRunDone);
    Script bare;
    EXPECT_EQ(bare.fireEvent("onHit"), kRunDone);
    bare.queueEvent("onHit");
    bare.fireEventConcat("on", "Hit");
    EXPECT_EQ(listSize(script.runningList) + listSize(bare.runningList), 0);
    EXPECT_EQ(takeTrace(), "");
}

TEST_F(ScriptRuntime, QueuedActionsRunAtTheFirstStepWithThisScriptAsOther) {
    Script script;
    Script* seenOther = nullptr;
    auto* probe = new TestCommand("onCreate body");
    probe->onExecute([&](TestAction& a, Script*) { seenOther = a.other.get(); });
    script.setHandlerSet(makeTestSet({{"onCreate", {probe}}}));
    script.queueEvent("onCreate");
    EXPECT_EQ(takeTrace(), "");
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "onCreate body ~onCreate body");
    EXPECT_EQ(seenOther, &script);
}

// A list run raises the depth by one and restores it afterwards. The outer handler gives 0 and its
// nested event 1, once when fired and once when resumed, and the update outside any run gives -1.
TEST_F(ScriptRuntime, CallDepthOfRunsStepsAndNestedHandlers) {
    Script script;
    std::vector<int> depths;
    auto* inner = new TestCommand("inner");
    inner->onExecute([&](TestAction&, Script*) { depths.push_back(gScriptDepth); });
    auto* outer = new TestCommand("outer", {3, 0});
    outer->onExecute([&](TestAction&, Script* self) {
        depths.push_back(gScriptDepth);
        self->fireEvent("inner");
    });
    auto* behaviour = new TestCommand("behaviour", {1});
    behaviour->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    behaviour->onUpdate({true}, [&](TestAction&) { depths.push_back(gScriptDepth); });
    script.setHandlerSet(makeTestSet({{"outer", {outer}}, {"inner", {inner}}, {"b", {behaviour}}}));

    script.fireEvent("outer");        // at once: depth 0, nested handler 1
    script.stepRunningList();         // resumed: depth 0 again
    script.fireEvent("b");
    script.stepUpdateList();          // updates do not change the depth
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 0, 1, -1}));
}

// setCallArgument writes to the bank one deeper than the current depth, which is the bank the
// called handler reads as b0, b1. A nested call thus leaves its caller's arguments intact.
TEST_F(ScriptRuntime, CallArgumentsGoIntoTheBankOfTheNextDepth) {
    Script script;
    std::string seen;
    auto* read = new TestCommand("read");
    read->onExecute([&](TestAction& a, Script* self) {
        seen = std::string(resolveValue("b0", self, self)) + "," + resolveValue("b1", self, self);
    });
    auto* call = new TestCommand("call");
    call->onExecute([](TestAction&, Script* self) {
        // Executed at depth 0, so this fills bank 1. That bank's b1 was not set since the reset
        // and reads as empty, hence "second," below.
        setCallArgument(0, "second");  // one argument: b1 keeps the older text
        self->fireEvent("read");
    });
    script.setHandlerSet(makeTestSet({{"read", {read}}, {"call", {call}}}));

    // Top level (depth -1): the handler runs at depth 0.
    setCallArgument(0, "first");
    setCallArgument(1, "older");
    script.fireEvent("read");
    EXPECT_EQ(seen, "first,older");
    // From a command at depth 0: the handler runs at depth 1.
    setCallArgument(1, "depth0-b1");
    script.fireEvent("call");
    EXPECT_EQ(seen, "second,");
    // The first parameter is the depth and the second the register: (1, 0) is b0 of bank 1,
    // "second", while bank 0 still holds "first".
    EXPECT_STREQ(localRegisterAt(0, 0), "first");
    EXPECT_STREQ(localRegisterAt(1, 0), "second");
}

// An action does not remember the depth it was created at. "read" is created at depth 1, where b0
// is "arg", but is resumed by a step at depth 0 and so sees "depth0". A handler that needs its
// arguments after a wait cannot count on finding them.
TEST_F(ScriptRuntime, ResumedActionsReadTheBankOfTheSteppedDepth) {
    Script script;
    std::string seen;
    auto* wait = new TestCommand("wait", {3, 0});
    auto* read = new TestCommand("read");
    read->onExecute([&](TestAction&, Script* self) { seen = resolveValue("b0", self, self); });
    script.setHandlerSet(makeTestSet({{"h", {wait, read}}, {"outer", {}}}));
    auto* caller = new TestCommand("caller");
    caller->onExecute([](TestAction&, Script* self) {
        setCallArgument(0, "arg");
        self->fireEvent("h");  // runs at depth 1 and blocks
    });
    TestList list{caller};
    setCallArgument(0, "depth0");
    script.runCommands(list.records(), list.count(), &script);
    script.stepRunningList();
    EXPECT_EQ(seen, "depth0");
}

TEST_F(ScriptRuntime, MovementActionReplacesAndDeletesThePreviousOne) {
    TestCommand patrol("patrol"), fly("fly");
    Script object;
    Action* first = patrol.createAction(&object);
    // The script takes over the action: replacing or clearing it deletes it, so the test does not.
    object.setMovementAction(first);
    EXPECT_TRUE(object.hasMovementAction);
    object.stepMovementAction();
    object.setMovementAction(fly.createAction(&object));
    EXPECT_EQ(takeTrace(), "patrol.update ~patrol");
    // Flag cleared (an arrived flight): held, not stepped.
    object.hasMovementAction = false;
    object.stepMovementAction();
    EXPECT_EQ(takeTrace(), "");
    object.clearMovementAction();
    EXPECT_EQ(takeTrace(), "~fly");
    EXPECT_EQ(object.movementAction, nullptr);
    EXPECT_FALSE(object.hasMovementAction);
    object.clearMovementAction();  // nothing held: nothing happens
}

// Replacing a movement action inside its own update must not free it while its code is running. It
// is retired instead and stays allocated until deleteRetired. Its answer false must not end the
// replacement, as the final "next.update" shows.
TEST_F(ScriptRuntime, MovementActionReplacedDuringItsOwnUpdate) {
    TestCommand next("next");
    TestCommand first("first");
    Script object;
    first.onUpdate({false}, [&](TestAction& self) {
        object.setMovementAction(next.createAction(&object));
        // Still valid memory after being replaced: it is freed after the step.
        self.updates += 100;
    });
    object.setMovementAction(first.createAction(&object));
    object.stepMovementAction();
    EXPECT_EQ(takeTrace(), "first.update");
    EXPECT_EQ(retiredCount(), 1);
    deleteRetired();
    EXPECT_EQ(takeTrace(), "~first");
    object.stepMovementAction();
    EXPECT_EQ(takeTrace(), "next.update");
}

// Clearing goes through the running list, the update list and the movement action in that order,
// and the destructor leaves the same trace.
TEST_F(ScriptRuntime, ClearAllActionsAndTheDestructorEmptyEverything) {
    TestList list{new TestCommand("u", {1}), new TestCommand("r", {2})};
    static_cast<TestCommand*>(list.records()[0])
        ->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    TestCommand move("move");
    {
        Script script;
        script.runCommands(list.records(), list.count(), &script);
        script.setMovementAction(move.createAction(&script));
        takeTrace();
        script.clearAllActions();
        EXPECT_EQ(takeTrace(), "~r ~u ~move");
        // Filled a second time, which also shows that the script can be used again after a clear,
        // so that the end of the scope has something to delete.
        script.runCommands(list.records(), list.count(), &script);
        script.setMovementAction(move.createAction(&script));
        auto* v = new Var();
        v->set("%hp", "3");
        script.variables.pushBack(v);
        takeTrace();
    }
    EXPECT_EQ(takeTrace(), "~r ~u ~move");
}

// The flag pauses the list without emptying it: the action is neither updated nor deleted while it
// is off, and goes on when it is set again.
TEST_F(ScriptRuntime, DisabledUpdateListIsNotStepped) {
    TestList list{new TestCommand("u", {1})};
    Script script;
    static_cast<TestCommand*>(list.records()[0])
        ->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); })
        ->onUpdate({true});
    script.runCommands(list.records(), list.count(), &script);
    takeTrace();
    script.updateListEnabled = false;
    script.stepUpdateList();
    EXPECT_EQ(takeTrace(), "");
    script.updateListEnabled = true;
    script.stepUpdateList();
    EXPECT_EQ(takeTrace(), "u.update");
}

}  // namespace
