// The road layer read from a written level: waypoints by name and by
// position, neighbours (later waypoints included, bad indexes left out), the
// node list and next-hop queries (unreachable nodes, hops that go nowhere,
// indexes outside the table), counts that read as none, and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/layer_item.h"
#include "world/layer_road.h"
#include "world/level.h"
#include "world/road_point.h"

namespace {

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override { rendertest::freshVideo(); }

    LayerRoad* load(const LayerSpec& road) {
        loaded = std::make_unique<LoadedLevel>(tileContent(1), levelOf({road, itemLayer("Items", 10, 10, {})}));
        return static_cast<LayerRoad*>(loaded->level->findLayer(LayerRoad::kRoadsName));
    }

    TempDir dir;
    rendertest::ClockScope clock{100.0, 0.02f};
    std::unique_ptr<LoadedLevel> loaded;
};

// a - +b - c - a(2), and an island. Nodes: c, island, a, and an entry naming
// no waypoint. The row of +b sends "to a" to itself; the island's row names
// a waypoint 42 that does not exist.
LayerSpec graph() {
    std::vector<RoadPointSpec> points = {
        {0, 0, "a", 10, 10, 10, 10, {1}},
        {100, 0, "+b", 10, 10, 10, 10, {0, 2, 77, -1}},
        {200, 0, "c", 10, 10, 10, 10, {1, 3}},
        {195, 0, "a", 10, 10, 10, 10, {2}},
        {500, 500, "island", 0, 0, 0, 0, {}},
    };
    std::vector<std::vector<int32_t>> hops = {
        {1, -1, 0, 0},    // from a
        {2, -1, 1, 0},    // from +b
        {2, -1, 1, 0},    // from c
        {2, -1, 2, 0},    // from a(2)
        {42, 4, -1, 3},   // from the island
    };
    return roadLayer("Roads", 500, 400, points, {2, 4, 0, 99}, hops);
}

TEST_F(RoadTest, WaypointsByNameAndPositionWithTheirNeighbours) {
    LayerRoad* road = load(graph());
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->halfWidth, 250.0f);
    EXPECT_EQ(road->halfHeight, 200.0f);
    ASSERT_EQ(road->pointCount, 5);
    RoadPoint** p = road->points;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i]->index, i);
    EXPECT_EQ(p[1]->x, 100.0f);
    EXPECT_STREQ(p[1]->name, "+b");

    // The lower index wins a shared name and an overlap; edges belong to the rectangle.
    EXPECT_EQ(road->findPoint("a"), p[0]);
    EXPECT_EQ(road->findPoint("+b"), p[1]);
    EXPECT_EQ(road->findPoint("A"), nullptr);
    EXPECT_EQ(road->findPoint(""), nullptr);
    EXPECT_EQ(road->findPoint(nullptr), nullptr);
    struct At {
        int32_t x, y;
        int expected;
    } at[] = {{200, 0, 2}, {186, 0, 3}, {210, 10, 2}, {90, -10, 1}, {211, 0, -1}, {500, 500, 4}, {501, 500, -1}};
    for (const At& a : at) {
        SCOPED_TRACE(a.x);
        EXPECT_EQ(road->pointAt(a.x, a.y), a.expected < 0 ? nullptr : p[a.expected]);
    }

    EXPECT_EQ(p[0]->neighbourCount, 1);
    EXPECT_EQ(p[0]->neighbours[0], p[1]);
    // Indexes outside the list are left out.
    ASSERT_EQ(p[1]->neighbourCount, 2);
    EXPECT_EQ(p[1]->neighbours[0], p[0]);
    EXPECT_EQ(p[1]->neighbours[1], p[2]);
    // A neighbour later in the list.
    ASSERT_EQ(p[2]->neighbourCount, 2);
    EXPECT_EQ(p[2]->neighbours[1], p[3]);
    EXPECT_EQ(p[4]->neighbourCount, 0);
    EXPECT_EQ(p[4]->neighbours, nullptr);

    // The layer draws nothing and its update answers false.
    EXPECT_FALSE(road->update());
    EXPECT_TRUE(drawLevel(*loaded->level).empty());
}

TEST_F(RoadTest, NodesAndNextHops) {
    LayerRoad* road = load(graph());
    RoadPoint** p = road->points;
    ASSERT_EQ(road->nodeCount, 4);
    EXPECT_EQ(road->nodes[3], nullptr);  // 99 names no waypoint
    EXPECT_EQ(road->nodeIndex(p[2]), 0);
    EXPECT_EQ(road->nodeIndex(p[4]), 1);
    EXPECT_EQ(road->nodeIndex(p[0]), 2);
    EXPECT_EQ(road->nodeIndex(p[1]), -1);
    EXPECT_EQ(road->nodeIndex(nullptr), -1);
    EXPECT_EQ(road->rowCount, 5);

    struct Hop {
        int32_t point, node;
        int expected;  // -1: none
        const char* why;
    } hops[] = {
        {0, 0, 1, "a to c goes by +b"},
        {1, 0, 2, "+b to c"},
        {2, 0, 2, "at the node itself"},
        {3, 2, 2, "a(2) to a goes by c"},
        {4, 1, 4, "the island to itself"},
        {0, 1, -1, "the island cannot be reached"},
        {1, 2, -1, "a hop that stays on +b"},
        {4, 0, -1, "a waypoint outside the list"},
        {0, 3, -1, "a node that names no waypoint"},
        {5, 0, -1, "no row"},
        {-1, 0, -1, "negative waypoint"},
        {0, 4, -1, "no column"},
        {0, -1, -1, "not a node"},
    };
    for (const Hop& h : hops) {
        SCOPED_TRACE(h.why);
        EXPECT_EQ(road->nextHop(h.point, h.node), h.expected < 0 ? nullptr : p[h.expected]);
    }

    // Toward a destination: the table for a node, straight on otherwise.
    EXPECT_EQ(road->nextHopToward(p[0], p[2]), p[1]);
    EXPECT_EQ(road->nextHopToward(p[0], p[1]), p[1]);
    EXPECT_EQ(road->nextHopToward(nullptr, p[1]), p[1]);
    EXPECT_EQ(road->nextHopToward(nullptr, p[2]), nullptr);
    EXPECT_EQ(road->nextHopToward(p[0], p[4]), nullptr);
    EXPECT_EQ(road->nextHopToward(p[0], nullptr), nullptr);
}

TEST_F(RoadTest, CountsBelowOneReadAsNoneAndTheStreamStaysInStep) {
    // Waypoints -5, nodes -1 (and so a row count alone), then the item layer.
    LayerSpec road{4, "Roads", {}, ByteWriter().i32(300).i32(200).i32(-5).i32(-1).i32(3).data()};
    LayerRoad* layer = load(road);
    EXPECT_EQ(layer->pointCount, 0);
    EXPECT_EQ(layer->nodeCount, 0);
    EXPECT_EQ(layer->rowCount, 0);
    EXPECT_EQ(layer->width, 300.0f);
    EXPECT_EQ(layer->findPoint("a"), nullptr);
    EXPECT_EQ(layer->pointAt(0, 0), nullptr);
    EXPECT_EQ(layer->nextHop(0, 0), nullptr);
    ASSERT_EQ(loaded->level->layerCount, 2);
    EXPECT_EQ(loaded->level->layers[1]->type, Layer::kItem);
    EXPECT_EQ(loaded->level->layers[1]->width, 10.0f);
}

TEST_F(RoadTest, DamagedCountsAreFatal) {
    ByteWriter onePoint;
    onePoint.i32(0).i32(0).string("a").i32(1).i32(1).i32(1).i32(1);
    struct Case {
        const char* what;
        Bytes body;
    } cases[] = {
        {"waypoints", ByteWriter().i32(10).i32(10).i32(1 << 24).data()},
        {"neighbours", ByteWriter().i32(10).i32(10).i32(1).bytes(onePoint.data()).i32(1 << 28).data()},
        {"nodes", ByteWriter().i32(10).i32(10).i32(0).i32(1 << 28).data()},
        {"rows", ByteWriter().i32(10).i32(10).i32(1).bytes(onePoint.data()).i32(0).i32(1).i32(0).i32(1 << 28).data()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevelContent(tileContent(1), levelOf({LayerSpec{4, "Roads", {}, c.body}}));
        EXPECT_EXIT(loadWrittenLevel(), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(lastConsoleLine(dir.dataHome()).rfind("Error: Damaged content file [", 0), 0u)
            << lastConsoleLine(dir.dataHome());
    }
}

}  // namespace
