// GUI, object and tile views: records, animation in each mode, text layout,
// filler copies, on-screen tests, and the quads they draw.
#include <gtest/gtest.h>

#include <cmath>

#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/font.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "services/render/object_view.h"
#include "services/render/tile_view.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"

using namespace imagew;
using platform::RecordedDraw;

namespace {

// Image 0: a 64 x 16 strip of eight 8 x 16 frames. Image 1: glyphs 'A' (10
// wide) and 'B' (12 wide), 10 high. Font 0 on image 1 with spacing 2; font 1
// the same with the snap flag. String 5 is "AB".
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        ContentWriter w;
        w.images = {ContentSlot(imageRecord("strip")), ContentSlot(imageRecord("glyphs"))};
        w.fonts = {ContentSlot(fontRecord(1, 2, 14, 1.0f, false)), ContentSlot(fontRecord(1, 2, 14, 1.0f, true))};
        // The glyph table is indexed by character code, so it has 128 slots with only 65 and 66
        // filled. Frames measure right minus left: 'A' is 10 and 'B' 12 wide, which with spacing 2
        // makes "AB" 24 wide.
        w.graphicsPack = std::vector<PackEntry>{
            {0, packEntry(Rgba(64, 16), frameTable(8, gridFrames(64, 16, 8, 16)))},
            {1, packEntry(Rgba(32, 16), frameTable(128, {{'A', 0, 10, 0, 10}, {'B', 12, 24, 0, 10}}))}};
        w.stringCount = 8;
        w.setString(5, u"AB");
        w.write();
        session = std::make_unique<ContentSession>();
        (*session)->images.at(0)->load();
    }
    // Views are locals of the test body and are gone by now. They release images that belong to
    // the session, so the session has to outlive them.
    void TearDown() override { session.reset(); }

    // A record starts with its type number, which picks the class; load then reads the rest from
    // the same stream. The cast to T is unchecked, so T must fit the record, and a type number
    // without a class would give a null pointer here.
    template <typename T>
    std::unique_ptr<T> guiView(const Bytes& record) {
        auto stream = rendertest::streamOf(record);
        GuiView* view = createGuiView(stream->readI32());
        view->load(*stream);
        return std::unique_ptr<T>(static_cast<T*>(view));
    }
    std::unique_ptr<ObjectViewData> objectData(const Bytes& record) {
        auto stream = rendertest::streamOf(record);
        ObjectViewData* data = createObjectViewData(stream->readI32());
        data->load(*stream);
        return std::unique_ptr<ObjectViewData>(data);
    }
    std::unique_ptr<TileViewData> tileData(const Bytes& record) {
        auto stream = rendertest::streamOf(record);
        TileViewData* data = createTileViewData(stream->readI32());
        data->load(*stream);
        return std::unique_ptr<TileViewData>(data);
    }
    Image* strip() { return (*session)->images.at(0); }

    TempDir dir;
    // update() takes no time argument: the views read this clock. set gives the time and the
    // length of the last frame separately, step moves both together.
    rendertest::ClockScope clock{100.0, 0.0f};
    std::unique_ptr<ContentSession> session;
};

float centreX(const RecordedDraw& d) { return (d.x[0] + d.x[1]) / 2; }
float centreY(const RecordedDraw& d) { return (d.y[0] + d.y[2]) / 2; }

ViewBase base(int32_t x, int32_t y, int32_t w, int32_t h, float alpha = 1.0f) {
    ViewBase b;
    b.id = 3;
    b.name = "idle";
    b.a = alpha;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    return b;
}

}  // namespace

TEST_F(ViewTest, StaticGuiViewRecordAndItsDrawingForms) {
    auto view = guiView<GuiViewStatic>(guiStaticView(base(10, 20, 30, 40, 0.5f), 0, 2));
    EXPECT_EQ(view->type, GuiView::kStatic);
    EXPECT_EQ(view->id, 3);
    EXPECT_STREQ(view->name, "idle");
    EXPECT_EQ(view->image, strip());
    EXPECT_EQ(strip()->useCount, 1);
    Color red{1, 0, 0, 1};
    view->draw();
    // The offset is added in game coordinates before y is negated: 10 + 5 = 15 and -(20 + 5) =
    // -25.
    view->drawAt(5, 5);
    view->drawAtWithColor(0, 0, &red);
    view->drawTinted(&red);
    // Mode 1 shows the left part: half of 30 is 15, so the quad runs from 10 - 15 = -5 to 10, and
    // its lower edge is -(20 + 20) = -40.
    view->drawPartial(1, -15, 20, 0.5f, &red);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_FLOAT_EQ(centreX(draws[0]), 10);
    EXPECT_FLOAT_EQ(centreY(draws[0]), -20);  // game y negated
    EXPECT_FLOAT_EQ(draws[0].x[1] - draws[0].x[0], 30);
    EXPECT_EQ(draws[0].color, 0x7FFFFFFFu);
    EXPECT_EQ(draws[0].frame, 2);
    EXPECT_FLOAT_EQ(centreX(draws[1]), 15);
    EXPECT_FLOAT_EQ(centreY(draws[1]), -25);
    EXPECT_EQ(draws[2].color, 0x7FFF0000u);  // own colour times the given one
    EXPECT_EQ(draws[3].color, 0x7FFF0000u);
    // The partial rectangle's lower-left corner at (x + dx, -(y + dy)).
    EXPECT_FLOAT_EQ(draws[4].x[0], -5);
    EXPECT_FLOAT_EQ(draws[4].x[1], 10);
    EXPECT_FLOAT_EQ(draws[4].y[0], -40);

    // A clone counts as a second user of the image and has a colour object of its own, so tinting
    // or destroying one view leaves the other as it was.
    auto copy = std::unique_ptr<GuiView>(cloneGuiView(view.get()));
    EXPECT_EQ(strip()->useCount, 2);
    EXPECT_STREQ(copy->name, "idle");
    EXPECT_NE(copy->color, view->color);
    copy.reset();
    view.reset();
    EXPECT_EQ(strip()->useCount, 0);
    EXPECT_EQ(createGuiView(3), nullptr);
}

TEST_F(ViewTest, AnimatedGuiViewAdvancesOneFramePerUpdate) {
    auto view = guiView<GuiViewAnimated>(guiAnimatedView(base(0, 0, 8, 16), 0, {4, 5, 6}, 100, false, false));
    EXPECT_FLOAT_EQ(view->frameTime, 0.1f);
    // Each update adds 0.25 and takes off a single frame time of 0.1, even if more would fit:
    // first 0.25 - 0.1 = 0.15, then 0.15 + 0.25 - 0.1 = 0.3. The surplus is carried over, but an
    // update moves one frame at most.
    clock.set(100, 0.25f);
    view->update();
    EXPECT_EQ(view->current, 1);
    EXPECT_NEAR(view->timer, 0.15f, 1e-6);
    view->update();
    EXPECT_EQ(view->current, 2);
    EXPECT_NEAR(view->timer, 0.3f, 1e-6);
    view->update();
    EXPECT_EQ(view->current, 2);  // stays on its last frame
    // current is a place in the frame list, not a frame number: place 2 of {4, 5, 6} draws frame
    // 6.
    view->draw();
    EXPECT_EQ(rendertest::takeDraws().at(0).frame, 6);

    auto looping = guiView<GuiViewAnimated>(guiAnimatedView(base(0, 0, 8, 16), 0, {4, 5, 6}, 100, true, false));
    for (int i = 0; i < 3; ++i) looping->update();
    EXPECT_EQ(looping->current, 0);

    // The animated kind draws with the given colour alone.
    auto tinted = guiView<GuiViewAnimated>(guiAnimatedView(base(0, 0, 8, 16, 0.5f), 0, {1}, 100, true, false));
    // The view's own alpha of 0.5 is left out here, unlike in the static kind, so the quad is
    // opaque red.
    Color red{1, 0, 0, 1};
    tinted->drawAtWithColor(0, 0, &red);
    EXPECT_EQ(rendertest::takeDraws().at(0).color, 0xFFFF0000u);

    // An empty list is turned into a single entry showing frame 0, so the view can be updated and
    // drawn like the others.
    auto empty = guiView<GuiViewAnimated>(guiAnimatedView(base(0, 0, 8, 16), 0, {}, 100, true, true));
    EXPECT_EQ(empty->frameCount, 1);
    for (int i = 0; i < 5; ++i) empty->update();
    empty->draw();
    EXPECT_EQ(rendertest::takeDraws().at(0).frame, 0);
}

TEST_F(ViewTest, TextViewLayoutByAlignmentAndSnap) {
    // "AB" is 24 wide and 10 high. Offsets count from the centre of the view, so right-aligned
    // text in a width of 100 starts at 50 - 24 = 26. Fractions are rounded up, -50.5 to -50, and
    // the snap flag then moves an odd offset up to the next even number, in x as in y.
    struct Case {
        int32_t font, alignment, w;
        float offsetX, offsetY;
    } cases[] = {
        {0, 1, 100, 26, -5},   // right: ceil(50 - 24)
        {0, 2, 100, -12, -5},  // centre: -ceil(24 / 2)
        {0, 0, 101, -50, -5},  // left: ceil(-50.5)
        {1, 0, 101, -50, -4},  // snap: -50 is even, -5 becomes -4
        {1, 1, 98, 26, -4},    // ceil(49 - 24) = 25 becomes 26
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment * 1000 + c.w);
        auto view = guiView<GuiViewText>(guiTextView(base(0, 0, c.w, 20), c.font, c.alignment, 5));
        ASSERT_NE(view->text, nullptr);
        EXPECT_FLOAT_EQ(view->offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(view->offsetY, c.offsetY);
    }
}

TEST_F(ViewTest, TextViewDrawsItsLineAndAMissingStringDrawsNothing) {
    auto view = guiView<GuiViewText>(guiTextView(base(200, 100, 100, 20), 0, 1, 5));
    view->draw();
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].x[0], 226);  // 200 + 26
    EXPECT_FLOAT_EQ(draws[1].x[1], 250);  // ends at the right edge of the view
    EXPECT_FLOAT_EQ(draws[0].y[2], -95);  // top at 100 - 5
    EXPECT_FLOAT_EQ(draws[0].y[0], -105);

    auto missing = guiView<GuiViewText>(guiTextView(base(0, 0, 100, 20), 0, 2, 7));
    EXPECT_EQ(missing->text, nullptr);
    missing->draw();
    missing->drawAt(1, 1);
    Color c;
    missing->drawAtWithColor(0, 0, &c);
    missing->drawTinted(&c);
    EXPECT_TRUE(rendertest::takeDraws().empty());
    // Asking for an unset string leaves the text as it was: null stays null here, and further down
    // "A" stays "A".
    missing->setTextFromString(7);
    EXPECT_EQ(missing->text, nullptr);
    missing->setTextNarrow("A");
    EXPECT_EQ(std::u16string(missing->text), u"A");
    EXPECT_FLOAT_EQ(missing->offsetX, -5);  // laid out again
    missing->setTextFromString(7);
    EXPECT_EQ(std::u16string(missing->text), u"A");  // kept
    missing->setTextFromString(5);
    EXPECT_EQ(std::u16string(missing->text), u"AB");
}

TEST_F(ViewTest, AnimationFrameAfterNFramesInEachSyncMode) {
    // In the rows with three frames, ten steps of 0.06 s make 0.6 s, or 4 whole frames of 0.125 s.
    // Without looping the two timer modes stop at index 2, while the clock-locked one wraps to 4
    // mod 3 = 1.
    struct Case {
        int32_t syncMode;
        bool loop;
        int frames;
        float delta;
        int updates;
        int32_t current;
    } cases[] = {
        {0, true, 16, 0.3f, 4, 4},   // own timer: at most one frame per update
        {1, true, 16, 0.3f, 4, 9},   // locked to the clock: 1.2 s of 0.125 s frames
        {2, true, 16, 0.3f, 4, 4},   // shared: as the own timer, once per clock value
        {0, false, 3, 0.06f, 10, 2},
        {1, false, 3, 0.06f, 10, 1},  // the clock-locked mode always wraps: 4 mod 3
        {2, false, 3, 0.06f, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syncMode * 100 + c.frames);
        clock.set(100.0, 0.0f);
        std::vector<int32_t> frames;
        // The list can be longer than the strip, so frame numbers repeat after 8; the checks look
        // at the index in the list instead.
        for (int i = 0; i < c.frames; ++i) frames.push_back(i % 8);
        ObjectViewBase b;
        auto data = objectData(objectAnimatedView(b, frames, 125, c.loop, false, c.syncMode));
        std::unique_ptr<ObjectView> view(data->createView());
        auto* animated = static_cast<ObjectViewAnimated*>(view.get());
        for (int i = 0; i < c.updates; ++i) {
            // Time and frame length must move together: mode 0 adds up the lengths, mode 1
            // measures the clock, and mode 2 advances once per clock value, so a standing clock
            // would hold it still.
            clock.step(c.delta);
            view->update();
        }
        EXPECT_EQ(animated->state.current, c.current);
        clock.set(100.0, 0.0f);
        auto tile = tileData(tileAnimatedView(0, frames, 125, c.loop, false, c.syncMode));
        std::unique_ptr<TileView> tileView(tile->createView());
        for (int i = 0; i < c.updates; ++i) {
            clock.step(c.delta);
            tileView->update();
        }
        EXPECT_EQ(static_cast<TileViewAnimated*>(tileView.get())->state.current, c.current);
    }
}

TEST_F(ViewTest, ClockLockedAndSharedAnimationsAsDescribed) {
    ObjectViewBase b;
    auto locked = objectData(objectAnimatedView(b, {0, 1, 2, 3, 4}, 100, true, false, 1));
    std::unique_ptr<ObjectView> view(locked->createView());
    auto* a = static_cast<ObjectViewAnimated*>(view.get());
    a->state.current = 3;
    double start = a->state.startClock;
    // 0.35 s after startClock three whole frames of 0.1 s have passed: index 3 + 3 = 6 wraps to 1
    // in a list of 5. startClock moves on by those 0.3 s only, so the remaining 0.05 s count
    // towards the next frame.
    clock.set(start + 0.35, 0.016f);
    view->update();
    EXPECT_EQ(a->state.current, 1);
    EXPECT_NEAR(a->state.startClock - start, 0.3, 1e-6);

    auto shared = objectData(objectAnimatedView(b, {0, 1, 2, 3}, 100, true, false, 2));
    std::unique_ptr<ObjectView> first(shared->createView()), second(shared->createView());
    // Both views show the frame kept in their common data. The first update moves it to 1; the
    // second, at the same clock value, finds it already moved and does not advance it again.
    clock.set(200.0, 0.15f);
    first->update();
    second->update();
    EXPECT_EQ(static_cast<ObjectViewAnimated*>(first.get())->state.current, 1);
    EXPECT_EQ(static_cast<ObjectViewAnimated*>(second.get())->state.current, 1);
    EXPECT_EQ(static_cast<ObjectViewAnimatedData*>(shared.get())->animation.sharedFrame, 1);
}

TEST_F(ViewTest, AnimationsWithNothingToShowDrawNothingAndDivideByNothing) {
    ObjectViewBase b;
    for (int mode : {0, 1, 2}) {
        // Wrapping an index by an empty list would divide by zero, and so would counting elapsed
        // frames with the frame time of 0 used further down. Such animations have to stand still
        // instead.
        auto noFrames = objectData(objectAnimatedView(b, {}, 100, true, true, mode));
        std::unique_ptr<ObjectView> view(noFrames->createView());
        clock.step(0.5f);
        view->update();
        view->draw();
        EXPECT_FALSE(view->isFinished());
    }
    auto zeroTime = objectData(objectAnimatedView(b, {1, 2}, 0, true, false, 1));
    std::unique_ptr<ObjectView> view(zeroTime->createView());
    clock.step(0.5f);
    view->update();
    view->draw();
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 1u);  // only the last view, still on its first frame
    EXPECT_EQ(draws[0].frame, 1);
}

TEST_F(ViewTest, OwnTimerReportsFinishedOnItsLastFrame) {
    ObjectViewBase b;
    auto data = objectData(objectAnimatedView(b, {0, 1, 2}, 100, false, false, 0));
    std::unique_ptr<ObjectView> view(data->createView());
    // The step equals the frame time, which is enough to advance. After two updates the index is
    // 2, the last, and the view is finished at once, not after that frame's time has run out.
    clock.set(100, 0.1f);
    view->update();
    EXPECT_FALSE(view->isFinished());
    view->update();
    EXPECT_TRUE(view->isFinished());
}

TEST_F(ViewTest, StaticObjectViewDrawsAtItsOffsetWithColourAndFlip) {
    ObjectViewBase b;
    b.image = 0;
    b.w = 8;
    b.h = 16;
    b.offsetX = 5;
    b.offsetY = -10;
    b.flip = 1;
    b.area = {{0, 0}, {4, 0}, {0, 4}};
    auto data = objectData(objectStaticView(b, 3));
    ASSERT_NE(data->area, nullptr);
    EXPECT_EQ(data->area->pointCount, 3);
    std::unique_ptr<ObjectView> view(data->createView());
    view->color->a = 0.5f;
    view->draw();
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].x[0], 9);  // mirrored
    EXPECT_FLOAT_EQ(draws[0].x[1], 1);
    EXPECT_FLOAT_EQ(centreY(draws[0]), 10);
    EXPECT_EQ(draws[0].color, 0x7FFFFFFFu);
    EXPECT_EQ(draws[0].frame, 3);
    EXPECT_EQ(createObjectViewData(3), nullptr);
    EXPECT_EQ(createTileViewData(2), nullptr);
}

TEST_F(ViewTest, FillerCopiesCoverTheSpanNextToTheView) {
    // Copies stand at multiples of the step below the length, the farthest first: 80, 60, 40, 20
    // for a length of 100 and a step of 20. Neither the full length nor the view's own place at 0
    // gets one, and a length of 10 is shorter than one step.
    struct Case {
        int32_t direction, stepX, stepY, length;
        std::vector<float> xs, ys;  // drawn centres
    } cases[] = {
        {0, 20, 0, 100, {-80, -60, -40, -20}, {0, 0, 0, 0}},
        {1, 20, 0, 100, {80, 60, 40, 20}, {0, 0, 0, 0}},
        {2, 0, 25, 100, {0, 0, 0}, {75, 50, 25}},  // up in game y, drawn y-up
        {3, 0, 25, 100, {0, 0, 0}, {-75, -50, -25}},
        {0, 20, 0, 10, {}, {}},
        {0, 0, 0, 100, {}, {}},   // a step of 0
        {1, -5, 0, 100, {}, {}},  // a step below 0
        {5, 20, 20, 100, {}, {}},  // no such direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction * 1000 + c.length);
        ObjectViewBase b;
        b.w = b.h = 4;
        auto data = objectData(objectFillerView(b, 1, c.direction, c.stepX, c.stepY, c.length));
        std::unique_ptr<ObjectView> view(data->createView());
        view->draw();
        std::vector<RecordedDraw> draws = rendertest::takeDraws();
        ASSERT_EQ(draws.size(), c.xs.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_FLOAT_EQ(centreX(draws[i]), c.xs[i]);
            EXPECT_FLOAT_EQ(centreY(draws[i]), c.ys[i]);
        }
    }
}

TEST_F(ViewTest, OnScreenTestUsesTwiceTheFrameAndTheFillLength) {
    ViewRect camera{-100, 100, 0, 200};
    ObjectViewBase b;
    b.w = 10;
    b.h = 20;
    b.offsetY = 40;
    auto data = objectData(objectStaticView(b, 0));
    std::unique_ptr<ObjectView> view(data->createView());
    // The frame counts with its full height on each side of the centre: -50 + 40 + 20 = 10 lies
    // inside, -60 gives 0 on the edge, and -70 gives -10, outside.
    EXPECT_TRUE(view->isVisibleIn(0, -50, camera));   // reaches 10 into the rectangle
    EXPECT_TRUE(view->isVisibleIn(0, -60, camera));   // touching counts
    EXPECT_FALSE(view->isVisibleIn(0, -70, camera));
    EXPECT_TRUE(view->isVisible(0, -10000));          // no camera: drawn

    b.offsetY = 0;
    // Direction 1 fills to the right. From -200 a fill of 100 reaches the camera's edge at -100;
    // from -250 it ends at -150, too far away even with the frame added. Raising the view's
    // fillLength to 200 brings it to -50.
    auto filler = objectData(objectFillerView(b, 0, 1, 20, 0, 100));
    std::unique_ptr<ObjectView> wide(filler->createView());
    EXPECT_TRUE(wide->isVisibleIn(-200, 100, camera));
    EXPECT_FALSE(wide->isVisibleIn(-250, 100, camera));
    static_cast<ObjectViewFiller*>(wide.get())->fillLength = 200;
    EXPECT_TRUE(wide->isVisibleIn(-250, 100, camera));

    ObjectViewEmpty empty;
    // An empty view has no size, so it is tested as a point, and a point on the corner is still
    // inside.
    EXPECT_TRUE(empty.isVisibleIn(100, 200, camera));
    EXPECT_FALSE(empty.isVisibleIn(100.5f, 200, camera));
    empty.draw();
    EXPECT_TRUE(rendertest::takeDraws().empty());
}

TEST_F(ViewTest, TileViewsDrawOpaqueUnflippedAtTheGivenPlace) {
    auto data = tileData(tileStaticView(0, 4));
    EXPECT_EQ(strip()->useCount, 1);
    std::unique_ptr<TileView> view(data->createView());
    view->draw(32, 48, 16, 16);
    auto animated = tileData(tileAnimatedView(0, {5, 6}, 100, false, false, 0));
    std::unique_ptr<TileView> anim(animated->createView());
    // 0.2 s covers two frame times, but one update moves one frame at most, from 5 to 6. That is
    // the last of the list, so the view reports finished.
    clock.set(100, 0.2f);
    anim->update();
    anim->draw(0, 0, 8, 8);
    EXPECT_TRUE(anim->isFinished());
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].x[0], 24);
    EXPECT_FLOAT_EQ(draws[0].y[0], -56);
    EXPECT_EQ(draws[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(draws[0].frame, 4);
    EXPECT_EQ(draws[1].frame, 6);
    // The views go before the data they were made from; once all four objects are gone, the image
    // has no user left.
    view.reset();
    data.reset();
    anim.reset();
    animated.reset();
    EXPECT_EQ(strip()->useCount, 0);
}
