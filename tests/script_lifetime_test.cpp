// Deleting scripts, actions, handler sets and variables while they run or are
// referred to. Under ASan a use after free here fails the test.
#include <gtest/gtest.h>

#include <string>

#include "script/runtime/action_lifetime.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/lifetime.h"
#include "support/script_writer.h"

namespace {

class ScriptLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        gTestTrace.clear();
        resetAllRegisters();
    }
    void TearDown() override {
        deleteRetired();
        EXPECT_EQ(gScriptDepth, -1);
        EXPECT_EQ(retiredCount(), 0);
        resetAllRegisters();
        gTestTrace.clear();
    }
};

// A command that deletes the script it runs on, as a Remove or a process
// reload does: the owner unlinks it and retires it.
TestCommand* killSelf(const char* name, std::vector<int> codes = {0}) {
    return (new TestCommand(name, std::move(codes)))->onExecute([](TestAction&, Script* self) { retire(self); });
}

TEST_F(ScriptLifetime, HandlerThatDeletesItsOwnScriptWhileRunAtOnce) {
    for (int answer : {0, 2, 3}) {
        SCOPED_TRACE(answer);
        auto* script = new Script();
        script->setHandlerSet(makeTestSet({{"onHit", {new TestCommand("a"), killSelf("kill", {answer}),
                                                     new TestCommand("after")}}}));
        WeakRef<Script> ref(script);
        EXPECT_EQ(script->fireEvent("onHit"), kRunDone);
        // The rest of the handler does not run on a deleted script.
        EXPECT_FALSE(ref);
        std::string expected = answer == 0 ? "a ~a kill ~kill" : "a ~a kill";
        EXPECT_EQ(takeTrace(), expected);
        deleteRetired();
        if (answer == 3) EXPECT_EQ(takeTrace(), "~kill ~after");
        else if (answer == 2) EXPECT_EQ(takeTrace(), "~kill");
        else EXPECT_EQ(takeTrace(), "");
    }
}

TEST_F(ScriptLifetime, HandlerThatDeletesItsOwnScriptFromTheRunningList) {
    auto* script = new Script();
    script->setHandlerSet(makeTestSet({{"onCreate", {new TestCommand("wait", {3, 0}), killSelf("kill"),
                                                    new TestCommand("after")}},
                                       {"other", {new TestCommand("queued")}}}));
    script->queueEvent("onCreate");
    script->queueEvent("other");
    script->stepRunningList();
    script->stepRunningList();
    EXPECT_EQ(takeTrace(), "wait wait ~wait kill ~kill");
    EXPECT_EQ(gScriptDepth, -1);
    deleteRetired();
    // The other group, queued and never reached, made no action.
    EXPECT_EQ(takeTrace(), "~after");
}

TEST_F(ScriptLifetime, UpdateThatDeletesItsOwnScript) {
    auto* script = new Script();
    auto* killer = new TestCommand("killer", {1});
    killer->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    killer->onUpdate({true}, [script](TestAction&) { retire(script); });
    auto* second = new TestCommand("second", {1});
    second->onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); })->onUpdate({true});
    script->setHandlerSet(makeTestSet({{"go", {killer, second}}}));
    script->fireEvent("go");
    takeTrace();
    script->stepUpdateList();
    EXPECT_EQ(takeTrace(), "killer.update");
    deleteRetired();
    EXPECT_EQ(takeTrace(), "~killer ~second");
}

TEST_F(ScriptLifetime, OtherObjectDeletedWhileTheActionWaits) {
    Script self;
    auto* target = new Script();
    std::vector<bool> sawOther;
    auto* waiter = new TestCommand("waiter", {3});
    waiter->onExecute([&](TestAction& a, Script*) { sawOther.push_back(a.other.get() != nullptr); });
    auto* set = makeTestSet({{"onTouch", {waiter}}});
    self.setHandlerSet(set);
    self.runGroup(set->findGroup("onTouch"), target);
    delete target;  // nothing of it is running: deleted at once
    self.stepRunningList();
    EXPECT_EQ(sawOther, (std::vector<bool>{true, false}));
    self.clearRunningList();
}

TEST_F(ScriptLifetime, LaterCommandsOfAListSeeNoOtherOnceItIsDeleted) {
    Script self;
    auto* target = new Script();
    std::vector<bool> sawOther;
    auto probe = [&](const char* name) {
        return (new TestCommand(name))->onExecute([&](TestAction& a, Script*) {
            sawOther.push_back(a.other.get() != nullptr);
        });
    };
    auto* remover = (new TestCommand("remover"))->onExecute([](TestAction& a, Script*) { delete a.other.get(); });
    auto* set = makeTestSet({{"h", {probe("before"), remover, new TestCommand("blocker", {3, 0}), probe("after")}}});
    self.setHandlerSet(set);
    // The tail behind the blocker is created after the other object is gone.
    self.runGroup(set->findGroup("h"), target);
    self.stepRunningList();
    EXPECT_EQ(sawOther, (std::vector<bool>{true, false}));
}

TEST_F(ScriptLifetime, HandlerSetReplacedWhileItsActionsWait) {
    Script script;
    script.setHandlerSet(makeTestSet({{"onInit", {new TestCommand("wait", {3, 3, 0}), new TestCommand("tail")}}}));
    script.fireEvent("onInit");
    // A reload gives the script a new set; the old one is released while its
    // commands still wait in the running list.
    script.setHandlerSet(makeTestSet({{"onInit", {new TestCommand("fresh")}}}));
    script.stepRunningList();
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "wait wait wait ~wait tail ~tail");
}

TEST_F(ScriptLifetime, ContactHandlerOutlivesTheTouchedObjectsSet) {
    // The acting object runs a group of the touched object's set.
    Script acting;
    auto* touched = new Script();
    touched->setHandlerSet(makeTestSet({{"onHitActor", {new TestCommand("hold", {3, 0}), new TestCommand("rest")}}}));
    acting.runGroup(touched->handlerSet->findGroupConcat("onHit", "Actor"), touched);
    delete touched;
    acting.stepRunningList();
    EXPECT_EQ(takeTrace(), "hold hold ~hold rest ~rest");
}

TEST_F(ScriptLifetime, NestedBodyRecordsAreHeldByTheRunningAction) {
    // A command that runs a nested list (like IfVar) whose tail blocks: the
    // tail's records live in the group of the command, which goes away.
    Script script;
    auto* body = new TestList{new TestCommand("bodyWait", {3, 0}), new TestCommand("bodyTail")};
    auto* ifLike = (new TestCommand("if"))->onExecute([body](TestAction&, Script* self) {
        self->runCommands(body->records(), body->count(), self);
    });
    // The body belongs to the group here; the test list stands for the
    // records nested in the command's own record.
    struct BodyOwner : TestCommand {
        BodyOwner(TestList* list) : TestCommand("owner"), list(list) {}
        ~BodyOwner() override { delete list; }
        ActionData* clone() const override { return nullptr; }
        TestList* list;
    };
    script.setHandlerSet(makeTestSet({{"onInit", {ifLike, new BodyOwner(body)}}}));
    script.fireEvent("onInit");
    script.setHandlerSet(nullptr);
    script.stepRunningList();
    EXPECT_EQ(takeTrace(), "if bodyWait ~if owner ~owner bodyWait ~bodyWait bodyTail ~bodyTail");
}

TEST_F(ScriptLifetime, ProcessRemovedByItsOwnHandler) {
    Script game;
    auto* level = new Script();
    auto* closer = (new TestCommand("close"))->onExecute([&game](TestAction&, Script*) {
        game.removeFromUpdateList(game.updatingNow);
    });
    level->setHandlerSet(makeTestSet({{"onTick", {closer}}}));
    TestCommand process("process", {1});
    process.onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    process.onUpdate({true}, [level](TestAction&) { level->fireEvent("onTick"); });
    TestCommand other("other", {1});
    other.onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); });
    other.onUpdate({true});
    TestList start{static_cast<TestCommand*>(process.clone()), static_cast<TestCommand*>(other.clone())};
    game.runCommands(start.records(), start.count(), &game);
    takeTrace();
    game.stepUpdateList();
    // The process goes as soon as its own update returns; the next one runs.
    EXPECT_EQ(takeTrace(), "process.update close ~close ~process other.update");
    EXPECT_EQ(game.updateList.count, 1);
    game.clearUpdateList();
    delete level;
}

TEST_F(ScriptLifetime, LevelReloadedByItsOwnHandler) {
    Script* level = new Script();
    WeakRef<Script> current(level);
    auto* reload = (new TestCommand("reload"))->onExecute([&current](TestAction&, Script* self) {
        retire(self);
        current = new Script();
    });
    level->setHandlerSet(makeTestSet({{"onTick", {reload, new TestCommand("notRun")}}}));
    level->fireEvent("onTick");
    EXPECT_EQ(takeTrace(), "reload ~reload");
    // Later in the same step nothing more runs on the deleted level.
    EXPECT_EQ(level->fireEvent("onTick"), kRunDone);
    EXPECT_EQ(takeTrace(), "");
    ASSERT_TRUE(current);
    EXPECT_NE(current.get(), level);
    delete current.get();
}

TEST_F(ScriptLifetime, ActionRemovedFromTheUpdateListWhileNotRunningIsDeletedAtOnce) {
    Script script;
    TestCommand behaviour("b", {1});
    behaviour.onExecute([](TestAction& a, Script* self) { self->addToUpdateList(&a); })->onUpdate({true});
    TestList list{static_cast<TestCommand*>(behaviour.clone())};
    script.runCommands(list.records(), list.count(), &script);
    takeTrace();
    script.removeFromUpdateList(script.updateList.first->value);
    EXPECT_EQ(takeTrace(), "~b");
    EXPECT_EQ(retiredCount(), 0);
}

TEST_F(ScriptLifetime, ReferencesToDeletedVariablesReadAsEmpty) {
    Script self;
    auto* hp = new Var();
    hp->set("%hp", "5");
    createScopedVar(hp, &self);
    Var* child = hp->addChild("item", "sword");
    setVarRef(0, hp);
    setVarRef(1, child);
    WeakRef<Var> waitedOn(hp);
    EXPECT_STREQ(resolveValue("V0", &self, &self), "5");
    EXPECT_STREQ(resolveValue("V1", &self, &self), "sword");

    deleteScopedVar(resolveVar("%hp", &self, &self), &self);
    EXPECT_EQ(self.variables.count, 0);
    EXPECT_EQ(varRef(0), nullptr);
    EXPECT_EQ(varRef(1), nullptr);  // a child dies with its parent
    EXPECT_FALSE(waitedOn);
    EXPECT_STREQ(resolveValue("V0", &self, &self), "-1");
    EXPECT_STREQ(resolveValue("V1", &self, &self), "-1");
    // Until the step ends the memory is still there for pointers taken earlier.
    EXPECT_STREQ(hp->value, "5");
    deleteRetired();
    EXPECT_EQ(varRef(0), nullptr);
}

TEST_F(ScriptLifetime, RemovedChildrenAreRetired) {
    Var parent;
    parent.set("$inv", "");
    Var* a = parent.addChild("a", "1");
    Var* b = parent.addChild("b", "2");
    parent.addChild("c", "3");
    setVarRef(2, b);
    parent.removeChild("a");
    parent.removeChildByValue("2");
    EXPECT_EQ(varRef(2), nullptr);
    EXPECT_STREQ(a->name, "a");  // still readable within the step
    parent.clearChildren();
    EXPECT_EQ(parent.children.count, 0);
    EXPECT_EQ(retiredCount(), 3);
}

TEST_F(ScriptLifetime, VariablesOfADeletedScriptReadAsEmptyThroughReferences) {
    auto* object = new Script();
    auto* v = new Var();
    v->set("%n", "7");
    createScopedVar(v, object);
    setVarRef(3, v);
    delete object;
    EXPECT_EQ(varRef(3), nullptr);
}

}  // namespace
