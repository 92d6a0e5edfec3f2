// Image, button and element-row widgets read from a written screen and driven
// by the real pointer dispatch: the button's events and states over frames of
// pointer moves and binding edges, its state views and hover glow as recorded
// draws, image drawing and view choice, element rows, clones for an object's
// GUI, and damaged tails.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "script/app/game.h"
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
#include "support/image_writer.h"
#include "support/log_tail.h"
#include "support/render_support.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_button.h"
#include "ui/gui_element_row.h"
#include "ui/gui_image.h"
#include "ui/gui_panel.h"

using imagew::ViewBase;
using platform::RecordedDraw;

namespace {

ViewBase viewBase(int32_t id, const std::string& name, int32_t w, int32_t h, float alpha = 1.0f) {
    ViewBase b;
    b.id = id;
    b.name = name;
    b.a = alpha;
    b.w = w;
    b.h = h;
    return b;
}

// Handlers that append "<who>:<event> " to Log.txt through LogGlobal.
Bytes loggingHandlers(const std::string& who, const std::vector<std::string>& events) {
    std::vector<GroupSpec> groups;
    for (const std::string& event : events) {
        CommandSpec log;
        log.opcode = 56;  // LogGlobal
        log.operands.resize(2);
        log.operands[0].text = who + ":" + event.substr(2) + " ";
        log.operands[1].text = "none";
        groups.push_back({event, 0, {log}});
    }
    return handlerSetBytes(groups);
}

const std::vector<std::string> kButtonEvents = {"onOver", "onDown", "onClick", "onUpOutside", "onOut"};

GuiWidgetSpec widget(int32_t type, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, Bytes tail) {
    GuiWidgetSpec s = guiPlainSpec(id, x, y, w, h, mode);
    s.type = type;
    s.tail = std::move(tail);
    return s;
}

// Views of both buttons: frames 0 to 4 for the five states, and an animated
// spark (frames 5, 6, 7) as an extra.
std::vector<Bytes> buttonViews() {
    std::vector<Bytes> views;
    const char* names[] = {"normal", "over", "down", "selected", "disabled"};
    for (int32_t i = 0; i < 5; ++i) views.push_back(imagew::guiStaticView(viewBase(10 + i, names[i], 100, 40), 0, i));
    views.push_back(imagew::guiAnimatedView(viewBase(15, "spark", 8, 16), 0, {5, 6, 7}, 100, true, false));
    return views;
}

// Root 0 (Check, 1024 x 768); button 1 at (-200, 0) tinted (0.5, 1, 1, 1);
// keep-pressed button 2 at (200, 0); panel 5 at (100, 50) holding image 3 at
// (10, 20); element row 4 at (-100, -200) with spacing 30; image 6 without
// views.
GuiWidgetSpec widgetTree() {
    GuiButtonTail plain;
    plain.states[0] = 0, plain.states[1] = 1, plain.states[2] = 2, plain.states[3] = 3, plain.states[4] = 4;
    plain.normalExtras = {5};
    plain.downExtras = {5, 99};  // an index outside the table draws nothing
    plain.disabledExtras = {-1};
    GuiWidgetSpec one = widget(kGuiButton, 1, -200, 0, 100, 40, kPointerFull, guiButtonTail(buttonViews(), 0, plain));
    one.r = 0.5f;
    one.handlers = loggingHandlers("1", kButtonEvents);
    GuiButtonTail kept = plain;
    kept.keepPressed = true;
    GuiWidgetSpec two = widget(kGuiButton, 2, 200, 0, 100, 40, kPointerFull, guiButtonTail(buttonViews(), 0, kept));
    two.handlers = loggingHandlers("2", kButtonEvents);

    GuiWidgetSpec image = widget(kGuiImage, 3, 10, 20, 40, 20, kPointerNone,
                                 guiImageTail({imagew::guiStaticView(viewBase(7, "still", 40, 20, 0.5f), 0, 1),
                                               imagew::guiAnimatedView(viewBase(8, "anim", 8, 16), 0, {2, 3}, 100,
                                                                       false, false)},
                                              0));
    image.g = 0.5f;
    GuiWidgetSpec panel = guiPanelSpec(5, {image}, 100, 50, 200, 200, kPointerCheck);

    GuiWidgetSpec row = widget(kGuiElements, 4, -100, -200, 10, 10, kPointerFull,
                               guiElementsTail({imagew::guiStaticView(viewBase(1, "heart", 8, 16, 0.5f), 0, 1),
                                                imagew::guiAnimatedView(viewBase(3, "star", 8, 16), 0, {3, 4}, 100,
                                                                        true, false),
                                                imagew::guiStaticView(viewBase(9, "current", 8, 16), 0, 7)},
                                               2, 30));
    row.g = 0;
    row.handlers = loggingHandlers("4", {"onCreate"});
    GuiWidgetSpec empty = widget(kGuiImage, 6, 0, 300, 10, 10, kPointerNone, guiImageTail({}, 0));
    return guiPanelSpec(0, {one, two, panel, row, empty}, 0, 0, 1024, 768, kPointerCheck);
}

float centreX(const RecordedDraw& d) { return (d.x[0] + d.x[1] + d.x[2] + d.x[3]) / 4; }
float centreY(const RecordedDraw& d) { return (d.y[0] + d.y[1] + d.y[2] + d.y[3]) / 4; }

class GuiWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = 0.02f;
        platform::installInputDevices(&devices);
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(64, 16), imagew::frameTable(8, imagew::gridFrames(64, 16, 8, 16)))}};
        w.inputBindings = clickBinding();
        w.guis = {{"Widgets.mv", guiScreen({}, 8, widgetTree())}};
        extraScreens(w);
        w.write();
        session = std::make_unique<ContentSession>();
        strip()->load();
        gInput = new Input();
        gInput->init();
        gCursor = new Cursor();
        gCursor->enabled = true;
        gui = std::make_unique<Gui>();
        gui->load("Widgets.mv");
        gui->pointerBinding = gInput->findEvent("click");
        ASSERT_NE(gui->pointerBinding, nullptr);
        one = dynamic_cast<GuiButton*>(gui->itemAt(1));
        two = dynamic_cast<GuiButton*>(gui->itemAt(2));
        image = dynamic_cast<GuiImage*>(gui->itemAt(3));
        row = dynamic_cast<GuiElements*>(gui->itemAt(4));
        ASSERT_TRUE(one && two && image && row);
        // The first update runs the queued "onCreate" groups.
        firstLog = frame(0, 300);
        rendertest::takeDraws();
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
    virtual void extraScreens(ContentWriter&) {}

    // One frame: input snapshot, the pointer placed, the screen updated; the
    // handlers' log lines of that frame. button: 1 pressed, 0 released.
    std::string frame(float px, float py, int button = -1) {
        if (button >= 0) devices.setMouseButton(0, button == 1);
        game.clock += 0.02;
        gInput->update();
        gInput->pointerX = px;
        gInput->pointerY = py;
        gui->update();
        return logTail.take();
    }
    std::vector<RecordedDraw> drawn(GuiItem* item) {
        rendertest::takeDraws();
        item->render();
        return rendertest::takeDraws();
    }
    Image* strip() { return (*session)->images.at(0); }

    TempDir dir;
    Game game;
    platform::HeadlessInput devices;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    GuiButton* one = nullptr;
    GuiButton* two = nullptr;
    GuiImage* image = nullptr;
    GuiElements* row = nullptr;
    LogTail logTail;
    std::string firstLog;
};

TEST_F(GuiWidgetsTest, RecordTailsLoad) {
    ASSERT_EQ(one->viewCount, 6);
    EXPECT_EQ(one->views[5]->type, GuiView::kAnimated);
    EXPECT_EQ(one->stateViews[4], 4);
    ASSERT_EQ(one->downExtras.count, 2);
    EXPECT_EQ(one->downExtras.entries[1], 99);
    EXPECT_EQ(one->selectedExtras.count, 0);
    EXPECT_EQ(one->selectedExtras.entries, nullptr);
    EXPECT_FALSE(one->keepPressed);
    EXPECT_TRUE(two->keepPressed);
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_FLOAT_EQ(one->highlight->a, 0);
    EXPECT_EQ(image->viewCount, 2);
    EXPECT_EQ(row->spacing, 30);
    EXPECT_EQ(row->currentView, 2);
    EXPECT_EQ(row->elements.count, 0);
    // Each view counts one use of its image: 6 + 6 + 2 + 3.
    EXPECT_EQ(strip()->useCount, 17);
}

TEST_F(GuiWidgetsTest, ButtonEventsOverFramesOfMovesAndEdges) {
    EXPECT_EQ(frame(0, 300), "");
    EXPECT_EQ(frame(-200, 0), "1:Over ");
    EXPECT_EQ(one->state, kButtonOver);
    EXPECT_EQ(frame(-160, 10), "");  // still over it
    EXPECT_EQ(frame(-160, 10, 1), "1:Down ");
    EXPECT_EQ(one->state, kButtonDown);
    EXPECT_EQ(gui->pressed, one);
    // Released over it: the click, and the screen lets go of the hover...
    EXPECT_EQ(frame(-150, 20, 0), "1:Click ");
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_FLOAT_EQ(one->highlight->a, 0);
    EXPECT_EQ(gui->pressed, nullptr);
    // ...so the next dispatch hovers it afresh.
    EXPECT_EQ(frame(-150, 20), "1:Over ");

    // Pressed over, dragged across button 2 and released outside: no out or
    // over while pressed, then up-outside and no click.
    EXPECT_EQ(frame(-150, 20, 1), "1:Down ");
    EXPECT_EQ(frame(200, 0), "");
    EXPECT_EQ(frame(0, 300), "");
    EXPECT_EQ(frame(0, 300, 0), "1:UpOutside ");
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_EQ(frame(0, 300), "");

    // Hovered, then left; straight from one button to the other.
    EXPECT_EQ(frame(-200, 0), "1:Over ");
    EXPECT_EQ(frame(200, 0), "1:Out 2:Over ");
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_EQ(frame(0, 300), "2:Out ");
}

TEST_F(GuiWidgetsTest, DisabledLockedAndSelectedButtons) {
    // Disabled: nothing fires and the press is cancelled at once.
    one->setEnabled(false);
    EXPECT_EQ(one->state, kButtonDisabled);
    EXPECT_EQ(frame(-200, 0), "");
    EXPECT_EQ(gui->hovered, one);  // still hit, only deaf
    EXPECT_EQ(frame(-200, 0, 1), "");
    EXPECT_EQ(gui->pressed, nullptr);
    EXPECT_EQ(frame(-200, 0, 0), "");
    EXPECT_EQ(frame(0, 300), "");
    EXPECT_EQ(one->state, kButtonDisabled);
    one->setEnabled(true);
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_TRUE(one->enabled);

    // Enabled alone (as GuiSet can write it) leaves the state: a disabled
    // state still takes no press.
    one->setState(kButtonDisabled);
    one->enabled = true;
    EXPECT_EQ(frame(-200, 0), "");
    EXPECT_EQ(frame(-200, 0, 1), "");
    EXPECT_EQ(gui->pressed, nullptr);
    frame(0, 300, 0);
    one->setState(kButtonNormal);

    // Locked: never hit.
    one->locked = true;
    EXPECT_EQ(frame(-200, 0), "");
    EXPECT_EQ(gui->hovered, nullptr);
    EXPECT_EQ(frame(-200, 0, 1), "");
    EXPECT_EQ(frame(-200, 0, 0), "");
    one->locked = false;
    frame(0, 300);

    // Selected: over and out fire but the state stays; a press fires nothing
    // and is cancelled.
    one->setState(kButtonSelected);
    EXPECT_EQ(frame(-200, 0), "1:Over ");
    EXPECT_EQ(frame(-200, 0, 1), "");
    EXPECT_EQ(gui->pressed, nullptr);
    EXPECT_EQ(frame(-200, 0, 0), "");
    EXPECT_EQ(frame(0, 300), "1:Out ");
    EXPECT_EQ(one->state, kButtonSelected);

    // An invisible button is never hit.
    one->setState(kButtonNormal);
    one->visible = false;
    EXPECT_EQ(frame(-200, 0), "");
    EXPECT_EQ(gui->hovered, nullptr);
}

TEST_F(GuiWidgetsTest, KeepPressedLeavesTheButtonDownUntilAScriptChangesIt) {
    EXPECT_EQ(frame(200, 0), "2:Over ");
    EXPECT_EQ(frame(200, 0, 1), "2:Down ");
    EXPECT_EQ(frame(200, 0, 0), "2:Click ");
    EXPECT_EQ(two->state, kButtonDown);
    EXPECT_EQ(frame(200, 0), "");  // hovered afresh, but down ignores over
    EXPECT_EQ(frame(200, 0, 1), "");
    EXPECT_EQ(gui->pressed, nullptr);
    EXPECT_EQ(frame(200, 0, 0), "");
    EXPECT_EQ(frame(0, 300), "");  // out is ignored while down
    EXPECT_EQ(two->state, kButtonDown);
    two->setState(kButtonNormalCleared);
    EXPECT_EQ(two->state, kButtonNormal);
    EXPECT_EQ(frame(200, 0), "2:Over ");
}

TEST_F(GuiWidgetsTest, SetStateRules) {
    frame(-200, 0);
    // Normal is refused while over and hovered...
    one->setState(kButtonNormal);
    EXPECT_EQ(one->state, kButtonOver);
    // ...and while down and pressed.
    EXPECT_EQ(frame(-200, 0, 1), "1:Down ");
    one->setState(kButtonNormal);
    EXPECT_EQ(one->state, kButtonDown);
    EXPECT_EQ(frame(-200, 0, 0), "1:Click ");
    EXPECT_EQ(frame(-200, 0), "1:Over ");

    // Disabled under the pointer fires out; leaving disabled while hovered
    // makes the next dispatch fire over again.
    one->setState(kButtonDisabled);
    EXPECT_EQ(logTail.take(), "1:Out ");
    EXPECT_FALSE(one->enabled);
    EXPECT_FLOAT_EQ(one->highlight->a, 0);
    EXPECT_EQ(frame(-200, 0), "");
    one->setState(kButtonNormal);
    EXPECT_TRUE(one->enabled);
    EXPECT_EQ(gui->hovered, nullptr);
    EXPECT_EQ(frame(-200, 0), "1:Over ");

    // Highlight per state; codes outside 0 to 5 are ignored.
    struct Case {
        int32_t s;
        int32_t state;
        float alpha;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 0}, {1, 1, 1}, {5, 0, 0}, {-1, 0, 0}, {6, 0, 0}};
    for (const Case& c : cases) {
        two->setState(c.s);
        EXPECT_EQ(two->state, c.state) << c.s;
        EXPECT_FLOAT_EQ(two->highlight->a, c.alpha) << c.s;
    }
    // Away from the pointer disabled fires nothing.
    two->setState(kButtonDisabled);
    EXPECT_EQ(logTail.take(), "");
}

TEST_F(GuiWidgetsTest, StateViewsAndTheHoverGlow) {
    // Normal: the normal view tinted by the widget's colour, the over view by
    // the highlight (off), then the normal extra in its own colour.
    std::vector<RecordedDraw> d = drawn(one);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].frame, 0);
    EXPECT_EQ(d[0].color, 0xFF7FFFFFu);
    EXPECT_FLOAT_EQ(centreX(d[0]), -200);
    EXPECT_FLOAT_EQ(d[0].x[1] - d[0].x[0], 100);
    EXPECT_EQ(d[1].frame, 1);
    EXPECT_EQ(d[1].color, 0x00FFFFFFu);
    EXPECT_EQ(d[2].frame, 5);

    // Over: the glow comes in by delta x 1000 / 255 per frame, capped at 1;
    // the normal view is no longer tinted.
    frame(-200, 0);
    EXPECT_NEAR(one->highlight->a, 0.02f * 1000 / 255, 1e-6);
    for (int i = 0; i < 20; ++i) frame(-200, 0);
    EXPECT_FLOAT_EQ(one->highlight->a, 1);
    d = drawn(one);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(d[1].frame, 1);
    EXPECT_EQ(d[1].color, 0xFFFFFFFFu);

    // Out: it fades twice as fast, not below 0.
    frame(0, 300);
    EXPECT_NEAR(one->highlight->a, 1 - 0.02f * 2000 / 255, 1e-6);
    for (int i = 0; i < 10; ++i) frame(0, 300);
    EXPECT_FLOAT_EQ(one->highlight->a, 0);

    // Down, selected, disabled: that state's view and extras, untinted; the
    // indices outside the table are skipped.
    struct Case {
        int32_t s;
        std::vector<int> frames;
    } cases[] = {{kButtonDown, {2, 5}}, {kButtonSelected, {3}}, {kButtonDisabled, {4}}};
    for (const Case& c : cases) {
        one->setState(c.s);
        d = drawn(one);
        ASSERT_EQ(d.size(), c.frames.size()) << c.s;
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].frame, c.frames[i]) << c.s;
            EXPECT_EQ(d[i].color, 0xFFFFFFFFu) << c.s;
        }
    }

    // Still drawn while invisible; the rotation does not apply, the scale
    // does (about the button's centre).
    one->setState(kButtonNormal);
    one->visible = false;
    one->rotation = 90;
    one->scaleX = 2;
    d = drawn(one);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[0].x[1] - d[0].x[0], 200);
    EXPECT_FLOAT_EQ(d[0].y[2] - d[0].y[0], 40);
    EXPECT_FLOAT_EQ(centreX(d[0]), -200);
}

TEST_F(GuiWidgetsTest, ButtonExtrasAdvanceWithTheirState) {
    auto* spark = static_cast<GuiViewAnimated*>(one->views[5]);
    game.frameDelta = 0.1f;
    // Normal and over advance the normal extras (and the current view, view
    // 0, which is static).
    gui->update();
    EXPECT_EQ(spark->current, 1);
    // Selected has no extras: the spark stands still.
    one->setState(kButtonSelected);
    gui->update();
    EXPECT_EQ(spark->current, 1);
    // Down lists it once.
    one->setState(kButtonDown);
    gui->update();
    EXPECT_EQ(spark->current, 2);
}

TEST_F(GuiWidgetsTest, ImageDrawsItsCurrentViewScaledAndTurnedAboutItsCentre) {
    gui->update();
    gui->render();
    std::vector<RecordedDraw> d = rendertest::takeDraws();
    // Buttons 1 and 2 (three each), the image, then nothing of the empty row
    // or the viewless image.
    ASSERT_EQ(d.size(), 7u);
    const RecordedDraw& pic = d[6];
    EXPECT_EQ(pic.frame, 1);
    EXPECT_EQ(pic.color, 0x7FFF7FFFu);  // own (1, 1, 1, 0.5) x widget (1, 0.5, 1, 1)
    EXPECT_FLOAT_EQ(centreX(pic), 110);  // panel 100 + 10
    EXPECT_FLOAT_EQ(centreY(pic), -70);  // -(50 + 20)

    // Scaled 2 across, then turned 90 degrees clockwise: 80 x 20 becomes
    // 20 x 80 about the same centre; the first corner (-40, -10) goes to
    // (-10, 40).
    image->scaleX = 2;
    image->rotation = 90;
    gui->render();
    d = rendertest::takeDraws();
    ASSERT_EQ(d.size(), 7u);
    EXPECT_NEAR(centreX(d[6]), 110, 1e-3);
    EXPECT_NEAR(centreY(d[6]), -70, 1e-3);
    EXPECT_NEAR(d[6].x[0], 100, 1e-3);
    EXPECT_NEAR(d[6].y[0], -30, 1e-3);

    // Invisible: not drawn; inactive: not updated.
    image->visible = false;
    EXPECT_TRUE(drawn(image).empty());
    image->visible = true;
    image->active = false;
    EXPECT_FALSE(image->update());
    image->active = true;

    // A current index outside the table and an image without views draw and
    // advance nothing.
    image->currentView = 7;
    EXPECT_TRUE(image->update());
    EXPECT_TRUE(drawn(image).empty());
    GuiImage* empty = dynamic_cast<GuiImage*>(gui->itemAt(6));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->viewCount, 0);
    EXPECT_TRUE(empty->update());
    EXPECT_TRUE(drawn(empty).empty());
    empty->selectView(1);
    empty->selectViewByName("x");
    EXPECT_EQ(empty->findViewIndex(1), 0);
}

TEST_F(GuiWidgetsTest, ImageViewChoiceRestartsTheChosenView) {
    auto* anim = static_cast<GuiViewAnimated*>(image->views[1]);
    image->selectView(8);
    EXPECT_EQ(image->currentView, 1);
    // The current view advances with the widget.
    game.frameDelta = 0.1f;
    gui->update();
    EXPECT_EQ(anim->current, 1);
    EXPECT_EQ(drawn(image).at(0).frame, 3);
    image->selectViewByName("anim");
    EXPECT_EQ(anim->current, 0);
    EXPECT_FLOAT_EQ(anim->timer, 0);
    struct Case {
        const char* how;
        int32_t id;
        const char* name;
        int32_t current;
    } cases[] = {{"id", 7, nullptr, 0}, {"id", 8, nullptr, 1}, {"unknown id", 99, nullptr, 0},
                 {"name", 0, "anim", 1}, {"name", 0, "still", 0}, {"unknown name", 0, "Anim", 0},
                 {"no name", 0, nullptr, 0}};
    for (const Case& c : cases) {
        image->currentView = 1;
        if (c.name || std::string(c.how) == "no name")
            image->selectViewByName(c.name);
        else
            image->selectView(c.id);
        EXPECT_EQ(image->currentView, c.current) << c.how;
    }
    EXPECT_EQ(image->findViewIndex(8), 1);
    EXPECT_EQ(image->findViewIndex(-5), 0);
}

TEST_F(GuiWidgetsTest, ElementRowDrawsItsElementsLeftToRight) {
    // Its own lists are stepped: the "onCreate" queued at load runs.
    EXPECT_EQ(firstLog, "4:Create ");
    EXPECT_TRUE(drawn(row).empty());  // an empty row draws nothing, not even its current view

    for (int32_t id : {3, 3, 1, 42}) row->addElement(id);  // 42: no such view, view 0
    row->visible = false;                                  // drawn regardless
    row->scaleX = 3;                                       // no transform of its own
    row->rotation = 45;
    std::vector<RecordedDraw> d = drawn(row);
    ASSERT_EQ(d.size(), 4u);
    const int frames[] = {3, 3, 1, 1};
    const uint32_t colors[] = {0xFFFF00FFu, 0xFFFF00FFu, 0x7FFF00FFu, 0x7FFF00FFu};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i].frame, frames[i]) << i;
        EXPECT_EQ(d[i].color, colors[i]) << i;  // animated: the widget's colour; static: own x widget's
        EXPECT_FLOAT_EQ(centreX(d[i]), -100 + 30.0f * i) << i;
        EXPECT_FLOAT_EQ(centreY(d[i]), 200) << i;
        EXPECT_FLOAT_EQ(d[i].x[1] - d[i].x[0], 8) << i;
    }

    // A view standing twice advances twice per update (0.06 + 0.06 > 0.1);
    // the current view (static, frame 7) is not advanced.
    game.frameDelta = 0.06f;
    gui->update();
    EXPECT_EQ(static_cast<GuiViewAnimated*>(row->views[1])->current, 1);
    EXPECT_EQ(drawn(row).at(0).frame, 4);

    // Removing takes the first occurrence; an unknown id removes view 0.
    row->removeElement(3);
    row->removeElement(77);
    d = drawn(row);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].frame, 4);
    EXPECT_EQ(d[1].frame, 1);
    EXPECT_FLOAT_EQ(centreX(d[1]), -70);
    row->removeElement(1);
    row->removeElement(1);  // not in the row any more
    row->removeElement(3);
    EXPECT_EQ(row->elements.count, 0);

    // Never hit while invisible.
    EXPECT_EQ(frame(-100, -200), "");
    EXPECT_EQ(gui->hovered, nullptr);
    row->visible = true;
    frame(-100, -200);
    EXPECT_EQ(gui->hovered, row);
}

TEST_F(GuiWidgetsTest, ObjectGuiClonesEveryTail) {
    one->setState(kButtonSelected);
    one->highlight->a = 0.25f;
    row->addElement(3);
    image->currentView = 1;
    int32_t uses = strip()->useCount;
    std::unique_ptr<Gui> own(Gui::createForObject(gui->root));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(strip()->useCount, 2 * uses);  // every view copied

    auto* b = dynamic_cast<GuiButton*>(own->itemAt(1));
    auto* kept = dynamic_cast<GuiButton*>(own->itemAt(2));
    auto* pic = dynamic_cast<GuiImage*>(own->itemAt(3));
    auto* r = dynamic_cast<GuiElements*>(own->itemAt(4));
    ASSERT_TRUE(b && kept && pic && r);
    ASSERT_EQ(b->viewCount, 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NE(b->views[i], one->views[i]);
        EXPECT_EQ(b->views[i]->type, one->views[i]->type);
        EXPECT_EQ(b->views[i]->id, one->views[i]->id);
    }
    EXPECT_EQ(b->stateViews[3], 3);
    ASSERT_EQ(b->downExtras.count, 2);
    EXPECT_NE(b->downExtras.entries, one->downExtras.entries);
    EXPECT_EQ(b->downExtras.entries[1], 99);
    EXPECT_EQ(b->disabledExtras.entries[0], -1);
    EXPECT_EQ(b->state, kButtonSelected);
    EXPECT_NE(b->highlight, one->highlight);
    EXPECT_FLOAT_EQ(b->highlight->a, 0.25f);
    EXPECT_TRUE(kept->keepPressed);
    EXPECT_EQ(pic->currentView, 1);
    // The row keeps its spacing; its elements are the template's own views,
    // so it starts empty.
    EXPECT_EQ(r->spacing, 30);
    EXPECT_EQ(r->elements.count, 0);
    r->addElement(1);
    EXPECT_EQ(r->elements.first->value, r->views[0]);

    own.reset();
    EXPECT_EQ(strip()->useCount, uses);
}

TEST_F(GuiWidgetsTest, ClickHandlerThatClosesTheScreenEndsTheDispatch) {
    // The click handler lets go of the screen, as closing its process does.
    one->setHandlerSet(makeTestSet({{"onClick", {(new TestCommand("close"))->onExecute([this](TestAction&, Script*) {
                                                     retire(gui.release());
                                                 }),
                                                 new TestCommand("after")}}}));
    Gui* screen = gui.get();
    frame(-200, 0);
    frame(-200, 0, 1);
    takeTrace();
    devices.setMouseButton(0, false);
    game.clock += 0.02;
    gInput->update();
    screen->update();
    EXPECT_EQ(takeTrace(), "close ~close after ~after");
    EXPECT_FALSE(screen->isAlive());
    EXPECT_EQ(one->state, kButtonNormal);
    EXPECT_EQ(retiredCount(), 1);
    deleteRetired();
}

}  // namespace

// Damaged tails end in the fatal path, not in a huge allocation or a crash.
namespace {

class GuiWidgetsDamageTest : public ::testing::Test {
protected:
    void load(Bytes tail, int32_t type) {
        GuiWidgetSpec bad = widget(type, 1, 0, 0, 10, 10, kPointerFull, std::move(tail));
        ContentWriter w;
        w.guis = {{"Bad.mv", guiScreen({}, 2, guiPanelSpec(0, {bad}))}};
        w.write();
        session = std::make_unique<ContentSession>();
        Gui gui;
        gui.load("Bad.mv");
    }
    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
};

TEST_F(GuiWidgetsDamageTest, HugeCountsAndUnknownViewKindsAreFatal) {
    gGame = &game;
    struct Case {
        const char* what;
        int32_t type;
        Bytes tail;
        const char* message;
    };
    GuiButtonTail extras;
    Bytes hugeExtras = guiButtonTail({}, 0, extras);
    // The normal extras' count (after the view count, current view and five
    // state views) claims far more entries than the file holds.
    hugeExtras[28] = 0x00, hugeExtras[29] = 0x00, hugeExtras[30] = 0x00, hugeExtras[31] = 0x40;
    const Case cases[] = {
        {"view count", kGuiImage, ByteWriter().i32(1 << 30).i32(0).data(), "Unexpected end of file"},
        {"view count of a row", kGuiElements, ByteWriter().i32(0x7FFFFFFF).data(), "Unexpected end of file"},
        {"view kind", kGuiButton, guiButtonTail({ByteWriter().i32(9).i32(0).data()}, 0, extras),
         "Unknown gui view type \\[9\\]"},
        {"extras count", kGuiButton, hugeExtras, "Unexpected end of file"},
    };
    for (const Case& c : cases) EXPECT_EXIT(load(c.tail, c.type), ::testing::ExitedWithCode(1), c.message) << c.what;
    gGame = nullptr;
}

}  // namespace
