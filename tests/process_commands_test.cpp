// Processes: Process builds a level or a screen at once and joins the game's
// update list; SetProcess activates, pauses, reloads, closes, reloads under
// another name and reorders; a handler that reloads or closes its own
// process finishes its step before anything of it is freed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "ui/commands/process.h"
#include "ui/gui.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

using cmd::process;
using cmd::setProcess;
using cmd::logGroup;
using cmd::traced;

// The groups go through a file and back, so the handlers under test are parsed by the same
// ScriptData constructor that takes any stream. Each call overwrites handlers.bin. The stream is
// closed on return, and the caller receives a new ScriptData to hand on.
ScriptData* handlerSetOf(const std::vector<GroupSpec>& groups) {
    writeFileBytes("handlers.bin", handlerBytes(groups));
    std::unique_ptr<FileStream> stream(openStream("handlers.bin", "rb"));
    return new ScriptData(*stream);
}

// An update-list entry that runs body on its first update only and stays.
void addUpdateHook(Script* script, std::function<void()> body) {
    // The records live until the program ends, so a command outlasts every action created from it,
    // including an action whose script is freed in the middle of a test.
    static std::vector<std::unique_ptr<TestCommand>> records;
    auto* record = new TestCommand("hook", {1});
    // The flag is held by shared pointer because std::function copies its callable: with a plain
    // captured bool, each copy of the lambda would have its own idea of whether the body had run.
    auto done = std::make_shared<bool>(false);
    record->onUpdate({true}, [body, done](TestAction&) {
        // The flag is set before the body is called, so a body that leads back into this update
        // cannot run twice. Nothing is touched after the body, which may have retired the script
        // that the hook sits on.
        if (*done) return;
        *done = true;
        body();
    });
    records.emplace_back(record);
    script->addToUpdateList(record->createAction(script));
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        // The global points at a fixture member, so TearDown has to clear it before the fixture
        // goes away.
        gGame = &game;
        game.startClock();
        game.frameDelta = 0.02f;
        resetAllRegisters();
        gTestTrace.clear();

        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(16, 16), imagew::frameTable(1, imagew::gridFrames(16, 16, 16, 16)))}};
        // One static 16 x 16 view per box means one draw per box, which is where the draw count of
        // 2 for level A comes from.
        ObjectTypeSpec box;
        imagew::ObjectViewBase view;
        view.w = view.h = 16;
        box.views = {imagew::objectStaticView(view, 0)};
        // Both handlers log after their setProcess command. That entry shows whether the handler
        // ran on once its own process had been told to reload (2) or close (3).
        box.handlers = {logGroup("onInit", "box.init;"),
                        {"reload", 0, {setProcess("main", 2), cmd::logText("after;")}},
                        {"close", 0, {setProcess("main", 3), cmd::logText("closing;")}}};
        w.objects = {ContentSlot(objectTypeRecord(box))};
        // Two boxes in A, with ids 0 and 1, give two "box.init;" entries per build of that level.
        // B has no objects, so its build logs "B.init;" alone.
        PlacedObjectSpec first, second;
        second.id = 1;
        second.x = 40;
        LevelSpec a;
        a.handlers = traced("A");
        a.layers = {itemLayer("Items", 100, 100, {first, second})};
        LevelSpec b;
        b.handlers = traced("B");
        w.levels = {{"A.mv", levelBody(a)}, {"B.mv", levelBody(b)}};
        std::vector<GroupSpec> menu = traced("menu");
        // This has the same shape as the box's "reload", but it runs on the process's own script
        // instead of on an object inside it. Here "after;" is expected to be missing from the log.
        menu.push_back({"reloadMe", 0, {setProcess("menu", 2), cmd::logText("after;")}});
        w.guis = {{"Menu.mv", plainScreen(menu)}};
        completeForLevels(w);
        w.write();
        // The session opens what was just written, so it has to come after the write and before
        // the first use of gData.
        session = std::make_unique<ContentSession>();
        gData->images.at(0)->load();
    }
    void TearDown() override {
        // The processes and their levels go first, while the session's content is still there,
        // then whatever they retired is freed, and the session closes last.
        game.clearAllActions();
        deleteRetired();
        session.reset();
        gGame = nullptr;
        gTestTrace.clear();
    }

    // Runs commands on the game now, as a game handler would.
    void run(const std::vector<CommandSpec>& commands) {
        // Each call replaces the game's handler set with a single "go" group. The commands run
        // before fireEvent returns, so a test can check their effect without a frame.
        game.setHandlerSet(handlerSetOf({{"go", 0, commands}}));
        game.fireEvent("go");
    }
    // One game step without the devices: running list, update list (the
    // processes), then what was retired is freed.
    void frame() {
        // Freeing comes after both lists have been stepped, so a script retired during the step
        // stays valid for the code still running on it.
        game.stepRunningList();
        game.stepUpdateList();
        deleteRetired();
    }
    int drawsOfOneRender() {
        // Draws left over from earlier are thrown away first, so the count covers this one pass
        // over the list.
        rendertest::takeDraws();
        for (PtrListNode<Action>* n = game.updateList.first; n; n = n->next) n->value->render();
        return static_cast<int>(rendertest::takeDraws().size());
    }
    std::vector<std::string> processOrder() {
        std::vector<std::string> names;
        // The cast relies on the game's update list holding nothing but processes here;
        // addUpdateHook puts its entries on levels, objects and screens instead.
        for (PtrListNode<Action>* n = game.updateList.first; n; n = n->next)
            names.push_back(static_cast<ActionProcess*>(n->value)->name);
        return names;
    }

    // Members are destroyed in reverse order, so the temporary directory goes last, after the
    // session and the game.
    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
};

TEST_F(ProcessTest, ProcessBuildsItsLevelAtOnceAndStartsInactive) {
    // The name is passed as a variable, so loadArgument must hold the resolved "A.mv" and not
    // "$next".
    auto* var = new Var();
    var->set("$next", "A.mv");
    createScopedVar(var, &game);
    run({process(0, "$next", "main"), cmd::logText("then;")});
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;then;");
    ASSERT_EQ(game.updateList.count, 1);
    ActionProcess* p = findProcessByName("main");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 47);
    EXPECT_STREQ(p->loadArgument, "A.mv");
    EXPECT_FALSE(p->active);
    EXPECT_FALSE(p->paused);
    EXPECT_EQ(p->script, gLevel);
    // The process already owns its level, but getScript keeps it hidden until the process is
    // active. Code that needs the level regardless reads the script field.
    EXPECT_EQ(p->getScript(), nullptr);
    EXPECT_EQ(findTopActiveProcess(), nullptr);
    // An inactive process is neither updated nor drawn: "onCreate" stays queued, and "A.create;"
    // appears in the log after activation.
    frame();
    EXPECT_EQ(drawsOfOneRender(), 0);
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;then;");

    // Only the exact text "true" activates.
    for (const char* value : {"True", "1", "yes"}) {
        run({setProcess("main", 0, value)});
        EXPECT_FALSE(p->active) << value;
    }
    // A name that matches no process is passed over without disturbing the commands around it.
    run({setProcess("main", 0, "true"), setProcess("nobody", 0, "true")});
    EXPECT_TRUE(p->active);
    EXPECT_EQ(p->getScript(), p->script);
    EXPECT_EQ(findTopActiveProcess(), p);
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;then;A.create;");
    EXPECT_EQ(drawsOfOneRender(), 2);
}

TEST_F(ProcessTest, APausedProcessIsDrawnButStandsStill) {
    run({process(0, "A.mv", "main"), setProcess("main", 0, "true")});
    ActionProcess* p = findProcessByName("main");
    auto* level = static_cast<Level*>(p->script);
    frame();
    // A second "onCreate" is queued as a probe: it stays undelivered through the two paused frames
    // and is logged in the first frame after the pause ends.
    level->queueEvent("onCreate");
    run({setProcess("main", 1, "true")});
    frame();
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;");
    EXPECT_EQ(drawsOfOneRender(), 2);
    EXPECT_EQ(findTopActiveProcess(), nullptr);
    run({setProcess("main", 1, "false")});
    EXPECT_FALSE(p->paused);
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;A.create;");
}

TEST_F(ProcessTest, TheFirstOfTwoSameNamesIsTheOneFound) {
    run({process(0, "A.mv", "dup"), process(0, "B.mv", "dup"), setProcess("dup", 0, "true")});
    ASSERT_EQ(game.updateList.count, 2);
    auto* first = static_cast<ActionProcess*>(game.updateList.first->value);
    auto* second = static_cast<ActionProcess*>(game.updateList.last->value);
    EXPECT_TRUE(first->active);
    EXPECT_FALSE(second->active);
    EXPECT_STREQ(second->loadArgument, "B.mv");
    // The newer level is the current one.
    EXPECT_EQ(gLevel, second->script);
}

TEST_F(ProcessTest, CloseTakesEffectAtTheNextStepAndTheNameIsStillFoundUntilThen) {
    // The process is made active after the close request on purpose. An update would then log
    // "A.create;", so its absence below shows that the process was deleted before being updated.
    run({process(0, "A.mv", "main"), setProcess("main", 3), setProcess("main", 0, "true")});
    ActionProcess* p = findProcessByName("main");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->active);
    EXPECT_TRUE(p->closeRequested);
    EXPECT_NE(gLevel, nullptr);
    frame();
    // Deleted without being updated; onEnd ran and gLevel is empty.
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.end;");
    EXPECT_EQ(game.updateList.count, 0);
    EXPECT_EQ(findProcessByName("main"), nullptr);
    EXPECT_EQ(gLevel, nullptr);
}

TEST_F(ProcessTest, MovingToTheEndReordersUpdatesAndDrawing) {
    run({process(0, "B.mv", "p1"), process(0, "B.mv", "p2"), process(0, "B.mv", "p3")});
    // p3 is already last, so the move changes nothing.
    run({setProcess("p3", 5)});
    EXPECT_EQ(processOrder(), (std::vector<std::string>{"p1", "p2", "p3"}));
    run({setProcess("p1", 5)});
    EXPECT_EQ(processOrder(), (std::vector<std::string>{"p2", "p3", "p1"}));
    // p2 stays inactive, so the top process is chosen between p3 and p1, and p3 is expected
    // although p1 was moved behind it.
    run({setProcess("p3", 9, "true"), setProcess("p3", 0, "true"), setProcess("p1", 0, "true")});
    EXPECT_EQ(findTopActiveProcess(), findProcessByName("p3"));
}

TEST_F(ProcessTest, ReloadAndLoadOtherRebuildAtOnceEndingTheOldLevelFirst) {
    run({process(0, "A.mv", "main"), setProcess("main", 0, "true")});
    ActionProcess* p = findProcessByName("main");
    frame();
    Script* old = p->script;
    // The weak reference tells when the old level is really freed: the reload ends it at once, but
    // the memory goes with deleteRetired.
    WeakRef<Script> oldRef(old);
    run({setProcess("main", 2)});
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;A.end;A.init;box.init;box.init;");
    EXPECT_NE(p->script, nullptr);
    EXPECT_EQ(gLevel, p->script);
    EXPECT_TRUE(p->active);
    // Called directly instead of through frame(), so the old level can be seen to go before the
    // new one has had an update.
    deleteRetired();
    EXPECT_FALSE(oldRef);
    // "onCreate" was queued again.
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;A.end;A.init;box.init;box.init;A.create;");

    // Under another name, resolved; later reloads keep the new name.
    auto* var = new Var();
    var->set("$other", "B.mv");
    createScopedVar(var, &game);
    run({setProcess("main", 4, "$other")});
    EXPECT_STREQ(p->loadArgument, "B.mv");
    // The B level built by the previous command is replaced before any frame, so its "onCreate" is
    // never delivered. The log therefore shows two "B.init;" but a single "B.create;".
    run({setProcess("main", 2)});
    frame();
    EXPECT_EQ(scriptLog(),
              "A.init;box.init;box.init;A.create;A.end;A.init;box.init;box.init;A.create;"
              "A.end;B.init;B.end;B.init;B.create;");
}

TEST_F(ProcessTest, AnObjectHandlerThatReloadsItsOwnProcessFinishesItsStep) {
    run({process(0, "A.mv", "main"), setProcess("main", 0, "true")});
    ActionProcess* p = findProcessByName("main");
    auto* level = static_cast<Level*>(p->script);
    Item* first = level->findObject(0);
    Item* second = level->findObject(1);
    WeakRef<Script> levelRef(level), firstRef(first);
    bool secondUpdated = false;
    // The hook fires the handler from inside the object's own update, so the reload happens while
    // the old level is still walking its objects.
    addUpdateHook(first, [first] { first->fireEvent("reload"); });
    addUpdateHook(second, [&] { secondUpdated = true; });
    frame();
    // The old level ended before the new one began; the handler ran on to its
    // end; the old level's walk stopped at the object that reloaded.
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;A.end;A.init;box.init;box.init;after;");
    EXPECT_FALSE(secondUpdated);
    EXPECT_FALSE(levelRef);
    EXPECT_FALSE(firstRef);
    ASSERT_NE(p->script, nullptr);
    EXPECT_EQ(gLevel, p->script);
    // The level built during the previous step was not updated in that step, so its "A.create;"
    // arrives here.
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;A.end;A.init;box.init;box.init;after;A.create;");
}

TEST_F(ProcessTest, AnObjectHandlerThatClosesItsOwnProcessEndsItAtTheNextStep) {
    run({process(0, "A.mv", "main"), setProcess("main", 0, "true")});
    ActionProcess* p = findProcessByName("main");
    Item* first = static_cast<Level*>(p->script)->findObject(0);
    addUpdateHook(first, [first] { first->fireEvent("close"); });
    // Closing merely marks the process, so the handler logs "closing;" and the process is still
    // listed after this frame. The next step ends the level and removes it.
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;closing;");
    EXPECT_EQ(game.updateList.count, 1);
    frame();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;A.create;closing;A.end;");
    EXPECT_EQ(game.updateList.count, 0);
}

TEST_F(ProcessTest, AScreenProcessReloadedFromItsOwnHandler) {
    run({process(1, "Menu.mv", "menu"), setProcess("menu", 0, "true")});
    ActionProcess* p = findProcessByName("menu");
    auto* screen = dynamic_cast<Gui*>(p->script);
    ASSERT_NE(screen, nullptr);
    // A screen process does not set gLevel.
    EXPECT_EQ(gLevel, nullptr);
    WeakRef<Script> screenRef(screen);
    addUpdateHook(screen, [screen] { screen->fireEvent("reloadMe"); });
    frame();
    // A handler on the screen itself stops with it (nothing of it is freed before the step ends).
    EXPECT_EQ(scriptLog(), "menu.init;menu.create;menu.init;");
    EXPECT_FALSE(screenRef);
    EXPECT_NE(dynamic_cast<Gui*>(p->script), nullptr);
    frame();
    EXPECT_EQ(scriptLog(), "menu.init;menu.create;menu.init;menu.create;");
}

TEST_F(ProcessTest, AnUnknownProcessTypeHoldsNothing) {
    // Type 5 is neither level (0) nor screen (1). The process is still listed and found by name,
    // so updating, drawing and reloading must all cope with a null script.
    run({process(5, "A.mv", "odd"), setProcess("odd", 0, "true")});
    ActionProcess* p = findProcessByName("odd");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->script, nullptr);
    EXPECT_EQ(scriptLog(), "");
    frame();
    EXPECT_EQ(drawsOfOneRender(), 0);
    run({setProcess("odd", 2)});
    EXPECT_EQ(p->script, nullptr);
}

TEST_F(ProcessTest, ClearingTheGamesListDeletesEachProcessWithItsLevel) {
    run({process(0, "A.mv", "main"), process(1, "Menu.mv", "menu")});
    // Clearing ends the level at once, without a frame and although the process was never active.
    // The screen adds no end entry to the log, just as when it is reloaded.
    game.clearUpdateList();
    EXPECT_EQ(scriptLog(), "A.init;box.init;box.init;menu.init;A.end;");
    EXPECT_EQ(gLevel, nullptr);
}

}  // namespace
