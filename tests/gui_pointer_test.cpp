// Pointer dispatch and drawing of screens read from written content: hit
// tests through nested panels (scale and rotation do not move the boxes),
// "Full" and "Check" modes, the order of over, out, down, click and
// up-outside over frames of pointer moves and binding edges, and a screen
// freed by its own widget's click.
//
// Widgets whose events are watched are swapped for a recording widget cloned
// from the loaded one (same id, place and flags).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"

namespace {

std::vector<std::string> gEvents;

std::string takeEvents() {
    std::string out;
    for (const std::string& e : gEvents) out += (out.empty() ? "" : " ") + e;
    gEvents.clear();
    return out;
}

class RecordingItem : public GuiItem {
public:
    void onPointerOver() override { note("over"); }
    void onPointerOut() override { note("out"); }
    void onPointerDown() override { note("down"); }
    void onPointerClick() override { note("click"); }
    void onPointerUpOutside() override { note("upOutside"); }
    bool update() override {
        bool drawn = GuiItem::update();
        if (drawn) note("update");
        return drawn;
    }
    void render() override {
        worlds.push_back(platform::video().world());
        note("draw");
    }
    void note(const char* what) {
        gEvents.push_back(std::string(what) + ":" + std::to_string(id));
        if (hook) hook(*this, what);
    }

    std::function<void(RecordingItem&, const std::string&)> hook;
    std::vector<platform::Matrix> worlds;
};

// Replaces the loaded widget with a recording clone of it.
RecordingItem* record(Gui& gui, int32_t id) {
    GuiItem* loaded = gui.itemAt(id);
    GuiPanel* parent = loaded->parent;
    auto* recorder = new RecordingItem();
    recorder->owner = &gui;
    recorder->parent = parent;
    recorder->cloneFrom(*loaded);
    for (int32_t i = 0; i < parent->childCount; ++i)
        if (parent->children[i] == loaded) parent->children[i] = recorder;
    delete loaded;
    return recorder;
}

// Root (0,0); Full 1 at (-200,0) 40x40; Full 2 at (200,0) 40x40; Check panel 3
// at (0,100) 200x100 holding Full 4 at (-20,0) 40x40, Full 5 at (0,0) 20x20
// over it and Check panel 7 at (60,30) 60x40 holding Full 8 at (10,5) 10x10;
// plain Check 6 at (0,-200) 40x40 holding nothing.
GuiWidgetSpec pointerTree() {
    return guiPanelSpec(0, {guiPlainSpec(1, -200, 0, 40, 40, kPointerFull),
                            guiPlainSpec(2, 200, 0, 40, 40, kPointerFull),
                            guiPanelSpec(3,
                                         {guiPlainSpec(4, -20, 0, 40, 40, kPointerFull),
                                          guiPlainSpec(5, 0, 0, 20, 20, kPointerFull),
                                          guiPanelSpec(7, {guiPlainSpec(8, 10, 5, 10, 10, kPointerFull)}, 60, 30,
                                                       60, 40, kPointerCheck)},
                                         0, 100, 200, 100, kPointerCheck),
                            guiPlainSpec(6, 0, -200, 40, 40, kPointerCheck)});
}

class GuiPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = 0.02f;
        platform::installInputDevices(&devices);
        ContentWriter w;
        w.inputBindings = clickBinding();
        w.guis = {{"Pointer.mv", guiScreen({}, 9, pointerTree())}};
        w.write();
        session = std::make_unique<ContentSession>();
        gInput = new Input();
        gInput->init();
        gCursor = new Cursor();
        gCursor->enabled = true;
        gui = std::make_unique<Gui>();
        gui->load("Pointer.mv");
        gui->pointerBinding = gInput->findEvent("click");
        ASSERT_NE(gui->pointerBinding, nullptr);
        gEvents.clear();
    }
    void TearDown() override {
        gui.reset();
        deleteRetired();
        delete gCursor;
        gCursor = nullptr;
        delete gInput;
        gInput = nullptr;
        session.reset();
        platform::installInputDevices(nullptr);
        gGame = nullptr;
    }

    // One frame: input snapshot, the pointer placed, the screen updated.
    std::string frame(float px, float py, int button = -1) {
        if (button >= 0) devices.setMouseButton(0, button == 1);
        game.clock += 0.02;
        gInput->update();
        gInput->pointerX = px;
        gInput->pointerY = py;
        gui->update();
        return takeEvents();
    }
    // The widget hovered by one dispatch at (px, py), as its id (-1: none).
    int32_t hoveredAt(float px, float py) {
        frame(px, py);
        return gui->hovered ? gui->hovered->id : -1;
    }

    TempDir dir;
    Game game;
    platform::HeadlessInput devices;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
};

TEST_F(GuiPointerTest, FullWidgetsAreHoveredCheckOnesPassThePointerOn) {
    struct Case {
        float x, y;
        int32_t hovered;
    };
    const Case cases[] = {
        {-200, 0, 1},     // centre
        {-220, 20, 1},    // corner: edges count
        {-220.5f, 0, -1}, // just outside
        {200, -20, 2},
        {0, 0, -1},       // the root's own box (1 x 1 at the centre) is never hovered
        {500, 500, -1},   // nor tested: children far outside it are still reached
        {-30, 100, 4},    // Check panel 3: its Full child, never the panel itself
        {-5, 100, 5},     // 4 and 5 overlap: the later one wins
        {60, 100, -1},    // inside panel 3 only
        {0, -200, -1},    // a Check widget is hit but not hovered
    };
    for (const Case& c : cases) EXPECT_EQ(hoveredAt(c.x, c.y), c.hovered) << c.x << "," << c.y;
}

TEST_F(GuiPointerTest, FlagsAndModesThatStopTheHit) {
    struct Case {
        const char* what;
        std::function<void(Gui&)> change;
        float x, y;
        int32_t hovered;
    };
    const Case cases[] = {
        {"inactive widget", [](Gui& g) { g.itemAt(1)->active = false; }, -200, 0, -1},
        {"invisible widget", [](Gui& g) { g.itemAt(1)->visible = false; }, -200, 0, -1},
        {"locked widget", [](Gui& g) { g.itemAt(1)->locked = true; }, -200, 0, -1},
        {"no pointer mode", [](Gui& g) { g.itemAt(1)->pointerMode = kPointerNone; }, -200, 0, -1},
        {"Check widget", [](Gui& g) { g.itemAt(1)->pointerMode = kPointerCheck; }, -200, 0, -1},
        {"Full panel over its children", [](Gui& g) { g.itemAt(3)->pointerMode = kPointerFull; }, -30, 100, 4},
        {"Full panel itself", [](Gui& g) { g.itemAt(3)->pointerMode = kPointerFull; }, 60, 100, 3},
        {"panel without pointer mode", [](Gui& g) { g.itemAt(3)->pointerMode = kPointerNone; }, -30, 100, -1},
        {"locked panel", [](Gui& g) { g.itemAt(3)->locked = true; }, -30, 100, -1},
        {"invisible panel", [](Gui& g) { g.itemAt(3)->visible = false; }, -30, 100, -1},
        {"panel too small for its child", [](Gui& g) { g.itemAt(3)->setSize(10, 10); }, -30, 100, -1},
        {"inactive root", [](Gui& g) { g.root->active = false; }, -200, 0, -1},
        {"locked root", [](Gui& g) { g.root->locked = true; }, -200, 0, -1},
    };
    for (const Case& c : cases) {
        // A fresh screen for each case.
        TearDown();
        SetUp();
        c.change(*gui);
        EXPECT_EQ(hoveredAt(c.x, c.y), c.hovered) << c.what;
    }
}

TEST_F(GuiPointerTest, NestedPanelsTestUnscaledUnrotatedBoxes) {
    // Outer panel 3 moved to (100,100), scaled 2 and turned; inner panel 7
    // scaled 0.5 and turned; widget 8 scaled and turned as well.
    GuiItem* outer = gui->itemAt(3);
    outer->x = 100;
    outer->scaleX = outer->scaleY = 2;
    outer->rotation = 45;
    GuiItem* inner = gui->itemAt(7);
    inner->scaleX = inner->scaleY = 0.5f;
    inner->rotation = -30;
    RecordingItem* eight = record(*gui, 8);
    eight->scaleX = 3;
    eight->rotation = 90;
    // Hits follow the unscaled boxes: 8 is at 100 + 60 + 10 = 170 across and
    // 100 + 30 + 5 = 135 down, 10 x 10.
    struct Case {
        float x, y;
        int32_t hovered;
    };
    const Case cases[] = {
        {170, 135, 8}, {165, 130, 8}, {175, 140, 8}, {176, 135, -1},
        {220, 160, -1},  // where 8 is drawn
        {80, 100, 4},    // 100 - 20
        {105, 100, 5},
        {150, 145, -1},  // inside panel 7 only
    };
    for (const Case& c : cases) EXPECT_EQ(hoveredAt(c.x, c.y), c.hovered) << c.x << "," << c.y;
    // Drawing applies each panel's scale and place (not rotation), innermost
    // first: scaling(0.5) x move(60, -30) x scaling(2) x move(100, -100).
    frame(1000, 1000);
    gui->render();
    ASSERT_EQ(eight->worlds.size(), 1u);
    const platform::Matrix& m = eight->worlds.back();
    EXPECT_FLOAT_EQ(m.m[0][0], 1);
    EXPECT_FLOAT_EQ(m.m[1][1], 1);
    EXPECT_FLOAT_EQ(m.m[0][1], 0);
    EXPECT_FLOAT_EQ(m.m[1][0], 0);
    EXPECT_FLOAT_EQ(m.m[3][0], 220);
    EXPECT_FLOAT_EQ(m.m[3][1], -160);
    // The screen restores what it set.
    EXPECT_FLOAT_EQ(platform::video().world().m[3][0], 0);
}

TEST_F(GuiPointerTest, HoverPressAndClickOverFrames) {
    record(*gui, 1);
    record(*gui, 2);
    // Press outside everything: no widget takes it, release fires nothing.
    EXPECT_EQ(frame(0, 300), "update:1 update:2");
    EXPECT_EQ(frame(0, 300, 1), "update:1 update:2");
    EXPECT_EQ(frame(-200, 0, 0), "over:1 update:1 update:2");  // release edge, nothing pressed
    EXPECT_EQ(frame(-190, 0), "update:1 update:2");            // still over 1
    EXPECT_EQ(frame(-190, 0, 1), "down:1 update:1 update:2");
    EXPECT_EQ(gui->pressed, gui->itemAt(1));
    EXPECT_EQ(frame(-190, 0), "update:1 update:2");            // held
    // Dragged over 2: no out or over while pressed.
    EXPECT_EQ(frame(200, 0), "update:1 update:2");
    EXPECT_EQ(gui->hovered, gui->itemAt(2));
    EXPECT_EQ(frame(200, 0, 0), "upOutside:1 update:1 update:2");
    EXPECT_EQ(gui->pressed, nullptr);
    EXPECT_EQ(gui->hovered, nullptr);
    // hovered was cleared by the release: 2 gets over again.
    EXPECT_EQ(frame(200, 0), "over:2 update:1 update:2");
    EXPECT_EQ(frame(200, 0, 1), "down:2 update:1 update:2");
    EXPECT_EQ(frame(205, 5, 0), "click:2 update:1 update:2");
    EXPECT_EQ(frame(205, 5), "over:2 update:1 update:2");
    // Straight from 2 to 1: out before over.
    EXPECT_EQ(frame(-200, 0), "out:2 over:1 update:1 update:2");
    EXPECT_EQ(frame(0, 300), "out:1 update:1 update:2");
    EXPECT_EQ(gui->hovered, nullptr);
}

TEST_F(GuiPointerTest, APressCancelledInDownFiresNoClick) {
    RecordingItem* one = record(*gui, 1);
    one->hook = [this](RecordingItem&, const std::string& what) {
        if (what == "down") gui->pressed = nullptr;
    };
    frame(-200, 0);
    takeEvents();
    EXPECT_EQ(frame(-200, 0, 1), "down:1 update:1");
    EXPECT_EQ(frame(-200, 0, 0), "update:1");
    EXPECT_EQ(frame(-200, 0), "update:1");  // still hovered: no second over
}

TEST_F(GuiPointerTest, NoDispatchWithoutBindingOrCursor) {
    record(*gui, 1);
    gCursor->enabled = false;
    EXPECT_EQ(frame(-200, 0), "update:1");
    EXPECT_EQ(gui->hovered, nullptr);
    gCursor->enabled = true;
    EXPECT_EQ(frame(-200, 0), "over:1 update:1");
    // Switched off mid-hover: the screen's widgets keep their state.
    gui->pointerBinding = nullptr;
    EXPECT_EQ(frame(0, 300, 1), "update:1");
    EXPECT_EQ(gui->hovered, gui->itemAt(1));
}

TEST_F(GuiPointerTest, InactiveRootIsNeitherDrawnNorHit) {
    RecordingItem* one = record(*gui, 1);
    frame(-200, 0);
    gui->render();
    EXPECT_EQ(takeEvents(), "draw:1");
    gui->root->active = false;
    EXPECT_EQ(frame(0, 300), "out:1");  // the pointer left: out, then nothing is hit
    EXPECT_EQ(frame(-200, 0), "");
    gui->render();
    gui->renderRoot();
    EXPECT_EQ(takeEvents(), "");
    EXPECT_EQ(one->worlds.size(), 1u);
}

TEST_F(GuiPointerTest, ClickThatFreesItsOwnScreenEndsTheDispatch) {
    RecordingItem* two = record(*gui, 2);
    // The button's click handler closes the screen's process, which lets go
    // of the screen while the dispatch is running in it.
    two->setHandlerSet(makeTestSet({{"onClick", {(new TestCommand("close"))->onExecute([this](TestAction&, Script*) {
                                                     retire(gui.release());
                                                 }),
                                                 new TestCommand("after")}}}));
    Gui* screen = gui.get();
    two->hook = [](RecordingItem& self, const std::string& what) {
        if (what == "click") self.fireEvent("onClick");
    };
    frame(200, 0);
    frame(200, 0, 1);
    takeTrace();
    gEvents.clear();
    devices.setMouseButton(0, false);
    game.clock += 0.02;
    gInput->update();
    screen->update();
    // The handler ran to its end, nothing else in the screen ran after it.
    EXPECT_EQ(takeEvents(), "click:2");
    EXPECT_EQ(takeTrace(), "close ~close after ~after");
    EXPECT_FALSE(screen->isAlive());
    EXPECT_EQ(retiredCount(), 1);
    deleteRetired();  // freed after the step
}

}  // namespace

namespace {

TEST_F(GuiPointerTest, ScreenLetGoOfMidUpdateStopsTheTreeWalk) {
    RecordingItem* one = record(*gui, 1);
    record(*gui, 2);
    one->hook = [this](RecordingItem&, const std::string& what) {
        if (what == "update") retire(gui.release());
    };
    EXPECT_EQ(frame(0, 300), "update:1");
    EXPECT_EQ(retiredCount(), 1);
    deleteRetired();
}

}  // namespace
