// Tile and background layers read from written content and drawn through
// the headless video: the visible range of a fixed grid, wrapping of a
// repeating grid on both sides of the origin, parallax and drift of
// scrolling layers, stretched layers meeting the view's edges, animations
// stepped once per frame, sizes that hold nothing, tile record uses, and
// damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/core/data.h"
#include "services/render/image.h"
#include "services/render/tile_view.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/camera.h"
#include "world/layer_background.h"
#include "world/layer_tile.h"
#include "world/level.h"
#include "world/tile_data.h"

namespace {

class TilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
    }

    // A level of these layers over tileContent(frames) plus the extra tile records.
    Level* load(std::vector<LayerSpec> layers, std::vector<ContentSlot> extraTiles = {}, int32_t frames = 4) {
        ContentWriter w = tileContent(frames);
        for (ContentSlot& t : extraTiles) w.tiles.push_back(t);
        loaded = std::make_unique<LoadedLevel>(w, levelOf(std::move(layers)));
        return loaded->level;
    }
    // Camera at (x, y) with that last move; the first layer updates, the level draws.
    std::vector<DrawBox> show(float x, float y, float lastMoveX = 0.0f) {
        placeCamera(*loaded->level->camera, x, y, lastMoveX);
        loaded->level->layers[0]->update();
        return drawLevel(*loaded->level);
    }

    TempDir dir;
    rendertest::ClockScope clock{100.0, 0.02f};
    std::unique_ptr<LoadedLevel> loaded;
};

std::vector<int> framesOf(const std::vector<DrawBox>& boxes, size_t stride = 1) {
    std::vector<int> frames;
    for (size_t i = 0; i < boxes.size(); i += stride) frames.push_back(boxes[i].frame);
    return frames;
}

// Whether the boxes together cover the view from left to right along y = 0.
bool coversViewWidth(std::vector<DrawBox> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const DrawBox& a, const DrawBox& b) { return a.left < b.left; });
    float reached = -512.0f;
    for (const DrawBox& b : boxes)
        if (b.bottom <= 0.0f && b.top >= 0.0f && b.left <= reached) reached = std::max(reached, b.right);
    return reached >= 512.0f;
}

TEST_F(TilesTest, TileLayerDrawsOnlyItsCellsInsideTheView) {
    // Ten tiles of 64 (width 640), centred on the origin, cells showing frames 0 1 2 3 0 1 ...
    Level* l = load({tileLayer("Tiles", 64, 64, 10, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1})});
    auto* layer = static_cast<LayerTile*>(l->layers[0]);
    EXPECT_EQ(layer->width, 640.0f);
    EXPECT_EQ(layer->originX, -288.0f);

    std::vector<DrawBox> boxes = show(0, 0);
    EXPECT_EQ(layer->firstColumn, -3);
    EXPECT_EQ(layer->endColumn, 13);
    ASSERT_EQ(boxes.size(), 10u);
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(boxes[c].centreX(), 64.0f * c - 288.0f);
        EXPECT_FLOAT_EQ(boxes[c].centreY(), 0.0f);
        EXPECT_FLOAT_EQ(boxes[c].right - boxes[c].left, 64.0f);
        EXPECT_EQ(boxes[c].frame, c % 4);
    }

    // View 88 .. 1112: columns 6 .. 9, drawn under the camera.
    boxes = show(600, 0);
    EXPECT_EQ(layer->firstColumn, 6);
    EXPECT_EQ(layer->endColumn, 23);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_FLOAT_EQ(boxes[0].centreX(), 64.0f * 6 - 288.0f - 600.0f);
    EXPECT_EQ(framesOf(boxes), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(TilesTest, OnlyVisibleTilesAdvanceTheirAnimations) {
    // Three tiles of 1000 of an own-timer animation (frames 0, 1; 10 ms).
    Level* l = load({tileLayer("Tiles", 1000, 100, 3, 1, {4, 4, 4})},
                    {ContentSlot(imagew::tileAnimatedView(0, {0, 1}, 10, false, false, 0))});
    auto* layer = static_cast<LayerTile*>(l->layers[0]);
    // View 488 .. 1512: columns 1 and 2 only.
    std::vector<DrawBox> boxes = show(1000, 0);
    auto current = [&](int c) { return static_cast<TileViewAnimated*>(layer->tileAt(c, 0)->view)->state.current; };
    EXPECT_EQ(current(0), 0);
    EXPECT_EQ(current(1), 1);
    EXPECT_EQ(current(2), 1);
    EXPECT_EQ(framesOf(boxes), (std::vector<int>{1, 1}));
}

TEST_F(TilesTest, BackgroundRepeatsItsGridOnBothSidesOfTheOrigin) {
    // Four columns of 100 (cells showing frames 0 .. 3), one row of 800.
    Level* l = load({backgroundLayer("Back", 100, 800, 4, 1, {0, 1, 2, 3}, true, true, 1.0f, 1.0f, 0, 0)});
    auto* layer = static_cast<LayerBackground*>(l->layers[0]);
    std::vector<DrawBox> boxes = show(-200, 0);
    EXPECT_EQ(layer->originX, -150.0f);
    EXPECT_EQ(layer->drawOffsetX, -200.0f);
    EXPECT_EQ(layer->firstColumn, -5);
    EXPECT_EQ(layer->endColumn, 5);
    EXPECT_EQ(layer->firstRow, 0);
    EXPECT_EQ(layer->endRow, 1);
    // Columns outer, rows inner: grid columns -5 .. 5 show cells 3 0 1 2 3 0 1 2 3 0 1.
    ASSERT_EQ(boxes.size(), 22u);
    EXPECT_EQ(framesOf(boxes, 2), (std::vector<int>{3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(boxes[2 * k].centreX(), 100.0f * (k - 5));
        EXPECT_FLOAT_EQ(boxes[2 * k].centreY(), 400.0f);
        EXPECT_FLOAT_EQ(boxes[2 * k + 1].centreY(), -400.0f);
        EXPECT_EQ(boxes[2 * k + 1].frame, boxes[2 * k].frame);
    }
    EXPECT_TRUE(coversViewWidth(boxes));
}

TEST_F(TilesTest, ScrollingFollowsTheParallaxFactorAndDrifts) {
    // One 100 x 100 tile; the factor stored as 0 reads as 1.
    Level* l = load({backgroundLayer("Back", 100, 100, 1, 1, {0}, true, true, 0.0f, 3.0f, 0, 0)});
    auto* layer = static_cast<LayerBackground*>(l->layers[0]);
    EXPECT_EQ(layer->factorX, 1.0f);
    EXPECT_EQ(layer->factorY, 3.0f);
    EXPECT_EQ(layer->originX, 0.0f);

    struct Case {
        float factor, speed, move, dt, origin;
    } cases[] = {
        {1.0f, 0.0f, 40.0f, 0.02f, 0.0f},    // keeps its place in the world
        {2.0f, 0.0f, 40.0f, 0.02f, 20.0f},   // half the camera's motion on screen
        {4.0f, 0.0f, -40.0f, 0.02f, -30.0f},
        {1.0f, 30.0f, 0.0f, 0.5f, 15.0f},    // drifts 30 units a second to the right
        {1.0f, -30.0f, 0.0f, 0.02f, -0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        SCOPED_TRACE(c.speed);
        layer->factorX = c.factor;
        layer->speedX = c.speed;
        layer->originX = 0.0f;
        clock.set(100.0, c.dt);
        show(0, 0, c.move);
        EXPECT_FLOAT_EQ(layer->originX, c.origin);
        EXPECT_FLOAT_EQ(layer->drawOffsetX, c.origin - 50.0f);
    }

    // Factor 2 on screen: the camera moves 40 to the right, the tile 20 to the left.
    layer->factorX = 2.0f;
    layer->speedX = 0.0f;
    layer->originX = 0.0f;
    auto columnZero = [&](const std::vector<DrawBox>& boxes) {
        int rowSpan = layer->endRow - layer->firstRow + 1;
        return boxes.at(static_cast<size_t>((0 - layer->firstColumn) * rowSpan - layer->firstRow)).centreX();
    };
    float before = columnZero(show(0, 0, 0.0f));
    float after = columnZero(show(40, 0, 40.0f));
    EXPECT_FLOAT_EQ(before, -50.0f);
    EXPECT_FLOAT_EQ(after - before, -20.0f);
}

TEST_F(TilesTest, StretchedLayerMeetsTheViewEdgesAtTheLevelEnds) {
    // Three columns of 512 (width 1536, 512 more than the view) in a level
    // 2000 wide: the camera travels -488 .. 488.
    Level* l = load({backgroundLayer("Back", 512, 768, 3, 1, {0, 1, 2}, false, true, 1.0f, 1.0f, 0, 0)});
    auto* layer = static_cast<LayerBackground*>(l->layers[0]);
    auto has = [](const std::vector<DrawBox>& boxes, float left, float right, int frame) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const DrawBox& b) {
            return b.left == left && b.right == right && b.frame == frame;
        });
    };
    struct Case {
        float cameraX, origin;
    } cases[] = {{-488.0f, -744.0f}, {0.0f, -512.0f}, {488.0f, -280.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraX);
        show(c.cameraX, 0);
        EXPECT_FLOAT_EQ(layer->originX, c.origin);
        EXPECT_EQ(layer->drawOffsetX, layer->originX);
    }
    EXPECT_TRUE(has(show(-488, 0), -512.0f, 0.0f, 0));  // the layer's left edge at the view's
    EXPECT_TRUE(has(show(488, 0), 0.0f, 512.0f, 2));    // its right edge at the view's
    EXPECT_TRUE(has(show(0, 0), -256.0f, 256.0f, 1));   // centred half-way

    // A level exactly as wide as the view: the left edges stay together.
    l->width = 1024;
    l->halfWidth = 512.0f;
    for (float x : {300.0f, -50.0f}) {
        SCOPED_TRACE(x);
        std::vector<DrawBox> boxes = show(x, 0);
        EXPECT_FLOAT_EQ(layer->originX, x - 256.0f);
        EXPECT_TRUE(has(boxes, -512.0f, 0.0f, 0));
    }
}

TEST_F(TilesTest, StretchedLayerNarrowerThanTheViewLeavesNoGap) {
    // One tile 300 wide at the right end of the level: the view reaches past
    // its left edge into the repeats before it.
    Level* l = load({backgroundLayer("Narrow", 300, 768, 1, 1, {1}, false, true, 1.0f, 1.0f, 0, 0)});
    auto* layer = static_cast<LayerBackground*>(l->layers[0]);
    std::vector<DrawBox> boxes = show(488, 0);
    EXPECT_FLOAT_EQ(layer->originX, 850.0f);
    EXPECT_EQ(layer->firstColumn, -3);
    EXPECT_TRUE(coversViewWidth(boxes));
    // The layer's own right edge meets the view's.
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](const DrawBox& b) { return b.left == 212.0f && b.right == 512.0f && b.frame == 1; }));
}

TEST_F(TilesTest, ARepeatedCellAnimatesOncePerFrame) {
    // One tile seen about a hundred times: a non-looping own-timer animation
    // of 10 ms frames moves on by one frame (at most one per update) in a 20 ms frame.
    Level* l = load({backgroundLayer("Back", 100, 100, 1, 1, {4}, true, true, 1.0f, 1.0f, 0, 0)},
                    {ContentSlot(imagew::tileAnimatedView(0, {0, 1, 2, 3}, 10, false, false, 0))});
    (void)l;
    std::vector<DrawBox> boxes = show(0, 0);
    ASSERT_GT(boxes.size(), 50u);
    for (const DrawBox& b : boxes) EXPECT_EQ(b.frame, 1);
}

TEST_F(TilesTest, SizesThatHoldNothingDrawNothing) {
    struct Case {
        const char* what;
        LayerSpec layer;
    } cases[] = {
        {"tile width 0", tileLayer("T", 0, 64, 2, 1, {0, 1})},
        {"no rows", tileLayer("T", 64, 64, 3, 0, {})},
        {"background without columns", backgroundLayer("B", 64, 64, 0, 1, {}, true, true, 1, 1, 5, 5)},
        {"background of height 0", backgroundLayer("B", 64, 0, 1, 1, {0}, true, true, 1, 1, 0, 0)},
        {"negative columns", backgroundLayer("B", 64, 64, -2, 3, {}, false, false, 1, 1, 0, 0)},
        {"only empty cells", backgroundLayer("B", 64, 64, 2, 1, {-1, -1}, true, true, 1, 1, 0, 0)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        load({c.layer});
        EXPECT_TRUE(show(10, 10, 5).empty());
        loaded.reset();
    }

    // A camera far out, and a drift that overflows: a few draws at most, in no time.
    Level* l = load({backgroundLayer("B", 64, 64, 1, 1, {0}, true, true, 1, 1, 0, 0)});
    EXPECT_LE(show(1e30f, -1e30f, 1e30f).size(), 4u);
    static_cast<LayerBackground*>(l->layers[0])->speedX = 3e38f;
    clock.set(100.0, 10.0f);
    EXPECT_LE(show(0, 0).size(), 4u * 14u);
}

TEST_F(TilesTest, CellsHoldOneUseOfTheirRecordAndGiveItBack) {
    // Cell 2 names a record outside the table; cell 3 is absent.
    Level* l = load({tileLayer("Tiles", 64, 64, 4, 1, {0, 0, 9, -1})});
    auto* layer = static_cast<LayerTile*>(l->layers[0]);
    TileData* record = gData->tiles.at(0);
    EXPECT_TRUE(record->loaded);
    EXPECT_EQ(record->useCount, 2);
    ASSERT_NE(record->viewData, nullptr);
    EXPECT_EQ(record->viewData->type, TileViewData::kStatic);
    EXPECT_NE(layer->tileAt(0, 0), nullptr);
    EXPECT_EQ(layer->tileAt(2, 0), nullptr);
    EXPECT_EQ(layer->tileAt(3, 0), nullptr);
    EXPECT_EQ(layer->tileAt(4, 0), nullptr);
    EXPECT_EQ(layer->tileAt(0, -1), nullptr);
    EXPECT_FALSE(gData->tiles.at(1)->loaded);
    EXPECT_EQ(show(0, 0).size(), 2u);

    Image* image = gData->images.at(0);
    EXPECT_EQ(image->useCount, 1);
    delete loaded->level;
    loaded->level = nullptr;
    EXPECT_EQ(record->useCount, 0);
    gData->unloadUnused();
    EXPECT_FALSE(record->loaded);
    EXPECT_EQ(record->viewData, nullptr);
    EXPECT_EQ(image->useCount, 0);
}

TEST_F(TilesTest, DamagedRecordsAreFatal) {
    struct Case {
        const char* what;
        LayerSpec layer;
        std::vector<ContentSlot> tiles;
        std::string line;
    } cases[] = {
        {"grid larger than the file", tileLayer("T", 8, 8, 100000, 100000, {}), {}, "Error: Damaged content file ["},
        {"unknown view type", tileLayer("T", 8, 8, 1, 1, {0}), {ContentSlot(ByteWriter().i32(7).i32(0).data())},
         "Error: Unknown tile view type [7]!"},
        {"background grid larger than the file", backgroundLayer("B", 8, 8, 1 << 20, 4, {}, true, true, 1, 1, 0, 0),
         {}, "Error: Damaged content file ["},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentWriter w = tileContent(1);
        w.tiles = c.tiles;
        writeLevelContent(w, levelOf({c.layer}));
        EXPECT_EXIT(loadWrittenLevel(), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(lastConsoleLine(dir.dataHome()).rfind(c.line, 0), 0u) << lastConsoleLine(dir.dataHome());
    }
}

}  // namespace
