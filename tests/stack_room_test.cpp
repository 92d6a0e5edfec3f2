// Content that nests through GUI loads and clones stops at the stack's
// reserve as well as at the count of running lists: each screen load or
// clone walks a widget tree 256 deep before its innermost widget's "onInit"
// starts the next one, and command bodies nest inside handlers. What would
// pass the reserve is refused with one Console.txt line and the game goes
// on, on a thread with a 1 MB stack as on the default one.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/commands/command_record.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "services/core/lifetime.h"
#include "services/core/stack_room.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/level_fixture.h"
#include "support/painted_stack.h"
#include "support/world_writer.h"
#include "ui/commands/process.h"
#include "ui/gui.h"
#include "ui/gui_panel.h"
#include "world/level.h"
#include "world/object.h"

namespace {

CommandSpec setOwnGui(const std::string& object, const std::string& process, int32_t widget) {
    return cmd::make(115, {cmd::text(object), cmd::num(20), cmd::list({process, std::to_string(widget), "0", "0"})});
}

// Widgets nested kMaxGuiNesting deep with the root counted, ids from 0 at
// the root; the innermost is a plain widget with that "onInit".
GuiWidgetSpec deepTree(int32_t type, const std::vector<CommandSpec>& innermostInit) {
    GuiWidgetSpec inner = guiPlainSpec(kMaxGuiNesting - 1, 0, 0, 1, 1, 0);
    inner.handlers = handlerSetBytes({{"onInit", 0, innermostInit}});
    for (int32_t id = kMaxGuiNesting - 2; id >= 0; --id) {
        GuiWidgetSpec outer = guiPanelSpec(id, {inner});
        outer.type = type;
        if (type == kGuiWindow) outer.tail = guiWindowTail(0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0);
        inner = outer;
    }
    return inner;
}

// The innermost widget's "onInit" logs and then, inside `bodies` loops run
// once, does what nests again.
std::vector<CommandSpec> nestAgain(CommandSpec again, int bodies) {
    std::vector<CommandSpec> inner = {std::move(again)};
    for (int i = 0; i < bodies; ++i) inner = {cmd::forLoop({"1"}, inner)};
    inner.insert(inner.begin(), cmd::logText("i;"));
    return inner;
}

enum class Path { ScreenOfWindows, ScreenOfPanels, LevelInterface, OwnGuiClone };

struct NestCase {
    const char* name;
    Path path;
    int bodies;        // loops around the command that nests again
    size_t stackSize;  // 0: the test's own thread
};

// Names the case in the test's output instead of dumping its bytes.
void PrintTo(const NestCase& c, std::ostream* out) { *out << c.name; }

class StackRoomTest : public LevelFixture {
protected:
    StackRoomTest() : LevelFixture(0.02f) {}

    void TearDown() override {
        game.clearAllActions();
        deleteRetired();
        LevelFixture::TearDown();
    }

    // The content of the path, loaded, and the commands that start it.
    void startContent(Path path, int bodies) {
        ContentWriter w;
        ObjectTypeSpec box;
        box.typeName = "Box";
        w.objects = {ContentSlot(objectTypeRecord(box))};
        LevelSpec spec;
        spec.layers = {itemLayer("Items", 800, 600, {placed(0, 0, 10, 20)})};
        w.levels = {{"L.mv", levelBody(spec)}};
        switch (path) {
        case Path::ScreenOfWindows:
        case Path::ScreenOfPanels: {
            const int32_t type = path == Path::ScreenOfWindows ? kGuiWindow : kGuiPanel;
            w.guis = {{"Deep.mv", guiScreen(noHandlers(), kMaxGuiNesting,
                                            deepTree(type, nestAgain(cmd::process(1, "Deep.mv", "deep"), bodies)))}};
            start = {cmd::process(1, "Deep.mv", "deep")};
            break;
        }
        case Path::LevelInterface:
            w.guis = {{"Interface.mv",
                       guiScreen(noHandlers(), kMaxGuiNesting,
                                 deepTree(kGuiWindow, nestAgain(cmd::process(0, "L.mv", "level"), bodies)))}};
            start = {cmd::process(0, "L.mv", "level")};
            break;
        case Path::OwnGuiClone:
            // Widget 1, below the root, is the template; each clone's innermost
            // widget gives the object a fresh clone of it.
            w.guis = {{"Hud.mv", guiScreen(noHandlers(), kMaxGuiNesting,
                                           deepTree(kGuiPanel, nestAgain(setOwnGui("0", "hud", 1), bodies)))}};
            start = {cmd::process(1, "Hud.mv", "hud"), setOwnGui("0", "hud", 1)};
            break;
        }
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        // A level would load the deep interface at once.
        if (path != Path::LevelInterface) {
            level = std::make_unique<Level>();
            level->load("L.mv");
        }
        takeScriptLog();
    }

    // The lines of Console.txt that tell of a refusal for nesting.
    std::vector<std::string> refusedLines() const {
        std::vector<std::string> found;
        for (const std::string& line : consoleLines(dir.dataHome() + "/MarvenneTest"))
            if (line.find("nested too deeply") != std::string::npos) found.push_back(line);
        return found;
    }

    // Every process holds its script: the loads and clones all finished.
    int finishedProcesses() const {
        int count = 0;
        for (PtrListNode<Action>* n = game.updateList.first; n; n = n->next) {
            auto* process = dynamic_cast<ActionProcess*>(n->value);
            EXPECT_TRUE(process && process->script);
            ++count;
        }
        return count;
    }

    std::vector<CommandSpec> start;
};

class NestingPathTest : public StackRoomTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(NestingPathTest, TheHandlerPastTheReserveIsRefusedAndTheGameGoesOn) {
    const NestCase& c = GetParam();
    startContent(c.path, c.bodies);
    std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, start}, {"after", 0, {cmd::logText("after;")}}}));
    auto run = [&] { game.runGroup(set->findGroup("go"), &game); };
    if (c.stackSize > 0)
        RecordProperty("stack_used", std::to_string(runOnPaintedStack(c.stackSize, run)));
    else
        run();

    // Each load or clone logged once before its innermost "onInit" started
    // the next; one handler was refused, and the lists it ran in unwound.
    const std::string log = takeScriptLog();
    EXPECT_GE(log.size(), 4u) << "nested at least once";
    EXPECT_EQ(log.find_first_not_of("i;"), std::string::npos);
    const std::vector<std::string> refused = refusedLines();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("[onInit] not run: handlers nested too deeply"), std::string::npos) << refused[0];
    EXPECT_EQ(gScriptDepth, -1);
    const int processes = finishedProcesses();
    if (c.path != Path::OwnGuiClone) EXPECT_EQ(static_cast<size_t>(processes - 1) * 2, log.size());

    game.runGroup(set->findGroup("after"), &game);
    EXPECT_EQ(takeScriptLog(), "after;");
}

constexpr size_t kSmallStack = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Paths, NestingPathTest,
    ::testing::Values(NestCase{"WindowsOnASmallStack", Path::ScreenOfWindows, 0, kSmallStack},
                      NestCase{"WindowsOnTheDefaultStack", Path::ScreenOfWindows, 0, 0},
                      NestCase{"WindowsInsideLoopsOnASmallStack", Path::ScreenOfWindows, 40, kSmallStack},
                      NestCase{"PanelsOnASmallStack", Path::ScreenOfPanels, 0, kSmallStack},
                      NestCase{"PanelsOnTheDefaultStack", Path::ScreenOfPanels, 0, 0},
                      NestCase{"LevelInterfacesOnASmallStack", Path::LevelInterface, 0, kSmallStack},
                      NestCase{"ClonesOnASmallStack", Path::OwnGuiClone, 0, kSmallStack},
                      NestCase{"ClonesOnTheDefaultStack", Path::OwnGuiClone, 0, 0}),
    [](const ::testing::TestParamInfo<NestCase>& info) { return std::string(info.param.name); });

TEST_F(StackRoomTest, CommandBodiesStopAtTheReserveToo) {
    // A handler entered just above the reserve, its screen load inside
    // loops nested almost to the records' bound: the loops alone take more
    // than the reserve holds.
    startContent(Path::ScreenOfWindows, 0);
    std::vector<CommandSpec> deep = start;
    for (int i = 0; i < kMaxCommandNesting - 6; ++i) deep = {cmd::forLoop({"1"}, deep)};
    std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, deep}, {"after", 0, {cmd::logText("after;")}}}));
    for (size_t above : {size_t{512}, size_t{4096}, size_t{32768}}) {
        SCOPED_TRACE(above);
        const size_t before = refusedLines().size();
        runOnPaintedStack(
            kSmallStack, [&] { game.runGroup(set->findGroup("go"), &game); }, kStackReserve + above);
        const std::vector<std::string> refused = refusedLines();
        ASSERT_EQ(refused.size(), before + 1);
        EXPECT_EQ(refused.back(), "Commands in handler [go] not run: handlers nested too deeply");
        EXPECT_EQ(gScriptDepth, -1);
        EXPECT_EQ(takeScriptLog(), "");
        game.runGroup(set->findGroup("after"), &game);
        EXPECT_EQ(takeScriptLog(), "after;");
    }
}

}  // namespace
