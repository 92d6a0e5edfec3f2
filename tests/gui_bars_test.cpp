// Progress bars, direction arrows and windows read from a written screen:
// segment alphas and the continuous fill as recorded draws over 1/64 s
// frames, the arrow's angle, its turning and its place on the screen's edge
// with the distance events, and the window's nine frame pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/image_writer.h"
#include "support/log_tail.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_direction_arrow.h"
#include "ui/gui_panel.h"
#include "ui/gui_progress_bar.h"
#include "ui/gui_window.h"
#include "world/camera.h"
#include "world/item.h"

using imagew::ViewBase;
using platform::RecordedDraw;

namespace {

constexpr float kStep = 1.0f / 64.0f;

enum : int32_t { kSegmented = 1, kContinuous = 2, kTurning = 3, kEdge = 4, kWindow = 5, kWindowChild = 6 };

Bytes still(int32_t id, int32_t frame, int32_t w, int32_t h) {
    ViewBase b;
    b.id = id;
    b.name = "v" + std::to_string(id);
    b.w = w;
    b.h = h;
    return imagew::guiStaticView(b, 0, frame);
}

GuiWidgetSpec widgetTree() {
    GuiProgressTail segmented;
    segmented.segments = 4;
    segmented.maximum = 100;
    segmented.fullAlpha = 1;
    segmented.emptyAlpha = 0.2f;
    segmented.speedUp = 50;
    segmented.speedDown = 100;
    GuiProgressTail continuous = segmented;
    continuous.fillMode = 1;
    continuous.speedUp = 2;  // seconds to fill
    std::vector<GuiWidgetSpec> children = {
        guiWidgetSpec(kGuiProgress, kSegmented, -300, 0, 40, 10,
                      guiProgressTail({still(0, 0, 8, 16), still(1, 1, 8, 16), still(2, 2, 8, 16), still(3, 3, 8, 16)},
                                      0, segmented)),
        guiWidgetSpec(kGuiProgress, kContinuous, 100, 50, 100, 20,
                      guiProgressTail({still(0, 4, 100, 20)}, 0, continuous)),
        guiWidgetSpec(kGuiDirection, kTurning, 300, 100, 8, 16,
                      guiDirectionTail({still(0, 5, 8, 16)}, 0, 0, 180, 0, 0)),
        // Its box (1000 x 700 at the centre) leaves margins of 12 and 34 to
        // the screen's sides.
        guiWidgetSpec(kGuiDirection, kEdge, 0, 0, 1000, 700,
                      guiDirectionTail({still(0, 6, 8, 16)}, 0, 1, 180, 40, 100)),
    };
    children[kContinuous - 1].handlers = guiLoggingHandlers("bar", {"onDone"});
    children[kEdge - 1].handlers = guiLoggingHandlers("arrow", {"onMoveCloser", "onMoveAway"});
    GuiWidgetSpec window = guiPanelSpec(kWindow, {guiWidgetSpec(kGuiImage, kWindowChild, 5, 5, 8, 16,
                                                                guiImageTail({still(0, 7, 8, 16)}, 0))},
                                        10, 20, 200, 100, kPointerCheck);
    window.type = kGuiWindow;
    window.tail = guiWindowTail(0, {1, 2, 3, 4, 5, 6, 7, 0, 1}, 10, 20, 8, 12, 0, 150);
    window.r = 0;  // the frame is not tinted
    children.push_back(window);
    return guiPanelSpec(0, children, 0, 0, 1024, 768, kPointerCheck);
}

float centreX(const RecordedDraw& d) { return (d.x[0] + d.x[1] + d.x[2] + d.x[3]) / 4; }
float centreY(const RecordedDraw& d) { return (d.y[0] + d.y[1] + d.y[2] + d.y[3]) / 4; }
float minX(const RecordedDraw& d) { return std::min(std::min(d.x[0], d.x[1]), std::min(d.x[2], d.x[3])); }
float maxX(const RecordedDraw& d) { return std::max(std::max(d.x[0], d.x[1]), std::max(d.x[2], d.x[3])); }
float minY(const RecordedDraw& d) { return std::min(std::min(d.y[0], d.y[1]), std::min(d.y[2], d.y[3])); }
float maxY(const RecordedDraw& d) { return std::max(std::max(d.y[0], d.y[1]), std::max(d.y[2], d.y[3])); }
uint32_t alphaOf(const RecordedDraw& d) { return d.color >> 24; }

class GuiBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = kStep;
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(64, 16), imagew::frameTable(8, imagew::gridFrames(64, 16, 8, 16)))}};
        w.guis = {{"Bars.mv", guiScreen({}, 8, widgetTree())}};
        w.write();
        session = std::make_unique<ContentSession>();
        (*session)->images.at(0)->load();
        gui = std::make_unique<Gui>();
        gui->load("Bars.mv");
        segmented = dynamic_cast<GuiProgress*>(gui->itemAt(kSegmented));
        continuous = dynamic_cast<GuiProgress*>(gui->itemAt(kContinuous));
        turning = dynamic_cast<GuiDirection*>(gui->itemAt(kTurning));
        edge = dynamic_cast<GuiDirection*>(gui->itemAt(kEdge));
        window = dynamic_cast<GuiWindow*>(gui->itemAt(kWindow));
        ASSERT_TRUE(segmented && continuous && turning && edge && window);
        frame();
    }
    void TearDown() override {
        gCamera = nullptr;
        gui.reset();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }
    std::string frame() {
        game.clock += kStep;
        gui->update();
        return logTail.take();
    }
    std::vector<RecordedDraw> drawn(GuiItem* item) {
        rendertest::takeDraws();
        item->render();
        return rendertest::takeDraws();
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    GuiProgress* segmented = nullptr;
    GuiProgress* continuous = nullptr;
    GuiDirection* turning = nullptr;
    GuiDirection* edge = nullptr;
    GuiWindow* window = nullptr;
    LogTail logTail;
};

TEST_F(GuiBarsTest, SegmentedBarAlphas) {
    EXPECT_FLOAT_EQ(segmented->valuePerSegment, 25);
    struct Case {
        float value;
        bool inverted;
        int32_t fullSegments;
        std::vector<float> alphas;  // views 0 to 3
    } cases[] = {
        {60, false, 2, {1, 1, 0.52f, 0.2f}},
        {60, true, 2, {0.2f, 0.2f, 0.48f, 1}},
        {0, false, 0, {0.2f, 0.2f, 0.2f, 0.2f}},
        // Full: capped at 3 full segments, the last one a whole share.
        {100, false, 3, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        segmented->inverted = c.inverted;
        segmented->setValue(c.value);
        EXPECT_EQ(segmented->fullSegments, c.fullSegments) << c.value;
        std::vector<RecordedDraw> d = drawn(segmented);
        ASSERT_EQ(d.size(), 4u) << c.value;
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].frame, static_cast<int>(i));
            EXPECT_FLOAT_EQ(centreX(d[i]), -300) << c.value;  // every segment at the widget's place
            EXPECT_EQ(alphaOf(d[i]), colorChannel(c.alphas[i])) << c.value << " view " << i;
        }
        // The widget's colour keeps the last alpha written.
        EXPECT_FLOAT_EQ(segmented->color->a, segmented->restAlpha);
    }
    segmented->inverted = false;

    // Filling over frames at 50 units per second: 50 after one second.
    segmented->setValue(0);
    segmented->setTarget(100);
    for (int i = 0; i < 64; ++i) frame();
    EXPECT_FLOAT_EQ(segmented->value, 50);
    EXPECT_EQ(segmented->fullSegments, 2);
    EXPECT_EQ(segmented->percentInt(), 50);
    // Falling at 100 per second, not past the target.
    segmented->setTarget(40);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(segmented->value, 40);
    EXPECT_EQ(segmented->fullSegments, 1);
    EXPECT_EQ(frame(), "");  // a segmented bar never fires "onDone"
    segmented->setMax(0);
    EXPECT_FLOAT_EQ(segmented->maximum, 1);
    EXPECT_FLOAT_EQ(segmented->valuePerSegment, 0.25f);
}

TEST_F(GuiBarsTest, ContinuousBarFillsOverFramesAndFiresDoneWhileFull) {
    // The record's speed value 2 is a fill time: 100 units in 2 s.
    EXPECT_FLOAT_EQ(continuous->speedUp, 50);
    continuous->setTarget(100);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(frame(), "");
    EXPECT_FLOAT_EQ(continuous->value, 50);
    // Half the picture from the widget's lower-left corner (50, -60).
    std::vector<RecordedDraw> d = drawn(continuous);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].frame, 4);
    EXPECT_FLOAT_EQ(minX(d[0]), 50);
    EXPECT_FLOAT_EQ(maxX(d[0]), 100);
    EXPECT_FLOAT_EQ(minY(d[0]), -60);
    EXPECT_FLOAT_EQ(maxY(d[0]), -40);
    continuous->reversed = 1;
    continuous->setValueRaw(25);
    d = drawn(continuous);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(maxX(d[0]), 50 + 75);
    continuous->reversed = 0;
    continuous->setValueRaw(50);

    for (int i = 0; i < 64; ++i) EXPECT_EQ(frame(), "");
    EXPECT_FLOAT_EQ(continuous->value, 100);
    // Full: "onDone" every frame.
    EXPECT_EQ(frame(), "bar:Done ");
    EXPECT_EQ(frame(), "bar:Done ");
    continuous->setFillTime(0.5f);
    EXPECT_FLOAT_EQ(continuous->speedUp, 200);
}

TEST_F(GuiBarsTest, AngleOfAVector) {
    struct Case {
        float dx, dy, angle;
    } cases[] = {{1, 1, 135}, {-1, -1, 315}, {1, -1, 45}, {-1, 1, 225}, {0, 5, 180},
                 {0, -5, 0},  {0, 0, 0},     {3, 0, 90},  {-3, 0, 270}};
    for (const Case& c : cases) EXPECT_NEAR(angleOf(c.dx, c.dy), c.angle, 1e-4) << c.dx << ", " << c.dy;
}

TEST_F(GuiBarsTest, TurningArrowTakesTheShortWayAtItsRate) {
    // Without both objects the arrow is neither stepped nor drawn.
    EXPECT_FALSE(turning->update());
    Item source, target;
    turning->source = &source;
    turning->target = &target;
    const float perFrame = 180 * kStep;
    struct Case {
        float start;
        float tx, ty;   // target relative to the source at (0, 0)
        float firstStep;
        float settled;
    } cases[] = {
        // Clockwise through 360.
        {350, std::sin(10 * 0.0174532925f), -std::cos(10 * 0.0174532925f), 350 + perFrame, 10},
        {10, std::sin(350 * 0.0174532925f), -std::cos(350 * 0.0174532925f), 10 - perFrame, 350},
        {0, 1, 0, perFrame, 90},
    };
    for (const Case& c : cases) {
        turning->angle = c.start;
        target.x = c.tx * 100;
        target.y = c.ty * 100;
        EXPECT_TRUE(turning->update());
        EXPECT_NEAR(turning->angle, c.firstStep, 1e-3) << c.start;
        for (int i = 0; i < 64; ++i) turning->update();
        EXPECT_NEAR(turning->angle, c.settled, 1e-3) << c.start;
    }
    // At 90 degrees the picture (8 x 16, pointing up) turns about its lower
    // end at the widget's place (300, 100): it reaches 16 to the right.
    EXPECT_FLOAT_EQ(turning->viewOffset, -8);
    std::vector<RecordedDraw> d = drawn(turning);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(minX(d[0]), 300, 1e-3);
    EXPECT_NEAR(maxX(d[0]), 316, 1e-3);
    EXPECT_NEAR(minY(d[0]), -104, 1e-3);
    EXPECT_NEAR(maxY(d[0]), -96, 1e-3);

    // A deleted target reads as none: the arrow stops.
    auto* gone = new Item();
    turning->target = gone;
    EXPECT_TRUE(turning->update());
    delete gone;
    EXPECT_FALSE(turning->update());
}

TEST_F(GuiBarsTest, EdgePointerRidesTheScreensEdgeAndReportsDistance) {
    EXPECT_FLOAT_EQ(edge->leftMargin, 12);
    EXPECT_FLOAT_EQ(edge->rightMargin, 12);
    EXPECT_FLOAT_EQ(edge->topMargin, 34);
    EXPECT_FLOAT_EQ(edge->bottomMargin, 34);
    Camera camera;  // at (0, 0), viewing 1024 x 768
    gCamera = &camera;
    Item source, target;
    edge->source = &source;
    edge->target = &target;
    // The view of 8 x 16 keeps the arrow inside x -496..496, y -342..342.
    struct Case {
        float tx, ty;
        float x, y, viewOffset;
    } cases[] = {
        {200, 100, 200, 100, 40},         // on screen: offset back from the target
        {510, 0, 510, 0, 40},             // its box of 40 still overlaps the margin line
        {2000, 0, 496, 0, 0},             // straight right: the right edge at y 0
        {0, -3000, 0, -342, 0},           // straight up
        {1000, 1000, 342, 342, 0},        // through the bottom edge
        {3000, 100, 496, 100 * 496.0f / 3000, 0},
        {-2000, -100, -496, -100 * 496.0f / 2000, 0},
    };
    for (const Case& c : cases) {
        target.x = c.tx;
        target.y = c.ty;
        edge->update();
        EXPECT_NEAR(edge->x, c.x, 1e-2) << c.tx << ", " << c.ty;
        EXPECT_NEAR(edge->y, c.y, 1e-2) << c.tx << ", " << c.ty;
        EXPECT_FLOAT_EQ(edge->viewOffset, c.viewOffset);
        EXPECT_NEAR(edge->angle, angleOf(c.tx, c.ty), 1e-3);
    }
    // The camera moved: positions are relative to it.
    camera.x = 100;
    camera.viewLeft += 100;
    camera.viewRight += 100;
    target.x = 300;
    target.y = 0;
    edge->update();
    EXPECT_FLOAT_EQ(edge->x, 200);

    // Distance events at radius 100, each once per crossing.
    frame();
    struct Step {
        float tx;
        const char* log;
    } steps[] = {{150, ""}, {100, "arrow:MoveCloser "}, {50, ""}, {100, ""}, {101, "arrow:MoveAway "}, {300, ""},
                 {0, "arrow:MoveCloser "}};
    for (const Step& s : steps) {
        target.x = s.tx;
        EXPECT_EQ(frame(), s.log) << s.tx;
    }
}

TEST_F(GuiBarsTest, WindowDrawsItsNineFramesThenItsChildren) {
    // The height override makes the hit box 150 high; the frame keeps 100.
    EXPECT_FLOAT_EQ(window->height, 150);
    EXPECT_FLOAT_EQ(window->halfHeight, 75);
    EXPECT_FLOAT_EQ(window->middleHeight, 80);
    EXPECT_TRUE(window->hitTest(10, 20 + 74));
    std::vector<RecordedDraw> d = drawn(window);
    ASSERT_EQ(d.size(), 10u);
    // Centre (in drawing coordinates, the window at (10, -20)), size, frame.
    struct Piece {
        float x, y, w, h;
        int frame;
    } pieces[] = {
        {-85, 26, 10, 8, 1},   {10, 26, 170, 8, 2},   {100, 26, 20, 8, 3},
        {-85, -18, 10, 80, 4}, {10, -18, 170, 80, 5}, {100, -18, 20, 80, 6},
        {-85, -64, 10, 12, 7}, {10, -64, 170, 12, 0}, {100, -64, 20, 12, 1},
    };
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(centreX(d[i]), pieces[i].x) << i;
        EXPECT_FLOAT_EQ(centreY(d[i]), pieces[i].y) << i;
        EXPECT_FLOAT_EQ(maxX(d[i]) - minX(d[i]), pieces[i].w) << i;
        EXPECT_FLOAT_EQ(maxY(d[i]) - minY(d[i]), pieces[i].h) << i;
        EXPECT_EQ(d[i].frame, pieces[i].frame) << i;
        EXPECT_EQ(d[i].color, 0xFFFFFFFFu) << i;
    }
    // The child in the window's transform, after the frame.
    EXPECT_EQ(d[9].frame, 7);
    EXPECT_FLOAT_EQ(centreX(d[9]), 15);
    EXPECT_FLOAT_EQ(centreY(d[9]), -25);

    // Unlike a panel, a window turns: a quarter turn clockwise takes the
    // top-left piece from (-95, 46) about the centre to (46, 95).
    window->rotation = 90;
    d = drawn(window);
    ASSERT_EQ(d.size(), 10u);
    EXPECT_NEAR(centreX(d[0]), 10 + 46, 1e-3);
    EXPECT_NEAR(centreY(d[0]), -20 + 95, 1e-3);
    window->rotation = 0;

    // A clone shares the frame image and its layout.
    Image* strip = (*session)->images.at(0);
    int32_t uses = strip->useCount;
    std::unique_ptr<Gui> own(Gui::createForObject(gui->root));
    ASSERT_NE(own, nullptr);
    auto* copy = dynamic_cast<GuiWindow*>(own->itemAt(kWindow));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frameImage, strip);
    EXPECT_FLOAT_EQ(copy->topRowY, window->topRowY);
    EXPECT_FLOAT_EQ(copy->height, 150);
    EXPECT_GT(strip->useCount, uses);
    own.reset();
    EXPECT_EQ(strip->useCount, uses);
}

}  // namespace
