// GUI event, pointer, particle and logo commands read as real command records
// from written screens: GuiPressInput making a click happen, GuiExecute and
// GuiExecuteSwitch finding a process's screen, the owner or a widget with
// call arguments, GuiMouseDown once per press, GuiSetParticle ending a
// registered effect, and GuiLogos playing numbered picture files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/keycodes.h"
#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/log_tail.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "ui/commands/gui_logos.h"
#include "ui/gui.h"
#include "ui/gui_button.h"
#include "ui/gui_image.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "world/item.h"
#include "world/particle.h"
#include "world/particle_data.h"
#include "support/particle_writer.h"

namespace {

using cmd::process;
using cmd::logGroup;

// Writes screens whose handlers hold GUI commands, loads them through a content session and drives
// them with simulated input, one frame of 1/64 s at a time. A test fires a handler by name or lets
// a click do it, then reads the result from the log, the widgets and the console file. The fixture
// owns the globals the commands reach through (game, input, cursor, script depth), so they must be
// set up before a screen loads and taken down in order. The logo tests build on the same fixture
// with picture files in the working directory.
constexpr float kStep = 1.0f / 64.0f;

// Mode 0 makes the named binding the one that clicks, mode 1 forgets the edges seen this frame,
// and another mode such as 7 does nothing.
CommandSpec pressInput(int32_t mode, const std::string& binding) {
    return cmd::make(127, {cmd::num(mode), cmd::text(binding)});
}
// The first text is the event to fire; the texts after it become the call arguments b0, b1 and so
// on.
CommandSpec guiExecute(const std::string& target, std::vector<std::string> texts) {
    return cmd::make(86, {cmd::text(target), cmd::list(std::move(texts))});
}
// The resolved value is appended to the first text to form the event name: "onPick" with "2" fires
// "onPick2", and "on" with "Pick" fires "onPick".
CommandSpec guiExecuteSwitch(const std::string& target, std::vector<std::string> texts, const std::string& value) {
    return cmd::make(117, {cmd::text(target), cmd::list(std::move(texts)), cmd::text(value)});
}
CommandSpec mouseDown(const std::string& binding, const std::string& event) {
    return cmd::make(29, {cmd::text(binding), cmd::text(event)});
}
// Property 0 sets the effect's loop flag from the first value, 2 marks the effect dead and needs
// no value, and 9 changes nothing.
CommandSpec setParticle(const std::string& id, int32_t property, std::vector<std::string> values) {
    return cmd::make(71, {cmd::text(id), cmd::num(property), cmd::list(std::move(values))});
}
// The tests use property 12 with the value "d", which disables a button.
CommandSpec guiSet(const std::string& widget, int32_t property, std::vector<std::string> values) {
    return cmd::make(45, {cmd::text(widget), cmd::num(property), cmd::list(std::move(values))});
}
// A file name is folder, prefix, number and extension, as in "Logos/logo2.jpg". The end event
// fires even when no picture is found.
CommandSpec logos(int32_t fadeMs, int32_t holdMs, const std::string& folder, const std::string& prefix, bool reverse,
                  const std::string& end) {
    return cmd::make(63, {cmd::num(fadeMs), cmd::num(holdMs), cmd::text(folder), cmd::text(prefix),
                          cmd::flag(reverse), cmd::text(end)});
}

// The spec is taken by value, so the caller's own spec keeps its old handlers.
GuiWidgetSpec withHandlers(GuiWidgetSpec spec, const std::vector<GroupSpec>& groups) {
    spec.handlers = handlerSetBytes(groups);
    return spec;
}

// A widget that clicks as a button does: "onClick" on itself.
class ClickItem : public GuiItem {
public:
    void onPointerClick() override { fireEvent("onClick"); }
};

// Replaces the loaded widget with a copy of the given kind (same id, place,
// flags and handlers), as its parent's child and in the screen's table.
template <class Kind>
Kind* replaceWith(Gui& gui, int32_t id) {
    // The id must be that of a loaded widget with a parent: neither is checked, so the root panel
    // cannot be replaced this way.
    GuiItem* loaded = gui.itemAt(id);
    auto* copy = new Kind();
    copy->owner = &gui;
    copy->parent = loaded->parent;
    copy->cloneFrom(*loaded);
    // The type is set by hand, so the copy still reports the kind of the loaded widget whatever
    // class it is.
    copy->type = loaded->type;
    // The parent has to point at the copy before the delete, or it would keep a pointer to freed
    // memory.
    for (int32_t i = 0; i < copy->parent->childCount; ++i)
        if (copy->parent->children[i] == loaded) copy->parent->children[i] = copy;
    // Deleted at once, not retired, so commands that hold the widget lose it here. Pointers a test
    // took earlier dangle from now on.
    delete loaded;
    return copy;
}

class GuiCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.startClock();  // picture loads step the clock
        game.frameDelta = kStep;
        resetAllRegisters();
        gScriptDepth = -1;
        // The simulated devices must be in place before start() creates and initialises the input.
        platform::installInputDevices(&devices);
    }
    // The screen goes first, then the processes still running in the game and what was retired,
    // then cursor and input, and last the content and the devices. Deleted globals are set to null
    // because one test calls TearDown and SetUp itself between screens.
    void TearDown() override {
        gui.reset();
        game.clearAllActions();
        deleteRetired();
        delete gCursor;
        gCursor = nullptr;
        delete gInput;
        gInput = nullptr;
        session.reset();
        platform::installInputDevices(nullptr);
        gGame = nullptr;
    }

    // Writes the content, starts input and the cursor, and loads the screen.
    void start(ContentWriter& w, const std::string& screen) {
        // A test that brings no bindings of its own gets the default set, which has the "click"
        // binding.
        if (w.inputBindings.empty()) w.inputBindings = clickBinding();
        w.write();
        session = std::make_unique<ContentSession>();
        // Input comes after the session, since its bindings are part of the written content.
        gInput = new Input();
        gInput->init();
        gCursor = new Cursor();
        gCursor->enabled = true;
        gui = std::make_unique<Gui>();
        gui->load(screen.c_str());
    }
    // One frame of 1/64 s: input, the pointer placed, the screen updated.
    void frame(float px = 0, float py = 0) {
        // Clock and delta move together; the delta is set again each frame because loading
        // pictures also steps the clock.
        game.clock += kStep;
        game.frameDelta = kStep;
        gInput->update();
        // Placed after the input update and before the screen's, so that the screen sees this
        // position and not one the update left.
        gInput->pointerX = px;
        gInput->pointerY = py;
        gui->update();
        deleteRetired();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Press and release the left button over (px, py), one frame each.
    void click(float px, float py) {
        // Press and release need a frame each: with both inside one frame the input would see no
        // change of the button.
        devices.setMouseButton(0, true);
        frame(px, py);
        devices.setMouseButton(0, false);
        frame(px, py);
    }

    // The lines of Console.txt that tell of a handler refused for nesting.
    std::vector<std::string> refusedLines() const {
        std::vector<std::string> found;
        // The whole console file is read each time, so the result covers the test from its start,
        // unlike the log tail, which is emptied when taken.
        for (const std::string& line : consoleLines(dir.dataHome() + "/MarvenneTest"))
            if (line.find("nested too deeply") != std::string::npos) found.push_back(line);
        return found;
    }

    TempDir dir;
    Game game;
    platform::HeadlessInput devices;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    LogTail logTail;
};

TEST_F(GuiCommandsTest, PressInputGivesTheScreenTheBindingThatMakesClicks) {
    GuiWidgetSpec button = withHandlers(guiPlainSpec(1, 100, 0, 40, 40, kPointerFull),
                                        {logGroup("onClick", "click;"),
                                         {"forget", 0, {pressInput(1, "click")}},
                                         {"rebind", 0, {pressInput(0, "click")}}});
    ContentWriter w;
    w.guis = {{"Press.mv", guiScreen(handlerSetBytes({{"onCreate", 0, {pressInput(0, "click")}},
                                                      {"off", 0, {pressInput(0, "nothing")}},
                                                      {"odd", 0, {pressInput(7, "nothing")}}}),
                                     2, guiPanelSpec(0, {button}))}};
    start(w, "Press.mv");
    // The plain widget would not turn a click into "onClick"; the copy does, and it keeps the
    // handlers that log.
    replaceWith<ClickItem>(*gui, 1);
    // Loading alone does not run "onCreate", so no binding is set yet.
    EXPECT_EQ(gui->pointerBinding, nullptr);

    // "onCreate" binds at the first update, before that frame's dispatch.
    click(100, 0);
    EXPECT_EQ(gui->pointerBinding, gInput->findEvent("click"));
    EXPECT_EQ(logTail.take(), "click;");
    // Ten units off the centre is still inside the box of 40 x 40.
    click(100, 10);
    EXPECT_EQ(logTail.take(), "click;");

    // Other modes change nothing; a name no binding has switches dispatch off.
    gui->fireEvent("odd");
    EXPECT_EQ(gui->pointerBinding, gInput->findEvent("click"));
    gui->fireEvent("off");
    // Binding an unknown name replaces the old binding with none; it does not leave "click" in
    // force.
    EXPECT_EQ(gui->pointerBinding, nullptr);
    click(100, 0);
    EXPECT_EQ(logTail.take(), "");

    // Run on a widget it sets the widget's screen's binding.
    gui->itemAt(1)->fireEvent("rebind");
    click(100, 0);
    EXPECT_EQ(logTail.take(), "click;");

    // Mode 1 forgets the edges seen in this frame: the press never lands.
    devices.setMouseButton(0, true);
    // The frame is written out by hand because "forget" has to run between the input update, which
    // sees the press, and the screen's update, which would act on it.
    game.clock += kStep;
    gInput->update();
    gInput->pointerX = 100;
    gui->itemAt(1)->fireEvent("forget");
    gui->update();
    devices.setMouseButton(0, false);
    frame(100, 0);
    // The release in the second frame finds no pressed widget, so no click comes of it.
    EXPECT_EQ(gui->pressed, nullptr);
    EXPECT_EQ(logTail.take(), "");
    // Only the edges were forgotten: the binding stays, and the next full click works.
    click(100, 0);
    EXPECT_EQ(logTail.take(), "click;");
}

TEST_F(GuiCommandsTest, ExecuteFindsAProcessScreenTheOwnerOrAWidgetWithArguments) {
    // From a widget's handler "t" reaches the widget itself and "g" its screen. The second call
    // passes no argument.
    GuiWidgetSpec widget = withHandlers(guiPlainSpec(1, 0, 0, 10, 10, kPointerFull),
                                        {{"onPick", 0, {cmd::logText("w1:"), cmd::logValue("b0"), cmd::logText(";")}},
                                         {"fromWidget", 0, {guiExecute("t", {"onPick", "self"}), guiExecute("g", {"onPick"})}}});
    ContentWriter w;
    w.guis = {{"Menu.mv", plainScreen({{"onPick", 0,
                                        {cmd::logText("menu:"), cmd::logValue("b0"), cmd::logText(","),
                                         cmd::logValue("b1"), cmd::logText(";")}}})},
              {"Main.mv",
               guiScreen(handlerSetBytes({{"go", 0,
                                           {guiExecute("GMenu", {"onPick", "%a", "seven"}), guiExecute("GLevel", {"onPick"}),
                                            guiExecute("GNone", {"onPick"}), guiExecute("Menu", {"onPick"}),
                                            guiExecute("g", {"onPick", "own"}), guiExecute("1", {"onPick", "one"}),
                                            guiExecute("9", {"onPick"}), guiExecute("g", {}),
                                            guiExecuteSwitch("g", {"onPick", "sw"}, "%n"),
                                            guiExecuteSwitch("GMenu", {"on", "x"}, "Pick")}},
                                          {"onPick", 0, {cmd::logText("main:"), cmd::logValue("b0"), cmd::logText(";")}},
                                          {"onPick2", 0, {cmd::logText("main2:"), cmd::logValue("b0"), cmd::logText(";")}}}),
                         2, guiPanelSpec(0, {widget}))}};
    LevelSpec level;
    level.handlers = {logGroup("onPick", "level;")};
    w.levels = {{"B.mv", levelBody(level)}};
    completeForLevels(w);
    start(w, "Main.mv");
    // One process holds a screen and the other a level, so that "GLevel" can be found by name and
    // still receive nothing.
    game.setHandlerSet(readHandlerSet({{"go", 0, {process(1, "Menu.mv", "GMenu"), process(0, "B.mv", "GLevel")}}}));
    game.fireEvent("go");
    ASSERT_EQ(game.updateList.count, 2);
    // Drops what starting the two processes logged.
    logTail.take();

    // The loop gives "%a" the text "alpha" and "%n" the text "2", the suffix that turns "onPick"
    // into "onPick2".
    for (const char* name : {"%a", "%n"}) {
        auto* var = new Var();
        var->set(name, name[1] == 'a' ? "alpha" : "2");
        createScopedVar(var, gui.get());
    }
    gui->fireEvent("go");
    // A process is found by the whole target text and fires only when it
    // holds a screen; texts 2 and on are resolved into b0, b1, ...
    EXPECT_EQ(logTail.take(), "menu:alpha,seven;main:own;w1:one;main2:sw;menu:x,seven;");
    gui->itemAt(1)->fireEvent("fromWidget");
    // The call to the screen passes no argument, so b0 still holds "self" from the call before it.
    EXPECT_EQ(logTail.take(), "w1:self;main:self;");
}

TEST_F(GuiCommandsTest, AHoveredButtonWhoseOutEventDisablesItStopsAtTheNestingBound) {
    imagew::ViewBase base;
    base.w = base.h = 10;
    GuiWidgetSpec button = guiWidgetSpec(kGuiButton, 1, 100, 0, 40, 40,
                                         guiButtonTail({imagew::guiStaticView(base, 0, 0)}, 0, GuiButtonTail()),
                                         kPointerFull);
    // Disabling a hovered button fires its "onOut" before the state changes.
    button = withHandlers(button, {{"onOut", 0, {cmd::logText("out;"), guiSet("t", 12, {"d"})}},
                                   {"disable", 0, {guiSet("t", 12, {"d"})}}});
    // The button's view draws from image 0, so the content needs a picture: one sheet of 16 x 16
    // with a single frame.
    ContentWriter w;
    w.images = {ContentSlot(imagew::imageRecord("strip"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(16, 16), imagew::frameTable(1, imagew::gridFrames(16, 16, 16, 16)))}};
    w.guis = {{"Button.mv", guiScreen(handlerSetBytes({{"onCreate", 0, {pressInput(0, "click")}}}), 2,
                                      guiPanelSpec(0, {button}))}};
    start(w, "Button.mv");
    // The pointer rests on the button for a frame so that it counts as hovered; otherwise
    // disabling it would fire no "onOut".
    frame(100, 0);
    auto* pressable = dynamic_cast<GuiButton*>(gui->itemAt(1));
    ASSERT_NE(pressable, nullptr);
    ASSERT_EQ(gui->hovered, pressable);
    EXPECT_EQ(refusedLines(), std::vector<std::string>{});

    // "disable" is the first list. Its command fires "onOut", whose own command disables the
    // button again before the state has changed, and so on down.
    pressable->fireEvent("disable");
    std::string expected;
    // Starts at 1 because "disable" takes one level of the bound, which leaves kMaxRunNesting - 1
    // runs of "onOut".
    for (int i = 1; i < kMaxRunNesting; ++i) expected += "out;";
    EXPECT_EQ(logTail.take(), expected);
    EXPECT_EQ(refusedLines(), (std::vector<std::string>{"Handler [onOut] not run: handlers nested too deeply"}));
    // The refused event does not stop the command that fired it: the innermost one goes on to
    // disable the button.
    EXPECT_EQ(pressable->state, kButtonDisabled);
    EXPECT_FALSE(pressable->enabled);
    // Each nested run gave its level back on the way out, so later handlers have the full depth
    // again.
    EXPECT_EQ(gScriptDepth, -1);
    // Below the bound the events come as before.
    frame(100, 0);
    EXPECT_EQ(logTail.take(), "");
}

TEST_F(GuiCommandsTest, MouseDownFiresOncePerPressUntilItsListIsCleared) {
    ContentWriter w;
    w.guis = {{"Mouse.mv", guiScreen(handlerSetBytes({{"arm", 0, {mouseDown("click", "onHit"), mouseDown("none", "onHit"),
                                                                   cmd::logText("armed;")}},
                                                      logGroup("onHit", "hit;")}),
                                     1, guiPanelSpec(0, {}))}};
    start(w, "Mouse.mv");
    gui->fireEvent("arm");
    EXPECT_EQ(logTail.take(), "armed;");
    // Both commands stay on the screen's update list, even the one whose binding "none" does not
    // exist; that one never fires.
    EXPECT_EQ(gui->updateList.count, 2);
    devices.setMouseButton(0, true);
    // Three frames with the button held give a single event, as the command reacts to the press
    // and not to the held state.
    frames(3);
    EXPECT_EQ(logTail.take(), "hit;");
    devices.setMouseButton(0, false);
    frame();
    devices.setMouseButton(0, true);
    frame();
    EXPECT_EQ(logTail.take(), "hit;");
    // The button is still down here, so it is released and pressed anew: a command that had
    // survived would have logged "hit;".
    gui->clearUpdateList();
    devices.setMouseButton(0, false);
    frame();
    devices.setMouseButton(0, true);
    frame();
    EXPECT_EQ(logTail.take(), "");
}

// An effect is held in two places, the panel's particle list and the screen's table of ids. The
// command only marks it; the panel's update then removes it from both and deletes it.
TEST_F(GuiCommandsTest, SetParticleDeadEndsARegisteredEffectAtItsPanelsNextUpdate) {
    ContentWriter w;
    w.guis = {{"Fx.mv", guiScreen(handlerSetBytes({{"kill", 0, {setParticle("%pid", 2, {})}},
                                                   {"odd", 0, {setParticle("%pid", 9, {"true"})}}}),
                                  2, guiPanelSpec(0, {guiPanelSpec(1, {})}))}};
    start(w, "Fx.mv");
    auto* panel = static_cast<GuiPanel*>(gui->itemAt(1));
    auto* effect = new Item();
    effect->kind = Item::kParticle;
    // The counter runs downwards, and the first id taken is -2, the value that "%pid" is given
    // below.
    effect->id = --gui->nextParticleId;
    panel->particles.pushBack(effect);
    gui->addParticle(effect);
    // A weak reference, because the effect is deleted during a later frame and the plain pointer
    // must not be read after that.
    WeakRef<Item> ref(effect);
    auto* var = new Var();
    var->set("%pid", "-2");
    createScopedVar(var, gui.get());

    gui->fireEvent("odd");
    frame();
    EXPECT_TRUE(ref);
    EXPECT_FALSE(effect->dead);
    gui->fireEvent("kill");
    EXPECT_TRUE(effect->dead);
    // Marked dead but still registered: until the panel updates, the id can be looked up.
    EXPECT_EQ(gui->findParticle(-2), effect);
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(gui->findParticle(-2), nullptr);
    EXPECT_EQ(panel->particles.count, 0);
    // An id that finds no effect must leave the command without any result, not reach the deleted
    // one.
    gui->fireEvent("kill");  // nothing left under that id
    frame();
}

// Adds a screen whose two widgets carry the same handlers, one an image and one plain, and helpers
// that read which picture file is on show. The tests rely on timings in frames: 250 ms is a fade
// of 16 frames and 500 ms a hold of 32.
class GuiLogosTest : public GuiCommandsTest {
protected:
    // Image widget 1 (80 x 60) and plain widget 2 in a root panel; each
    // runs the logos of its group; the end event logs "done;".
    void startLogos(const std::vector<CommandSpec>& commands,
                    const std::vector<CommandSpec>& done = {cmd::logText("done;")}, const std::string& group = "run") {
        // The second group is the end event; a test passes its own list there when the end has to
        // do more than log.
        std::vector<GroupSpec> groups = {{group, 0, commands}, {"done", 0, done}};
        imagew::ViewBase base;
        base.w = 10;
        base.h = 10;
        // The widget is 80 x 60 while its recorded views are 10 x 10, so a view made by the logos
        // can be told apart by its size.
        GuiWidgetSpec image = withHandlers(guiPlainSpec(1, 0, 0, 80, 60, kPointerNone), groups);
        image.type = kGuiImage;
        image.tail = guiImageTail({imagew::guiStaticView(base, 0, 0), imagew::guiStaticView(base, 0, 0)}, 1);
        GuiWidgetSpec plain = withHandlers(guiPlainSpec(2, 0, 0, 8, 8, kPointerNone), groups);
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(16, 16), imagew::frameTable(1, imagew::gridFrames(16, 16, 16, 16)))}};
        w.guis = {{"Logos.mv", guiScreen(noHandlers(), 3, guiPanelSpec(0, {image, plain}))}};
        start(w, "Logos.mv");
        // The cast in image() is unchecked and rests on this test of the widget's class.
        ASSERT_NE(dynamic_cast<GuiImage*>(gui->itemAt(1)), nullptr);
        logTail.take();
    }
    GuiImage* image() { return static_cast<GuiImage*>(gui->itemAt(1)); }
    // The file the image shows now ("" for none).
    std::string showing() {
        auto* view = dynamic_cast<GuiViewStatic*>(image()->viewAt(image()->currentView));
        // Reads as empty when there is no static view, no image or no path.
        return view && view->image && view->image->path ? view->image->path : "";
    }
    // Runs frames until the widget goes inactive (at most limit), noting each
    // file when it first shows.
    std::vector<std::string> playToEnd(int limit = 2000) {
        std::vector<std::string> seen;
        // Looks before each frame, so the picture showing at the call is noted as well. The limit
        // ends the loop if the sequence never does.
        for (int i = 0; i < limit && image()->active; ++i) {
            std::string now = showing();
            if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
            frame();
        }
        return seen;
    }

    // The set has gaps at 3 and 5 to 8, two files numbered 2, JPEG data under the extension mvx,
    // and a number with two digits, so a test can tell counting order from name order.
    void writePictures() {
        mkdir("Logos", 0755);
        writeFileBytes("Logos/logo1.png", imagew::png(imagew::Rgba(4, 4)));
        writeFileBytes("Logos/logo2.jpg", imagew::jpeg(imagew::Rgba(4, 4)));
        writeFileBytes("Logos/logo2.png", imagew::png(imagew::Rgba(4, 4)));  // jpg comes first
        writeFileBytes("Logos/logo4.mvx", imagew::jpeg(imagew::Rgba(6, 6)));
        writeFileBytes("Logos/logo9.bmp", imagew::bmp(imagew::Rgba(2, 2), 24, false));
        writeFileBytes("Logos/logo10.bmp", imagew::bmp(imagew::Rgba(2, 2), 24, false));
    }
};

TEST_F(GuiLogosTest, ShowsTheNumberedFilesInOrderWithFadesThenHidesTheWidget) {
    writePictures();
    startLogos({logos(250, 500, "Logos", "logo", false, "done"), cmd::logText("after;")});
    // Counted before the sequence starts, so that an equal count at the end means each loaded
    // picture was released.
    int32_t externalBefore = gData->externalImages.count;
    image()->fireEvent("run");
    EXPECT_EQ(logTail.take(), "after;");
    // The two views from the record have given way to a single one that fills the widget.
    ASSERT_EQ(image()->viewCount, 1);
    auto* view = dynamic_cast<GuiViewStatic*>(image()->viewAt(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->w, 80.0f);
    EXPECT_EQ(view->h, 60.0f);
    EXPECT_EQ(image()->currentView, 0);
    EXPECT_EQ(showing(), "Logos/logo1.png");

    // Fade in over 16 frames; the next picture is loaded as the hold begins.
    frames(8);
    // The first run counts no time here, so 8 frames are 8 of the 16 fade steps.
    EXPECT_EQ(image()->color->a, 0.5f);
    frames(8);
    EXPECT_EQ(image()->color->a, 1.0f);
    auto* action = static_cast<ActionGuiLogos*>(image()->updateList.first->value);
    EXPECT_EQ(action->kind, 63);
    EXPECT_EQ(action->state, ActionGuiLogos::kHold);
    // The next file is held beside the one on show, and number 2 resolves to the jpg although a
    // png of the same number exists.
    ASSERT_NE(action->pending, nullptr);
    EXPECT_STREQ(action->pending->path, "Logos/logo2.jpg");
    // 32 frames use up the hold and 8 more are half of the fade-out's 16, which brings the alpha
    // back to 0.5.
    frames(32 + 8);  // held, then half faded out
    EXPECT_EQ(image()->color->a, 0.5f);

    std::vector<std::string> rest = playToEnd();
    // The missing numbers are passed over without ending the sequence, and 10 follows 9.
    EXPECT_EQ(rest, (std::vector<std::string>{"Logos/logo1.png", "Logos/logo2.jpg", "Logos/logo4.mvx",
                                              "Logos/logo9.bmp", "Logos/logo10.bmp"}));
    EXPECT_FALSE(image()->active);
    EXPECT_EQ(image()->color->a, 0.0f);
    EXPECT_EQ(showing(), "");
    EXPECT_EQ(logTail.take(), "done;");
    EXPECT_EQ(image()->updateList.count, 0);
    // Every picture was released again.
    EXPECT_EQ(gData->externalImages.count, externalBefore);
}

TEST_F(GuiLogosTest, ReverseTriesEightDownToZeroAndAKeySkipsTheHold) {
    writePictures();
    writeFileBytes("Logos/logo0.png", imagew::png(imagew::Rgba(4, 4)));
    // Fades of 125 ms take 8 frames. A hold of 100 s would take 6400, far more than the loop below
    // runs, so the sequence can only end through the key.
    startLogos({logos(125, 100000, "Logos", "logo", true, "done")});
    image()->fireEvent("run");
    // Counting down from 8, the first file found is number 4; 9 and 10 lie outside the range.
    EXPECT_EQ(showing(), "Logos/logo4.mvx");
    auto* action = static_cast<ActionGuiLogos*>(image()->updateList.first->value);
    // A key during a fade does nothing.
    devices.setKey(platform::kKeyC, true);
    frame();
    devices.setKey(platform::kKeyC, false);
    frame();
    EXPECT_EQ(action->state, ActionGuiLogos::kFadeIn);
    // Two of 8 fade steps are done: the key neither skipped the fade nor sped it up.
    EXPECT_EQ(image()->color->a, 0.25f);
    // During a hold a key starts the fade-out at once (the hold lasts 100 s).
    std::vector<std::string> seen{showing()};
    for (int i = 0; i < 400; ++i) {
        // The key is down for a single frame and only in a hold, then up for the next, so each
        // hold gets a press of its own.
        devices.setKey(platform::kKeyC, action->state == ActionGuiLogos::kHold);
        frame();
        devices.setKey(platform::kKeyC, false);
        // The command leaves the widget's list when the sequence ends, so the loop has to stop
        // before it reads action again.
        if (!image()->active) break;
        frame();
        if (!image()->active) break;
        if (seen.back() != showing()) seen.push_back(showing());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Logos/logo4.mvx", "Logos/logo2.jpg", "Logos/logo1.png",
                                              "Logos/logo0.png"}));
    EXPECT_FALSE(image()->active);
    EXPECT_EQ(logTail.take(), "done;");
}

TEST_F(GuiLogosTest, NoPictureOutsideThePlainImageOrTheWorkingDirectory) {
    writePictures();
    startLogos({logos(250, 500, "Empty", "logo", false, "done")});
    image()->fireEvent("run");
    // With nothing to show the sequence ends within its first run: the widget is hidden and the
    // end event fires before any frame.
    EXPECT_FALSE(image()->active);
    EXPECT_EQ(logTail.take(), "done;");

    // Absolute folders, drives and ".." parts find nothing, even where files exist.
    const std::string absolute = dir.path() + "/Logos";
    for (const std::string& folder : {absolute, std::string("Logos/../Logos"), std::string("..\\Logos"),
                                      std::string("C:Logos"), std::string("")}) {
        // Each folder needs a fresh, active widget. The temporary directory is a member and
        // outlives these calls, so the pictures stay on disk.
        TearDown();
        SetUp();
        startLogos({logos(250, 500, folder, "logo", false, "done")});
        image()->fireEvent("run");
        EXPECT_FALSE(image()->active) << folder;
        EXPECT_EQ(logTail.take(), "done;") << folder;
    }

    // A plain widget does nothing at all.
    gui->itemAt(2)->fireEvent("run");
    // This widget has the same "run" handler, but the command acts on images only: it is not
    // hidden, nothing is queued and "done" does not fire.
    EXPECT_TRUE(gui->itemAt(2)->active);
    EXPECT_EQ(gui->itemAt(2)->updateList.count, 0);
    EXPECT_EQ(logTail.take(), "");
}

TEST_F(GuiLogosTest, AnEndEventThatStartsTheLogosAgainStopsAtTheNestingBound) {
    // The folder holds no files, so each sequence ends at once and fires "done" from inside the
    // handler that started it.
    startLogos({logos(250, 500, "Empty", "logo", false, "done")},
               {cmd::logText("d;"), logos(250, 500, "Empty", "logo", false, "done")});
    image()->fireEvent("run");
    // "run" is the first list; each "done" runs inside the one before.
    std::string expected;
    // "run" uses one level of the bound, which leaves kMaxRunNesting - 1 runs of "done".
    for (int i = 1; i < kMaxRunNesting; ++i) expected += "d;";
    EXPECT_EQ(logTail.take(), expected);
    EXPECT_EQ(refusedLines(), (std::vector<std::string>{"Handler [done] not run: handlers nested too deeply"}));
    EXPECT_FALSE(image()->active);
    EXPECT_EQ(gScriptDepth, -1);
}

TEST_F(GuiLogosTest, StartedFromTheImagesOwnInitItLeavesTheViewsOfTheRecordAlone) {
    writePictures();
    // The logos start while the screen loads, so there is no moment between loading and starting
    // at which to count; a fresh session begins with none.
    int32_t externalBefore = 0;
    // "onInit" runs before the image's views are read: they replace the
    // blank view the logos made, and the logos know it is gone.
    startLogos({logos(250, 500, "Logos", "logo", false, "done")}, {cmd::logText("done;")}, "onInit");
    Image* strip = gData->images.at(0);
    // Both views come from the record; the single view that the logos made is no longer among
    // them.
    ASSERT_EQ(image()->viewCount, 2);
    auto* first = dynamic_cast<GuiViewStatic*>(image()->viewAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image, strip);
    // One use for each of the two views.
    EXPECT_EQ(strip->useCount, 2);
    // Losing its view does not end the command: it plays on unseen and still has to hide the
    // widget and fire "done".
    ASSERT_EQ(image()->updateList.count, 1);
    // Its blank view went with the tail read, whatever takes its memory.
    EXPECT_FALSE(static_cast<ActionGuiLogos*>(image()->updateList.first->value)->view);

    for (int i = 0; i < 2000 && image()->active; ++i) frame();
    EXPECT_FALSE(image()->active);
    EXPECT_EQ(logTail.take(), "done;");
    // The end of the sequence clears only a view of its own, so the recorded one keeps its image
    // and its use count.
    EXPECT_EQ(image()->viewAt(0), first);
    EXPECT_EQ(first->image, strip);
    EXPECT_EQ(strip->useCount, 2);
    EXPECT_EQ(gData->externalImages.count, externalBefore);
    gui.reset();
    // Deleting the screen gives back both uses, which shows that none was released twice or kept.
    EXPECT_EQ(strip->useCount, 0);
}

TEST_F(GuiLogosTest, TheBodiesAHandlerRunsInCountTowardsTheBound) {
    // The end event starts the logos again from inside 250 nested loops, so
    // each handler runs 251 lists deeper than the one before.
    std::vector<CommandSpec> inner = {cmd::logText("d;"), logos(250, 500, "Empty", "logo", false, "done")};
    // Each pass makes the list so far the body of a new loop that runs once, so the body is
    // executed a single time but 250 lists deeper.
    for (int i = 0; i < 250; ++i) inner = {cmd::forLoop({"1"}, inner)};
    startLogos({logos(250, 500, "Empty", "logo", false, "done")}, inner);
    image()->fireEvent("run");
    // "run" and two full runs of "done" stack 1 + 2 x 251 = 503 lists; the third "done" is
    // refused, so only two are logged.
    EXPECT_EQ(logTail.take(), "d;d;");
    EXPECT_EQ(refusedLines(), (std::vector<std::string>{"Handler [done] not run: handlers nested too deeply"}));
    EXPECT_EQ(gScriptDepth, -1);
}

TEST_F(GuiLogosTest, AWidgetDeletedMidSequenceTakesItsPicturesAlong) {
    writePictures();
    startLogos({logos(250, 500, "Logos", "logo", false, "done")});
    // Taken after loading and before "run", so the difference below is due to the logos alone.
    int32_t externalBefore = gData->externalImages.count;
    image()->fireEvent("run");
    frames(20);  // holding 1, 2 pending
    EXPECT_EQ(gData->externalImages.count, externalBefore + 2);
    // Deleting the image widget takes its command along, and with it both the shown and the
    // pending picture. From here image() must not be used, as the copy is a plain GuiItem.
    replaceWith<GuiItem>(*gui, 1);
    EXPECT_EQ(gData->externalImages.count, externalBefore);
    frames(5);
    // The copy did not inherit the running command, and a deleted widget fires no end event.
    EXPECT_EQ(logTail.take(), "");
}

}  // namespace

TEST_F(GuiCommandsTest, ShowParticlePlacesARealEffectInThePanelAndSetParticleStopsItsLoop) {
    ContentWriter w;
    ParticleEmitterSpec emitter;
    emitter.curves[kCurveEmission] = {{0, 10}};
    // The record's first value is the loop flag, which the effect is seen to start with below.
    w.particles = {ContentSlot(particleRecord({true, 1.0f, {emitter}}))};
    w.guis = {{"Fx.mv", guiScreen(handlerSetBytes({{"show", 0, {cmd::make(24, {cmd::text("1"), cmd::num(0),
                                                                                cmd::text("12.7"), cmd::text("5"),
                                                                                cmd::text("%pid")})}},
                                                   {"once", 0, {setParticle("%pid", 0, {"false"})}}}),
                                  2, guiPanelSpec(0, {guiPanelSpec(1, {})}))}};
    start(w, "Fx.mv");
    // The variable has to exist before "show" runs, because the command writes the new effect's id
    // into it; "once" then finds the effect through the same variable.
    auto* var = new Var();
    var->set("%pid", "");
    createScopedVar(var, gui.get());
    gui->fireEvent("show");
    auto* panel = static_cast<GuiPanel*>(gui->itemAt(1));
    ASSERT_EQ(panel->particles.count, 1);
    Item* effect = panel->particles.first->value;
    ASSERT_EQ(effect->kind, Item::kParticle);
    // The kind was checked just above, which is what makes this unchecked cast valid.
    auto* particle = static_cast<Particle*>(effect);
    EXPECT_TRUE(particle->loop);
    EXPECT_EQ(gui->findParticle(particle->id), effect);
    frames(4);
    WeakRef<Item> ref(effect);
    EXPECT_TRUE(ref);
    gui->fireEvent("once");
    // Clearing the loop flag does not mark the effect dead, so it can still be read here.
    EXPECT_FALSE(particle->loop);
}
