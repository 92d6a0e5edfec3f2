// Nesting that content can drive without end stops at a fixed bound instead
// of running the stack out: a fired object whose "onCreate" fires the next
// one (each first step runs inside the one before), a handler that starts
// itself twice, and chains of attached objects, which every move carries
// along link by link. Past the bound the frame still ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "services/core/lifetime.h"
#include "services/core/stack_room.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/level_fixture.h"
#include "support/painted_stack.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/item.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

CommandSpec fire(const std::string& source, int32_t type) {
    return cmd::make(107, {cmd::text(source), cmd::text(source), cmd::num(type), cmd::num(1), cmd::num(0),
                           cmd::num(0), cmd::num(0)});
}

// The lines of Console.txt that tell of a refusal for nesting.
std::vector<std::string> refusedLinesIn(const TempDir& dir) {
    std::vector<std::string> found;
    for (const std::string& line : consoleLines(dir.dataHome() + "/MarvenneTest"))
        if (line.find("nested too deeply") != std::string::npos) found.push_back(line);
    return found;
}

class FiredChainTest : public LevelFixture {
protected:
    FiredChainTest() : LevelFixture(0.02f) {}
    void SetUp() override {
        LevelFixture::SetUp();
        ContentWriter w;
        ObjectTypeSpec box;
        box.typeName = "Box";
        // Each shot fires the next as soon as it is created.
        ObjectTypeSpec shot;
        shot.typeName = "Shot";
        shot.handlers = {{"onCreate", 0, {cmd::logText("s;"), fire("t", 1)}}};
        w.objects = {ContentSlot(objectTypeRecord(box)), ContentSlot(objectTypeRecord(shot))};
        LevelSpec spec;
        spec.layers = {itemLayer("Items", 800, 600, {placed(0, 0, 10, 20)})};
        w.levels = {{"L.mv", levelBody(spec)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level = std::make_unique<Level>();
        level->load("L.mv");
        takeScriptLog();
    }
    int32_t objectCount() const {
        return static_cast<LayerItem*>(level->findLayer("Items"))->items.count;
    }
    std::vector<std::string> refusedLines() const { return refusedLinesIn(dir); }
};

TEST_F(FiredChainTest, EachFirstStepRunsInsideTheOneBeforeUpToTheBound) {
    std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, {fire("t", 1)}}}));
    Object* box = dynamic_cast<Object*>(level->findObject(0));
    ASSERT_NE(box, nullptr);
    box->runGroup(set->findGroup("go"), box);
    // "go" and every shot's first step take one level each; the step of the
    // shot fired at the last level is refused.
    std::string expected;
    for (int i = 1; i < kMaxRunNesting; ++i) expected += "s;";
    EXPECT_EQ(takeScriptLog(), expected);
    EXPECT_EQ(objectCount(), 1 + kMaxRunNesting);
    ASSERT_EQ(refusedLines().size(), 1u);
    EXPECT_EQ(refusedLines()[0].find("Running list of ["), 0u);
    EXPECT_EQ(gScriptDepth, -1);

    // The last shot's "onCreate" waited: it runs at the shot's own update,
    // in the layer's walk, and starts the next chain there.
    Object* last = nullptr;
    for (PtrListNode<Item>* n = static_cast<LayerItem*>(level->findLayer("Items"))->items.first; n; n = n->next)
        if (n->value->runningList.count > 0) last = dynamic_cast<Object*>(n->value);
    ASSERT_NE(last, nullptr);
    last->update();
    EXPECT_EQ(takeScriptLog().substr(0, 4), "s;s;");
}

TEST_F(FiredChainTest, AChainFromTheLayersWalkWaitsForTheNextFrameAtTheBound) {
    std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, {fire("t", 1)}}}));
    Object* box = dynamic_cast<Object*>(level->findObject(0));
    ASSERT_NE(box, nullptr);
    box->queueGroup(set->findGroup("go"));
    Layer* items = level->findLayer("Items");
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        items->update();
        // Each frame the shot that waited (none at first) and the chain it
        // fires up to the bound; the last one waits again.
        EXPECT_EQ(objectCount(), 1 + kMaxRunNesting * frame);
        std::string expected;
        for (int i = frame == 1 ? 1 : 0; i < kMaxRunNesting; ++i) expected += "s;";
        EXPECT_EQ(takeScriptLog(), expected);
        EXPECT_EQ(refusedLines().size(), static_cast<size_t>(frame));
        EXPECT_EQ(gScriptDepth, -1);
    }
}

TEST_F(FiredChainTest, TheChainHoldsOnASmallStack) {
    std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, {fire("t", 1)}}}));
    Object* box = dynamic_cast<Object*>(level->findObject(0));
    ASSERT_NE(box, nullptr);
    RecordProperty("stack_used", std::to_string(runOnPaintedStack(1024 * 1024, [&] {
                       box->runGroup(set->findGroup("go"), box);
                   })));
    EXPECT_GT(objectCount(), 2);
    EXPECT_EQ(refusedLines().size(), 1u);
    EXPECT_EQ(gScriptDepth, -1);
}

CommandSpec logos(const std::string& end) {
    return cmd::make(63, {cmd::num(250), cmd::num(500), cmd::text("Empty"), cmd::text("logo"), cmd::flag(false),
                          cmd::text(end)});
}

// A widget whose handlers start themselves twice: through the end event of
// logos that find no picture, and through Execute.
class SelfStartingTest : public LevelFixture {
protected:
    SelfStartingTest() : LevelFixture(0.02f) {}
    void SetUp() override {
        LevelFixture::SetUp();
        imagew::ViewBase base;
        base.w = base.h = 10;
        GuiWidgetSpec image = guiPlainSpec(1, 0, 0, 80, 60, 0);
        image.type = kGuiImage;
        image.tail = guiImageTail({imagew::guiStaticView(base, 0, 0)}, 0);
        image.handlers =
            handlerSetBytes({{"viaLogos", 0, {logos("again")}},
                             {"again", 0, {cmd::logText("d;"), logos("again"), logos("again")}},
                             {"viaExecute", 0,
                              {cmd::logText("e;"), cmd::execute("t", "n", {"viaExecute"}),
                               cmd::execute("t", "n", {"viaExecute"})}}});
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(16, 16), imagew::frameTable(1, imagew::gridFrames(16, 16, 16, 16)))}};
        w.guis = {{"Twice.mv", guiScreen(noHandlers(), 2, guiPanelSpec(0, {image}))}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        gui = std::make_unique<Gui>();
        gui->load("Twice.mv");
        takeScriptLog();
    }
    void TearDown() override {
        gui.reset();
        deleteRetired();
        LevelFixture::TearDown();
    }
    std::unique_ptr<Gui> gui;
};

TEST_F(SelfStartingTest, OnceRefusedTheChainUnwindsWithoutBranchingAgain) {
    struct Case {
        const char* event;
        const char* refused;  // the line in Console.txt; none for the call depth, refused without one
        const char* mark;     // what each run logs
        int runs;
    };
    // "viaLogos" is the first list; each "again" runs inside the one before.
    // The outermost list's second Execute starts a chain of its own.
    const Case cases[] = {{"viaLogos", "Handler [again] not run: handlers nested too deeply", "d;", kMaxRunNesting - 1},
                          {"viaExecute", nullptr, "e;", 2 * kCallDepthCount - 1}};
    size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        gui->itemAt(1)->fireEvent(c.event);
        // Only the first branch at each level ran; the second ones were
        // refused on the way back up, without a line each.
        std::string expected;
        for (int i = 0; i < c.runs; ++i) expected += c.mark;
        EXPECT_EQ(takeScriptLog(), expected);
        const std::vector<std::string> refused = refusedLinesIn(dir);
        ASSERT_EQ(refused.size(), lines + (c.refused ? 1 : 0));
        if (c.refused) EXPECT_EQ(refused.back(), c.refused);
        lines = refused.size();
        EXPECT_EQ(gScriptDepth, -1);
    }
    // The unwinding ended with the outermost list: the chain starts again in full.
    gui->itemAt(1)->fireEvent("viaExecute");
    EXPECT_EQ(takeScriptLog().size(), 2u * (2 * kCallDepthCount - 1));
}

// Items linked into a chain: item i hangs on item i - 1.
struct Chain {
    explicit Chain(int links) : items(links) {
        for (int i = 1; i < links; ++i) items[i].attachTo(&items[i - 1], 1, 0, 0);
    }
    ~Chain() {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) items[i].detach();
    }
    Item& front() { return items.front(); }
    Item& back() { return items.back(); }
    std::vector<Item> items;
};

TEST(AttachmentChainTest, ChainsGrowNoDeeperThanTheBound) {
    Chain full(kMaxAttachNesting);
    EXPECT_EQ(full.back().parent, &full.items[kMaxAttachNesting - 2]);
    full.front().moveByX(5);
    EXPECT_EQ(full.back().x, 5.0f + static_cast<float>(kMaxAttachNesting - 1));

    struct Case {
        const char* what;
        int parentLinks;  // the parent is the last link of a chain this long
        int childLinks;   // the attached item heads a chain this long
        bool attached;
    };
    const Case cases[] = {
        {"one more link on a full chain", kMaxAttachNesting, 1, false},
        {"a full chain hung on a single item", 1, kMaxAttachNesting, false},
        {"two halves that just fit", kMaxAttachNesting / 2, kMaxAttachNesting / 2, true},
        {"two halves one too long", kMaxAttachNesting / 2 + 1, kMaxAttachNesting / 2, false},
    };
    for (const Case& c : cases) {
        Chain parent(c.parentLinks);
        Chain child(c.childLinks);
        EXPECT_EQ(child.front().attachTo(&parent.back(), 0, 0, 0), c.attached) << c.what;
        EXPECT_EQ(child.front().parent, c.attached ? &parent.back() : nullptr) << c.what;
        child.front().detach();
    }

    // A whole chain moves on what a handler leaves: the stack's reserve.
    runOnPaintedStack(
        1024 * 1024, [&] { full.front().moveByX(1); }, kStackReserve);
    EXPECT_EQ(full.back().x, 6.0f + static_cast<float>(kMaxAttachNesting - 1));

    // Moving a chain within its own depth is allowed: the link leaves its
    // place before it takes the new one.
    Chain moved(kMaxAttachNesting);
    EXPECT_TRUE(moved.back().attachTo(&moved.items[kMaxAttachNesting - 3], 0, 0, 0));
}

}  // namespace
