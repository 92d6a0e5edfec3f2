// GUI screens read from written content (packed entries and loose files):
// the widget tree and its table, the tails of every widget kind, the widget
// factory's fatal path, an object's own GUI cloned from a template panel, and
// the per-frame update walk (frozen panels, inactive root, developer key).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/headless_input.h"
#include "platform/keycodes.h"
#include "script/app/game.h"
#include "script/runtime/script_data.h"
#include "services/core/data.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/image_writer.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "world/item.h"

namespace {

// Returns a copy of the spec with its colour set. sampleTree gives widget 1 four different
// fractions, so a reader that mixed up the channels would fail the checks on g and a.
GuiWidgetSpec tinted(GuiWidgetSpec s, float r, float g, float b, float a) {
    s.r = r;
    s.g = g;
    s.b = b;
    s.a = a;
    return s;
}

// Builds a widget of a given kind whose position follows from its id: id 3 lies at (30, -3). The
// plain spec supplies the common part of the record; type and tail are then replaced, so the
// caller must pass a tail that fits the type.
GuiWidgetSpec ofType(int32_t type, int32_t id, Bytes tail) {
    GuiWidgetSpec s = guiPlainSpec(id, id * 10, -id, 8, 6, kPointerFull);
    s.type = type;
    s.tail = std::move(tail);
    return s;
}

// Root panel 0; plain 1; panel 2 (pointer mode none) holding plain 3; window
// 4 holding plain 5, its width overridden to 300.
GuiWidgetSpec sampleTree() {
    // A window is written as a panel with another type number and a tail behind it, so the panel
    // spec supplies the children and the tail is added by hand.
    GuiWidgetSpec window = guiPanelSpec(4, {guiPlainSpec(5, 1, 2, 3, 4, kPointerFull)}, -50, 60, 100, 80, kPointerCheck);
    window.type = kGuiWindow;
    // The 300 replaces the record's width of 100, while the 0 after it leaves the height of 80
    // alone.
    window.tail = guiWindowTail(0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 4, 4, 4, 300, 0);
    // The ids run from 0 to 5, and callers declare a table of 7, which leaves entry 6 empty on
    // purpose.
    return guiPanelSpec(0,
                        {tinted(guiPlainSpec(1, 10, -20, 30, 41, kPointerFull), 0.5f, 0.25f, 0.75f, 0.125f),
                         guiPanelSpec(2, {guiPlainSpec(3, 0, 0, 10, 10, kPointerFull)}, 5, 5, 50, 50, kPointerNone),
                         window},
                        0, 0, 1024, 768);
}

std::unique_ptr<Gui> loadScreen(const char* name) {
    auto gui = std::make_unique<Gui>();
    gui->load(name);
    return gui;
}

class GuiScreenTest : public ::testing::Test {
protected:
    // The global game pointer is set before a test loads a screen. Clock and frame delta get fixed
    // values so that the updates do not depend on real time.
    void SetUp() override {
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = 0.02f;
    }
    // Screens held in a test body's locals are already gone here. The session is closed while
    // gGame still points at the game, and the pointer is cleared last.
    void TearDown() override {
        session.reset();
        gGame = nullptr;
    }
    // Writes the content to disk and then opens a session on it; the order matters because the
    // session reads what was just written. An assignment builds the new session before it destroys
    // the old one, so a test that writes content more than once resets the session itself in
    // between.
    void writeContent(const std::vector<NamedContent>& guis, ContentLayout layout = ContentLayout::Packed,
                      Bytes bindings = {}) {
        ContentWriter w;
        w.layout = layout;
        w.guis = guis;
        // Empty bindings mean that the writer's own default stays in place.
        if (!bindings.empty()) w.inputBindings = bindings;
        w.write();
        session = std::make_unique<ContentSession>();
    }

    // Declared first and therefore destroyed last, after the session and the game that work inside
    // the directory.
    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
};

TEST_F(GuiScreenTest, TreeAndTableComeFromPackedEntriesAndLooseFiles) {
    // The same tree must come out of both layouts, so the whole check runs once for each.
    for (ContentLayout layout : {ContentLayout::Packed, ContentLayout::Loose}) {
        SCOPED_TRACE(layout == ContentLayout::Packed ? "packed" : "loose");
        // A one-widget screen is written ahead of the wanted one. A lookup that took the first
        // entry instead of matching the name would yield a count of 1 and fail at once.
        writeContent({{"Other.mv", guiScreen({}, 1, guiPlainSpec(0, 0, 0, 1, 1, 0))},
                      {"Menu.mv", guiScreen({}, 7, sampleTree())}},
                     layout);
        std::unique_ptr<Gui> gui = loadScreen("Menu.mv");
        // The count is the one written in the screen record, not the number of widgets found: the
        // tree has six widgets, the table seven entries.
        ASSERT_EQ(gui->itemCount, 7);
        ASSERT_NE(gui->root, nullptr);
        EXPECT_EQ(gui->root, gui->itemAt(0));
        // A screen counts as its own owner, so owner leads to the screen from a widget and from
        // the screen alike.
        EXPECT_EQ(gui->owner, gui.get());
        for (int32_t id = 0; id <= 5; ++id) {
            GuiItem* item = gui->itemAt(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->id, id);
            EXPECT_EQ(item->owner, gui.get());
            EXPECT_EQ(item->ownerScreen(), gui.get());
        }
        EXPECT_EQ(gui->itemAt(6), nullptr);  // an id no widget has
        EXPECT_EQ(gui->itemAt(7), nullptr);
        EXPECT_EQ(gui->itemAt(-1), nullptr);

        auto* root = dynamic_cast<GuiPanel*>(gui->root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->parent, nullptr);
        // The root lists its direct children in record order, 1, 2, 4. Widgets 3 and 5 are reached
        // through their own parents, although the table holds all six side by side.
        ASSERT_EQ(root->childCount, 3);
        EXPECT_EQ(root->children[0], gui->itemAt(1));
        EXPECT_EQ(root->children[1], gui->itemAt(2));
        EXPECT_EQ(root->children[2], gui->itemAt(4));
        EXPECT_EQ(gui->itemAt(3)->parent, gui->itemAt(2));
        EXPECT_EQ(gui->itemAt(5)->parent, gui->itemAt(4));

        GuiItem* plain = gui->itemAt(1);
        EXPECT_EQ(plain->type, kGuiPlain);
        EXPECT_EQ(plain->pointerMode, kPointerFull);
        EXPECT_FLOAT_EQ(plain->x, 10);
        EXPECT_FLOAT_EQ(plain->y, -20);
        EXPECT_FLOAT_EQ(plain->width, 30);
        // The height of 41 is odd on purpose: its half must be 20.5, not an integer 20.
        EXPECT_FLOAT_EQ(plain->halfHeight, 20.5f);
        ASSERT_NE(plain->color, nullptr);
        EXPECT_FLOAT_EQ(plain->color->g, 0.25f);
        EXPECT_FLOAT_EQ(plain->color->a, 0.125f);
        EXPECT_TRUE(plain->visible && plain->enabled && !plain->locked);
        EXPECT_FLOAT_EQ(plain->scaleX, 1);
        EXPECT_FLOAT_EQ(plain->rotation, 0);

        // The record's pointer mode replaces the panel's own "Check".
        EXPECT_EQ(gui->itemAt(2)->pointerMode, kPointerNone);
        GuiItem* window = gui->itemAt(4);
        EXPECT_EQ(window->type, kGuiWindow);
        EXPECT_NE(dynamic_cast<GuiPanel*>(window), nullptr);
        // The override has to reach the derived half width too: 300 gives 150, where the record's
        // 100 would have given 50.
        EXPECT_FLOAT_EQ(window->width, 300);
        EXPECT_FLOAT_EQ(window->halfWidth, 150);
        EXPECT_FLOAT_EQ(window->height, 80);
        // Closes this layout's content before the next pass writes and opens the other one.
        session.reset();
    }
}

// Handlers that append their name to Log.txt.
Bytes loggingHandlers(const std::string& who) {
    // One command that logs a text. The trailing space in the text separates the entries, as the
    // log is compared as one long string.
    auto log = [](const std::string& text) {
        CommandSpec c;
        c.opcode = 56;  // LogGlobal
        c.operands.resize(2);
        c.operands[0].text = text;
        c.operands[1].text = "none";
        return c;
    };
    return handlerSetBytes({{"onInit", 0, {log(who + ":init ")}}, {"onCreate", 0, {log(who + ":create ")}}});
}

// Gives the widget and its whole subtree handlers tagged with their ids. It changes the spec
// before it is written, so the handlers are loaded with the content and can already see "onInit";
// handlers attached after loading would miss it.
void addLogging(GuiWidgetSpec& widget) {
    widget.handlers = loggingHandlers(std::to_string(widget.id));
    for (GuiWidgetSpec& child : widget.children) addLogging(child);
}

TEST_F(GuiScreenTest, InitRunsWhileLoadingAndCreateAtTheFirstUpdate) {
    GuiWidgetSpec root = sampleTree();
    addLogging(root);
    // The screen's own handlers carry the tag S, which keeps them apart from widget 0, the root.
    writeContent({{"Menu.mv", guiScreen(loggingHandlers("S"), 7, root)}}, ContentLayout::Loose);
    std::unique_ptr<Gui> gui = loadScreen("Menu.mv");
    // The screen first (no widget exists yet), then depth first in record order.
    EXPECT_EQ(readFileText("Log.txt"), "S:init 0:init 1:init 2:init 3:init 4:init 5:init ");
    // The log is appended to, so the text expected after this update starts with the init entries
    // again. Finding them once shows that the update did not repeat them.
    gui->update();
    EXPECT_EQ(readFileText("Log.txt"),
              "S:init 0:init 1:init 2:init 3:init 4:init 5:init S:create 0:create 1:create 2:create 3:create 4:create "
              "5:create ");
}

TEST_F(GuiScreenTest, EveryKindReadsItsWholeTail) {
    using imagew::ViewBase;
    // One view of each of three kinds, static, animated and text, so the image, button, progress
    // and direction tails all have to step over view records of different length.
    std::vector<Bytes> views = {imagew::guiStaticView(ViewBase{1, "a"}, 0, 0),
                                imagew::guiAnimatedView(ViewBase{2, "b"}, 0, {0, 1, 2}, 100, true, false),
                                imagew::guiTextView(ViewBase{3, "c"}, 0, 0, 5)};
    // The extra lists get different lengths, two entries and one, so a reader that assumed a fixed
    // length would lose its place in the tail.
    GuiButtonTail button;
    button.normalExtras = {0, 1};
    button.disabledExtras = {2};
    button.keepPressed = true;
    // The ids are chosen equal to the type numbers, which lets the loop below compare type with
    // id. Widget 9 is a plain one placed last as a marker.
    GuiWidgetSpec root = guiPanelSpec(
        0, {ofType(kGuiImage, 1, guiImageTail(views, 2)), ofType(kGuiButton, 2, guiButtonTail(views, 0, button)),
            ofType(kGuiText, 3, guiTextTail(0, 1, 2, 3)), ofType(kGuiTextInput, 4, guiTextInputTail(0, 1, 200, 0, 0, 2)),
            ofType(kGuiCounter, 5, guiCounterTail(0, 0, 0, 1, 50, true)),
            ofType(kGuiProgress, 6, guiProgressTail(views, 1, GuiProgressTail{})),
            ofType(kGuiDirection, 7, guiDirectionTail(views, 0, 1, 90, 4, 30)),
            ofType(kGuiElements, 8, guiElementsTail({}, 0, 12)), guiPlainSpec(9, 77, 88, 5, 5, kPointerCheck)});
    writeContent({{"Kinds.mv", guiScreen({}, 10, root)}});
    std::unique_ptr<Gui> gui = loadScreen("Kinds.mv");
    // The records follow each other without a gap that could hide an error: a tail read one byte
    // short or long would spoil the position of the next widget. For id 5 the expected position is
    // (50, -5).
    for (int32_t id = 1; id <= 8; ++id) {
        ASSERT_NE(gui->itemAt(id), nullptr) << id;
        EXPECT_EQ(gui->itemAt(id)->type, id);
        EXPECT_FLOAT_EQ(gui->itemAt(id)->x, static_cast<float>(id * 10));
        EXPECT_FLOAT_EQ(gui->itemAt(id)->y, static_cast<float>(-id));
    }
    // Nothing follows the elements tail of widget 8 but this record, so its values prove that the
    // last tail was read to its end.
    GuiItem* last = gui->itemAt(9);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->x, 77);
    EXPECT_FLOAT_EQ(last->y, 88);
    EXPECT_EQ(last->pointerMode, kPointerCheck);
}

TEST_F(GuiScreenTest, ZeroWidgetCountHoldsNoTable) {
    writeContent({{"Empty.mv", guiScreen({}, 0, guiPlainSpec(0, 0, 0, 1, 1, 0))}});
    std::unique_ptr<Gui> gui = loadScreen("Empty.mv");
    // With no table, itemAt has to answer null even for id 0, which the root does carry.
    EXPECT_EQ(gui->items, nullptr);
    EXPECT_EQ(gui->itemAt(0), nullptr);
    ASSERT_NE(gui->root, nullptr);  // loaded, just not in a table
    EXPECT_EQ(gui->root->type, kGuiPlain);
}

TEST_F(GuiScreenTest, UnknownWidgetTypeIsFatal) {
    for (int32_t type : {11, -1}) {
        GuiWidgetSpec bad = guiPlainSpec(1, 0, 0, 1, 1, 0);
        bad.type = type;
        writeContent({{"Bad.mv", guiScreen({}, 2, guiPanelSpec(0, {bad}))}});
        // The message is matched as a regular expression, so the square brackets need escaping to
        // stand for themselves.
        std::string message = "Can't create gui with type \\[" + std::to_string(type) + "\\]!";
        // The load runs in a child process that ends with code 1, and the test goes on in the
        // parent. The console file written by the child stays on disk, which is why it can be read
        // afterwards.
        EXPECT_EXIT(loadScreen("Bad.mv"), ::testing::ExitedWithCode(1), message);
        EXPECT_NE(readFileText(dir.dataHome() + "/MarvenneTest/Console.txt").find("Can't create gui with type"),
                  std::string::npos);
        session.reset();
    }
}

TEST_F(GuiScreenTest, TruncatedScreenIsFatal) {
    Bytes whole = guiScreen({}, 7, sampleTree());
    // Takes nine bytes off the end, so the loader starts normally and runs out of data late in the
    // tree. In a loose file the cut is the real end of the file.
    writeContent({{"Cut.mv", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size()) - 9)}},
                 ContentLayout::Loose);
    EXPECT_EXIT(loadScreen("Cut.mv"), ::testing::ExitedWithCode(1), "Unexpected end of file");
}

// Checks both sides of the limit: a tree of exactly kMaxGuiNesting levels works in full, and one
// level more ends the program.
TEST_F(GuiScreenTest, WidgetsNestedPastTheBoundAreFatal) {
    // Panels inside panels, depth deep with the root counted; the innermost
    // holds a plain widget.
    auto nested = [](int32_t depth) {
        // The innermost widget gets the highest id and the loop wraps it outwards. With depth 3
        // this gives plain 2 inside panel 1 inside panel 0, so ids equal nesting levels and the
        // table needs depth entries.
        GuiWidgetSpec inner = guiPlainSpec(depth - 1, 0, 0, 1, 1, 0);
        for (int32_t id = depth - 2; id >= 0; --id) inner = guiPanelSpec(id, {inner});
        return inner;
    };
    writeContent({{"Deep.mv", guiScreen({}, kMaxGuiNesting, nested(kMaxGuiNesting))},
                  {"Deeper.mv", guiScreen({}, kMaxGuiNesting + 1, nested(kMaxGuiNesting + 1))}},
                 ContentLayout::Loose);
    {
        // Loading alone is not enough: update, render, cloning and, at the end of the block,
        // destruction have to cope with the deepest allowed tree as well.
        std::unique_ptr<Gui> gui = loadScreen("Deep.mv");
        GuiItem* deepest = gui->itemAt(kMaxGuiNesting - 1);
        ASSERT_NE(deepest, nullptr);
        EXPECT_EQ(deepest->type, kGuiPlain);
        gui->update();
        gui->render();
        std::unique_ptr<Gui> copy(Gui::createForObject(gui->root));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->itemAt(kMaxGuiNesting - 1), nullptr);
    }
    // The dots and star before the name allow for a path in front of it, as the message names the
    // file and not just the screen.
    EXPECT_EXIT(loadScreen("Deeper.mv"), ::testing::ExitedWithCode(1), "Gui nested too deeply in \\[.*Deeper.mv\\]!");
    EXPECT_NE(readFileText(dir.dataHome() + "/MarvenneTest/Console.txt").find("Error: Gui nested too deeply"),
              std::string::npos);
}

TEST_F(GuiScreenTest, ObjectGuiIsADeepCloneOfATemplatePanel) {
    writeContent({{"Menu.mv", guiScreen({}, 7, sampleTree())}});
    std::unique_ptr<Gui> screen = loadScreen("Menu.mv");
    // Panel 2 has a parent, one child and siblings outside its subtree, so the clone can be
    // checked for what it takes along and what it leaves behind.
    GuiItem* templ = screen->itemAt(2);
    templ->setHandlerSet(makeTestSet({{"onInit", {new TestCommand("init")}}, {"onCreate", {new TestCommand("create")}}}));
    // Scale and lock are changed after loading. Finding them in the clone shows that it copies the
    // live widget and not the written record.
    templ->scaleX = 3;
    templ->locked = true;
    takeTrace();

    // createForObject hands over a raw pointer that the caller must delete, hence the unique_ptr
    // around it.
    std::unique_ptr<Gui> own(Gui::createForObject(templ));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(takeTrace(), "init ~init");  // "onInit" ran; "onCreate" is queued on the clone
    // The clone keeps the table size of the template's screen, so widgets keep their ids: the
    // cloned root sits at index 2, its child at 3, and the other entries are empty.
    EXPECT_EQ(own->itemCount, 7);
    EXPECT_EQ(own->handlerSet, nullptr);
    auto* root = dynamic_cast<GuiPanel*>(own->root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(own->itemAt(2), root);
    EXPECT_EQ(root->owner, own.get());
    // The template hangs below the menu's root; its clone is a root itself and must not point back
    // into the old tree.
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_FLOAT_EQ(root->scaleX, 3);
    EXPECT_TRUE(root->locked);
    EXPECT_EQ(root->pointerMode, kPointerNone);
    ASSERT_NE(root->handlerSet, nullptr);
    // Handler set and colour must be separate objects, because the clone and the menu are deleted
    // independently of each other.
    EXPECT_NE(root->handlerSet.get(), templ->handlerSet.get());
    EXPECT_NE(root->handlerSet->findGroup("onCreate"), nullptr);
    EXPECT_EQ(root->runningList.count, 1);
    ASSERT_NE(root->color, nullptr);
    EXPECT_NE(root->color, templ->color);
    ASSERT_EQ(root->childCount, 1);
    GuiItem* child = own->itemAt(3);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, screen->itemAt(3));
    EXPECT_EQ(child->owner, own.get());
    EXPECT_EQ(child->parent, root);
    EXPECT_EQ(own->itemAt(1), nullptr);  // outside the template's subtree
    EXPECT_EQ(screen->itemAt(3)->owner, screen.get());

    // Of a window only the panel part is cloned, children included.
    std::unique_ptr<Gui> fromWindow(Gui::createForObject(screen->itemAt(4)));
    ASSERT_NE(fromWindow, nullptr);
    // The type number is copied along with the panel part, so the clone still reports a window.
    EXPECT_EQ(fromWindow->root->type, kGuiWindow);
    ASSERT_NE(fromWindow->itemAt(5), nullptr);
    EXPECT_EQ(fromWindow->itemAt(5)->parent, fromWindow->root);

    // A template that is not a panel gives no GUI.
    EXPECT_EQ(Gui::createForObject(screen->itemAt(1)), nullptr);
    EXPECT_EQ(Gui::createForObject(nullptr), nullptr);
    // The clone is deleted before the trace is emptied, so what its handlers log on the way out
    // does not reach a later test.
    own.reset();
    takeTrace();
}

TEST_F(GuiScreenTest, DeadPanelParticlesLeaveTheRegistryAndAreFreed) {
    writeContent({{"Menu.mv", guiScreen({}, 7, sampleTree())}});
    std::unique_ptr<Gui> gui = loadScreen("Menu.mv");
    auto* panel = static_cast<GuiPanel*>(gui->itemAt(2));
    Item* kept = new Item();
    Item* dying = new Item();
    // Particle ids count downwards. A new screen starts at -1, so these two become -2 and -3, the
    // numbers looked up below.
    kept->id = gui->nextParticleId - 1;
    dying->id = gui->nextParticleId - 2;
    for (Item* p : {kept, dying}) {
        // A particle belongs to two lists, its panel's and the screen's registry, which finds it
        // by id. An update that cleaned just one of them would leave the other with a dangling
        // pointer.
        panel->particles.pushBack(p);
        gui->addParticle(p);
    }
    EXPECT_EQ(gui->findParticle(-3), dying);
    gui->update();
    EXPECT_EQ(panel->particles.count, 2);
    // The first update left both particles alone, so the flag set here is what makes the next one
    // remove this particle.
    dying->dead = true;
    gui->update();
    EXPECT_EQ(panel->particles.count, 1);
    EXPECT_EQ(gui->particles.count, 1);
    EXPECT_EQ(gui->findParticle(-3), nullptr);
    EXPECT_EQ(gui->findParticle(-2), kept);
    // The rest goes with the screen.
}

// The update walk, with handler sets of test commands attached after loading.
class GuiUpdateTest : public GuiScreenTest {
protected:
    void SetUp() override {
        GuiScreenTest::SetUp();
        // The fake devices must be in place before the input object is created and initialised.
        platform::installInputDevices(&devices);
        ByteWriter none;
        // An empty binding list still takes four bytes for its count. It is therefore not empty as
        // Bytes, and writeContent uses it in place of the default.
        none.i32(0);
        writeContent({{"Menu.mv", guiScreen({}, 7, sampleTree())}, {"Second.mv", guiScreen({}, 7, sampleTree())}},
                     ContentLayout::Packed, none.data());
        gInput = new Input();
        gInput->init();
        gui = loadScreen("Menu.mv");
        // The sets are attached after loading and replace the loaded ones. The commands given {2}
        // keep running and show up in the trace of each later frame, so queueing their event once
        // is enough for a whole test.
        gui->setHandlerSet(makeTestSet({{"onCheatsEnable", {new TestCommand("enable")}},
                                        {"onCheatsDisable", {new TestCommand("disable")}},
                                        {"steps", {new TestCommand("screen", {2})}}}));
        gui->queueEvent("steps");
        for (int32_t id = 0; id <= 5; ++id) {
            std::string name = "w" + std::to_string(id);
            gui->itemAt(id)->setHandlerSet(makeTestSet({{"tick", {new TestCommand(name, {2})}}}));
            gui->itemAt(id)->queueEvent("tick");
        }
        takeTrace();
    }
    // Takes things down against the order of set-up: screen, input, devices, then the content and
    // the game. The last takeTrace drops what the deleted handlers logged.
    void TearDown() override {
        gui.reset();
        delete gInput;
        gInput = nullptr;
        platform::installInputDevices(nullptr);
        GuiScreenTest::TearDown();
        takeTrace();
    }
    // Plays one frame: time moves on, the input is read, then the screen updates. Input has to
    // come before the screen, or a key set by the test would be seen one frame late. Returns what
    // this frame alone logged.
    std::string frame(Gui* screen = nullptr) {
        game.clock += 0.02;
        gInput->update();
        (screen ? screen : gui.get())->update();
        return takeTrace();
    }

    platform::HeadlessInput devices;
    std::unique_ptr<Gui> gui;
};

TEST_F(GuiUpdateTest, TreeIsSteppedDepthFirstAndDisabledPanelsFreeze) {
    EXPECT_EQ(frame(), "screen w0 w1 w2 w3 w4 w5");
    auto* root = static_cast<GuiPanel*>(gui->root);
    ASSERT_EQ(root->renderList.count, 3);
    // An inactive widget is neither stepped nor put on its parent's render list.
    gui->itemAt(1)->active = false;
    EXPECT_EQ(frame(), "screen w0 w2 w3 w4 w5");
    EXPECT_EQ(root->renderList.count, 2);
    // Disabled: frozen with what it drew last.
    auto* panel = static_cast<GuiPanel*>(gui->itemAt(2));
    ASSERT_EQ(panel->renderList.count, 1);
    panel->enabled = false;
    // Widget 3 would now drop out of the list if the panel were still updated. The count staying
    // at 1 shows that the list of a disabled panel is not rebuilt.
    gui->itemAt(3)->active = false;
    EXPECT_EQ(frame(), "screen w0 w4 w5");
    EXPECT_EQ(panel->renderList.count, 1);
    EXPECT_EQ(root->renderList.count, 2);  // the frozen panel is still drawn
}

TEST_F(GuiUpdateTest, InactiveRootStepsNothingButTheScreenStillRuns) {
    gui->root->active = false;
    game.developerFlagsAllowed = true;
    devices.setKey(platform::kKeyLeftControl, true);
    devices.setKey(platform::kKeyC, true);
    // No widget takes its step, yet the screen's own handlers run, and the key event is queued and
    // carried out within the same update.
    EXPECT_EQ(frame(), "screen enable ~enable");
    EXPECT_TRUE(game.developerFlagsOn);
}

TEST_F(GuiUpdateTest, DeveloperKeyTogglesOncePerPressOnTheFirstScreen) {
    // The second screen logs different words, so the trace tells which of the two reacted.
    std::unique_ptr<Gui> second = loadScreen("Second.mv");
    second->setHandlerSet(makeTestSet({{"onCheatsEnable", {new TestCommand("enable2")}},
                                       {"onCheatsDisable", {new TestCommand("disable2")}}}));
    // Reads the input once and then updates both screens, as one frame with two open screens
    // would.
    auto both = [&]() {
        game.clock += 0.02;
        gInput->update();
        gui->update();
        second->update();
        std::string trace = takeTrace();
        // Only the toggles.
        std::string out;
        // Words are matched with a space on either side, so "enable" is found neither in "enable2"
        // nor in "~enable". The result follows the order of this list, not the order in time.
        for (const char* word : {"enable2", "disable2", "enable", "disable"}) {
            std::string w = std::string(" ") + word + " ";
            if ((" " + trace + " ").find(w) != std::string::npos) out += out.empty() ? word : std::string(" ") + word;
        }
        return out;
    };
    // Not allowed yet: nothing.
    devices.setKey(platform::kKeyLeftControl, true);
    devices.setKey(platform::kKeyC, true);
    EXPECT_EQ(both(), "");
    EXPECT_FALSE(game.developerFlagsOn);
    // The key is released for a whole frame, so that setting it later counts as a new press.
    devices.setKey(platform::kKeyC, false);
    both();
    game.developerFlagsAllowed = true;
    // C without Ctrl does nothing.
    devices.setKey(platform::kKeyLeftControl, false);
    devices.setKey(platform::kKeyC, true);
    EXPECT_EQ(both(), "");
    devices.setKey(platform::kKeyC, false);
    both();
    devices.setKey(platform::kKeyLeftControl, true);
    devices.setKey(platform::kKeyC, true);
    // Were the second screen to react as well, the flag would be switched on and off again within
    // one frame.
    EXPECT_EQ(both(), "enable");  // the first screen updated sees it
    EXPECT_TRUE(game.developerFlagsOn);
    EXPECT_EQ(both(), "");  // held: no second toggle
    devices.setKey(platform::kKeyC, false);
    EXPECT_EQ(both(), "");
    devices.setKey(platform::kKeyC, true);
    EXPECT_EQ(both(), "disable");
    EXPECT_FALSE(game.developerFlagsOn);
}

}  // namespace
