// The collision grid read from written levels: cells with their shared
// records and own values, use counts given back, the index rule of cellAt,
// the column and row probes, edge and shape distances of the block and each
// slope as tables of numbers, one-way cells, grids without a usable size,
// cells naming no record and damaged grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/render/image.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/collision_data.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// An object at (x, y) with extents, as the loaders leave it.
void place(Object& o, float x, float y, int32_t left, int32_t right, int32_t up, int32_t down) {
    o.x = x;
    o.y = y;
    o.setExtents(left, right, up, down);
}

class CollisionGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.frameDelta = 0.02f;
    }
    void TearDown() override {
        levels.clear();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    // The standard records 0 to 7, then record 8: a block drawn with frame 3
    // of image 0.
    ContentWriter baseContent() {
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("walls"))};
        w.collisions = standardCollisionRecords();
        w.collisions.emplace_back(collisionRecord(0, 3, 0, 0));
        return w;
    }
    void write(ContentWriter w) {
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
    }
    Level* loadLevel(const std::vector<LayerSpec>& layers) {
        ContentWriter w = baseContent();
        LevelSpec spec;
        spec.layers = layers;
        w.levels = {{"L.mv", levelBody(spec)}};
        write(w);
        auto* level = new Level();
        levels.emplace_back(level);
        level->load("L.mv");
        return level;
    }
    // 10 x 8 cells of 32 (half sizes 160 and 128), empty unless drawn.
    LayerCollision& grid(const std::vector<std::string>& rows = {}) {
        std::vector<CollisionCell> cells = collisionCells(10, rows);
        cells.resize(80);
        Level* level = loadLevel({collisionLayer("Walls", 32, 32, 10, 8, cells)});
        EXPECT_NE(level->collisionLayer, nullptr);
        return *level->collisionLayer;
    }
    std::vector<std::string> console() { return consoleLines(dir.dataHome() + "/MarvenneTest"); }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::vector<std::unique_ptr<Level>> levels;
};

TEST_F(CollisionGridTest, CellsShareCountedRecordsAndKeepTheirOwnValues) {
    std::vector<CollisionCell> cells = {{0, 11}, {-1, 0}, {0, 12}, {8, 13}, {5, 0}, {kOneWayBlockRecord, -4}};
    Level* level = loadLevel({collisionLayer("First", 16, 16, 1, 1, {{0, 9}}),
                              collisionLayer("Walls", 32, 16, 3, 2, cells)});
    // The last collision layer loaded is the level's.
    ASSERT_EQ(level->collisionLayer, level->layers[1]);
    LayerCollision& g = *level->collisionLayer;
    EXPECT_EQ(g.type, Layer::kCollision);
    EXPECT_EQ(g.cellCount, 6);
    EXPECT_EQ(g.width, 96.0f);
    EXPECT_EQ(g.height, 32.0f);
    EXPECT_EQ(g.halfWidth, 48.0f);
    EXPECT_EQ(g.columnLeft(0), -48.0f);
    EXPECT_EQ(g.rowTop(1), 0.0f);
    EXPECT_TRUE(g.update());

    CollisionData* block = gData->collisions.slots[0];
    CollisionData* pictured = gData->collisions.slots[8];
    EXPECT_EQ(g.cellAt(0, 0)->data, block);
    EXPECT_EQ(g.cellAt(2, 0)->data, block);
    EXPECT_EQ(g.cellAt(0, 0)->value, 11);
    EXPECT_EQ(g.cellAt(2, 0)->value, 12);
    EXPECT_EQ(g.cellAt(1, 0), nullptr);
    // Two cells here and one in the first layer.
    EXPECT_EQ(block->useCount, 3);
    EXPECT_TRUE(block->loaded);
    EXPECT_FALSE(block->isOneWay());

    // Record fields: image (one use, no pixels), frame, type, pass mode.
    EXPECT_EQ(pictured->image, gData->images.slots[0]);
    EXPECT_EQ(pictured->frame, 3);
    EXPECT_EQ(pictured->image->useCount, 1);
    EXPECT_FALSE(pictured->image->pixelsLoaded);
    EXPECT_EQ(g.cellAt(1, 1)->collisionType(), 5);
    EXPECT_TRUE(g.cellAt(1, 1)->isSlope());
    EXPECT_FALSE(g.cellAt(0, 0)->isSlope());
    Collision* oneWay = g.cellAt(2, 1);
    EXPECT_TRUE(oneWay->isOneWay());
    EXPECT_FALSE(oneWay->isSlope());
    EXPECT_EQ(oneWay->value, -4);

    // The level gives every use back; the sweep then unloads the records and
    // they give back their image.
    levels.clear();
    EXPECT_EQ(block->useCount, 0);
    EXPECT_EQ(pictured->useCount, 0);
    gData->unloadUnused();
    EXPECT_FALSE(pictured->loaded);
    EXPECT_EQ(pictured->image, nullptr);
    EXPECT_EQ(gData->images.slots[0]->useCount, 0);
    // Loaded again on the next use.
    EXPECT_EQ(gData->getCollisionData(8)->frame, 3);
    EXPECT_EQ(gData->images.slots[0]->useCount, 1);
    --pictured->useCount;
}

TEST_F(CollisionGridTest, CellAtReadsTheRowMajorIndexOnly) {
    LayerCollision& g = grid({"#........5", "=.........", "", "", "", "", "", "........#6"});
    struct Case {
        int32_t column, row;
        Collision* expected;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {0, 0, g.cells[0]},   {9, 0, g.cells[9]},   {10, 0, g.cells[10]},  // a column past the last: next row
        {-1, 1, g.cells[9]},  {-1, 0, nullptr},     {0, -1, nullptr},      // before the first cell
        {9, 7, g.cells[79]},  {0, 8, nullptr},      {10, 7, nullptr},      // past the last cell
        {big, big, nullptr},  {small, small, nullptr}, {big, small, nullptr}, {1, 0, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(g.cellAt(c.column, c.row), c.expected) << c.column << "," << c.row;
    EXPECT_EQ(g.cellAt(10, 0)->collisionType(), 0);
    EXPECT_TRUE(g.cellAt(10, 0)->isOneWay());
    EXPECT_EQ(g.cellAt(-1, 1)->collisionType(), 5);
}

TEST_F(CollisionGridTest, ColumnAndRowProbes) {
    LayerCollision& g = grid();
    struct Case {
        const char* what;
        float x, y;
        int32_t left, right, up, down;
        int32_t dirX;
        bool column;
        int32_t probe;
        int32_t expected;
    };
    const Case cases[] = {
        {"centre at the grid's left edge", -160, 0, 4, 4, 4, 4, 1, true, 0, 0},
        {"centre just inside the right edge", 159.9f, 0, 4, 4, 4, 4, 1, true, 0, 9},
        {"box centre, not x", 90, 0, 0, 12, 4, 4, 1, true, 0, 8},
        {"left edge 100.5: column of 100", 110.5f, 0, 10, 10, 4, 4, 1, true, -1, 8},
        {"left edge on a column edge", 106, 0, 10, 10, 4, 4, 1, true, -1, 8},
        {"right edge 100.5: column of 100", 90.5f, 0, 10, 10, 4, 4, 1, true, 1, 8},
        {"right edge on a column edge stays left", 86, 0, 10, 10, 4, 4, 1, true, 1, 7},
        {"right edge just past a column edge", 86.5f, 0, 10, 10, 4, 4, 1, true, 1, 8},
        {"just ahead moving right", 85.95f, 0, 10, 10, 4, 4, 1, true, 2, 8},
        {"just ahead moving left, on a column edge", 106, 0, 10, 10, 4, 4, -1, true, 2, 7},
        {"just ahead moving left, inside", 106.2f, 0, 10, 10, 4, 4, -1, true, 2, 8},
        {"fifteen ahead moving right", 70, 0, 10, 10, 4, 4, 1, true, 3, 7},
        {"fifteen ahead moving right, crossing", 71, 0, 10, 10, 4, 4, 1, true, 3, 8},
        {"fifteen ahead moving left", 120.5f, 0, 10, 10, 4, 4, -1, true, 3, 7},
        {"left of the grid, truncating -1", -165, 0, 5, 5, 4, 4, 1, true, -1, 0},
        {"left of the grid, truncating 0", -170, 0, 5, 5, 4, 4, 1, true, 0, 0},
        {"left of the grid, truncating 1", -175, 0, 5, 5, 4, 4, 1, true, 1, 0},
        {"left of the grid, flooring 2", -160, 0, 5, 5, 4, 4, -1, true, 2, -1},
        {"left of the grid, flooring 3", -141, 0, 5, 5, 4, 4, -1, true, 3, -1},
        {"unknown column probe", 100, 0, 5, 5, 4, 4, 1, true, 7, 0},
        {"bottom on the top of row 2: its row", 0, -74, 4, 4, 4, 10, 1, false, 1, 2},
        {"bottom on the top of row 2: the row above", 0, -74, 4, 4, 4, 10, 1, false, 2, 1},
        {"bottom just into row 2", 0, -73.5f, 4, 4, 4, 10, 1, false, 2, 2},
        {"top one unit above row 2", 0, -55, 4, 4, 10, 4, 1, false, -1, 2},
        {"top two units above row 2", 0, -56, 4, 4, 10, 4, 1, false, -1, 1},
        {"box centre row", 0, -100, 4, 4, 0, 40, 1, false, 0, 1},
        {"above the grid, truncating 1", 0, -140, 4, 4, 4, 10, 1, false, 1, 0},
        {"above the grid, truncating -1", 0, -125, 4, 4, 10, 4, 1, false, -1, 0},
        {"above the grid, flooring 2", 0, -138, 4, 4, 4, 10, 1, false, 2, -1},
        {"unknown row probe", 0, 100, 4, 4, 4, 4, 1, false, -2, 0},
    };
    for (const Case& c : cases) {
        Object o;
        place(o, c.x, c.y, c.left, c.right, c.up, c.down);
        o.dirX = c.dirX;
        EXPECT_EQ(c.column ? g.columnOf(c.probe, o) : g.rowOf(c.probe, o), c.expected) << c.what;
    }

    // Far away and non-finite positions name no cell and never overflow.
    Object far;
    place(far, 3e38f, -3e38f, 4, 4, 4, 4);
    EXPECT_EQ(g.cellAt(g.columnOf(0, far), g.rowOf(0, far)), nullptr);
    Object lost;
    place(lost, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 4, 4, 4, 4);
    for (int32_t probe = -1; probe <= 3; ++probe) EXPECT_EQ(g.cellAt(g.columnOf(probe, lost), g.rowOf(probe, lost)), nullptr);
}

// Column 5 starts at x 0, row 3 spans y -32 to 0. The object's box is 8 units
// around (x, y) on every side.
TEST_F(CollisionGridTest, DistancesIntoTheBlockAndEachSlope) {
    // One cell of each shape in row 0; the queries take the cell apart from
    // its place, so each is measured as if it stood at column 5, row 3.
    LayerCollision& g = grid({"#123456"});
    Collision* shapes[7];
    for (int i = 0; i < 7; ++i) {
        shapes[i] = g.cellAt(i, 0);
        ASSERT_EQ(shapes[i]->collisionType(), i);
    }

    // Edge distances of a box reaching 4 units into column 5 from each side
    // and 3 units into row 3 from each side.
    Object o;
    place(o, -4, -37, 8, 8, 8, 8);
    EXPECT_EQ(g.edgeDistanceX(5, 1, o), 4.0f);
    EXPECT_EQ(g.edgeDistanceX(5, -1, o), 44.0f);
    EXPECT_EQ(g.edgeDistanceX(5, 0, o), 0.0f);
    EXPECT_EQ(g.edgeDistanceY(3, 1, o), 3.0f);
    EXPECT_EQ(g.edgeDistanceY(3, 2, o), 0.0f);
    place(o, 36, 5, 8, 8, 8, 8);
    EXPECT_EQ(g.edgeDistanceX(5, -1, o), 4.0f);
    EXPECT_EQ(g.edgeDistanceY(3, -1, o), 3.0f);
    EXPECT_EQ(g.edgeDistanceX(std::numeric_limits<int32_t>::max(), -1, o), 2147483648.0f * 32.0f - 160.0f - 28.0f);

    // Depth below the surface at the box centre u, box bottom on the row's
    // bottom (h 32), per slope type.
    struct DepthCase {
        float u;
        float expected[7];
    };
    const DepthCase depths[] = {
        {0, {32, 0, 16, 16, 32, 0, 32}},
        {16, {32, 8, 8, 24, 24, 16, 16}},
        {32, {32, 16, 0, 32, 16, 32, 0}},
        {1, {32, 0.5f, 15.5f, 16.5f, 31.5f, 1, 31}},
    };
    for (const DepthCase& d : depths) {
        place(o, d.u, -8, 8, 8, 8, 8);
        for (int t = 0; t < 7; ++t) EXPECT_EQ(g.shapeDistanceY(5, 3, shapes[t], 1, o), d.expected[t]) << t << " at " << d.u;
    }
    // Centre off the box's middle: u comes from x + centreOffsetX.
    place(o, 0, -8, 0, 16, 8, 8);
    EXPECT_EQ(g.shapeDistanceY(5, 3, shapes[5], 1, o), 8.0f);
    // A slope answers only downward; a block as its edge distance.
    place(o, 16, -8, 8, 8, 8, 8);
    for (int t = 1; t < 7; ++t) {
        EXPECT_EQ(g.shapeDistanceY(5, 3, shapes[t], -1, o), 0.0f);
        EXPECT_EQ(g.shapeDistanceY(5, 3, shapes[t], 0, o), 0.0f);
    }
    EXPECT_EQ(g.shapeDistanceY(5, 3, shapes[0], -1, o), 16.0f);
    EXPECT_EQ(g.shapeDistanceY(5, 3, nullptr, 1, o), 0.0f);

    // Sideways: c = y - row top = 24; e = 4 from whichever side dir names.
    struct SideCase {
        float x;
        int32_t dir;
        float expected[7];
    };
    const SideCase sides[] = {
        {-4, 1, {4, -12, 0, 20, 0, -4, 0}},     // moving right: rising slopes 1, 3, 5
        {36, -1, {4, 0, -12, 0, 20, 0, -4}},    // moving left: falling slopes 2, 4, 6
        {36, 0, {0, 0, -16, 0, 16, 0, -8}},     // no direction: e is 0, answered as leftward
    };
    for (const SideCase& s : sides) {
        place(o, s.x, -8, 8, 8, 8, 8);
        for (int t = 0; t < 7; ++t)
            EXPECT_EQ(g.shapeDistanceX(5, 3, shapes[t], s.dir, o), s.expected[t]) << t << " dir " << s.dir;
    }
    EXPECT_EQ(g.shapeDistanceX(5, 3, nullptr, 1, o), 0.0f);
}

TEST_F(CollisionGridTest, OneWayCellsMeasureLikeBlocksFromAboveAndBelow) {
    LayerCollision& g = grid({"", "", "", ".....="});
    Collision* platform = g.cellAt(5, 3);
    ASSERT_TRUE(platform && platform->isOneWay());
    Object o;
    // From above: the bottom has just entered the row.
    place(o, 16, -32 + 0.05f - 8, 8, 8, 8, 8);
    EXPECT_EQ(g.rowOf(1, o), 3);
    EXPECT_EQ(g.rowOf(2, o), 2);
    EXPECT_NEAR(g.shapeDistanceY(5, 3, platform, 1, o), 0.05f, 1e-4f);
    // From below: the top has come up 2 units into the row.
    place(o, 16, -2 + 8, 8, 8, 8, 8);
    EXPECT_EQ(g.rowOf(-1, o), 3);
    EXPECT_EQ(g.edgeDistanceY(3, -1, o), 2.0f);
    EXPECT_EQ(g.shapeDistanceY(5, 3, platform, 1, o), 46.0f);
}

TEST_F(CollisionGridTest, GridsWithoutUsableCellsHoldNoneAndStayInStep) {
    std::vector<CollisionCell> some = {{0, 1}, {0, 2}, {42, 3}, {-1, 0}};
    Level* level = loadLevel({collisionLayer("Flat", 0, 32, 2, 2, some), collisionLayer("Empty", 32, 32, 0, 5, {}),
                              collisionLayer("Backwards", 32, 32, -2, -2, {}), collisionLayer("Holes", 32, 32, 2, 2, some),
                              itemLayer("Items", 10, 10, {})});
    ASSERT_EQ(level->layerCount, 5);
    auto* flat = static_cast<LayerCollision*>(level->layers[0]);
    EXPECT_EQ(flat->cellCount, 0);
    Object o;
    place(o, 5, 5, 4, 4, 4, 4);
    for (int32_t probe = -1; probe <= 3; ++probe) EXPECT_EQ(flat->cellAt(flat->columnOf(probe, o), flat->rowOf(probe, o)), nullptr);
    EXPECT_EQ(flat->columnOf(1, o), 0);
    for (int i = 1; i <= 2; ++i) {
        auto* none = static_cast<LayerCollision*>(level->layers[i]);
        EXPECT_EQ(none->cellCount, 0);
        EXPECT_EQ(none->cellAt(0, 0), nullptr);
    }
    // A cell naming no record stays empty; the others load.
    auto* holes = static_cast<LayerCollision*>(level->layers[3]);
    EXPECT_EQ(level->collisionLayer, holes);
    EXPECT_EQ(holes->cellAt(1, 0)->value, 2);
    EXPECT_EQ(holes->cellAt(0, 1), nullptr);
    EXPECT_EQ(gData->collisions.slots[0]->useCount, 2);
    EXPECT_EQ(level->layers[4]->type, Layer::kItem);
    auto lines = console();
    auto has = [&](const char* line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Collision layer [Flat] has cells of 0 x 32 units: it holds none"));
    EXPECT_TRUE(has("Collision layer [Holes]: 1 cells name no collision record and stay empty"));
}

TEST_F(CollisionGridTest, DamagedGridsAreFatal) {
    struct Case {
        int32_t columns, rows;
        size_t cellsWritten;
        ContentLayout layout;
        const char* message;
    };
    const Case cases[] = {
        {4000, 4000, 4, ContentLayout::Packed, "Error: Damaged content file ["},
        {65536, 65536, 4, ContentLayout::Packed, "Error: Damaged content file ["},
        {3, 2, 4, ContentLayout::Loose, "Error: Unexpected end of file ["},
    };
    for (const Case& c : cases) {
        TempDir own;
        ContentWriter w = baseContent();
        w.layout = c.layout;
        LevelSpec spec;
        std::vector<CollisionCell> cells(c.cellsWritten, CollisionCell{0, 1});
        spec.layers = {collisionLayer("Walls", 32, 32, c.columns, c.rows, cells)};
        w.levels = {{"L.mv", levelBody(spec)}};
        completeForLevels(w);
        w.write();
        EXPECT_EXIT(
            {
                loadContentOnly();
                Level* l = new Level();
                l->load("L.mv");
            },
            ::testing::ExitedWithCode(1), "");
        auto lines = consoleLines(own.dataHome() + "/MarvenneTest");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.message, 0), 0u) << lines.back();
    }
}

}  // namespace
