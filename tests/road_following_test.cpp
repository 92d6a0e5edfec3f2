// Road following on a written waypoint graph, stepped frame by frame at
// exactly 1/64 s: hops with "onRoad" and the end event, overshoot without a
// snap, destinations changed under way, positions picked on screen,
// unreachable and unknown waypoints, never-placed followers, followers
// replaced from their own end event, and levels without a road graph.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/movement/road_following.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"
#include "support/headless_runner.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/level.h"
#include "world/object.h"
#include "world/road_point.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

CommandSpec moveRoad(int32_t offsetX, int32_t offsetY, const std::string& endEvent) {
    return cmd::make(110, {cmd::text("t"), cmd::num(offsetX), cmd::num(offsetY), cmd::text(endEvent)});
}
CommandSpec setMoveRoad(int32_t mode, std::vector<std::string> values) {
    return cmd::make(112, {cmd::text("t"), cmd::num(mode), cmd::list(std::move(values))});
}
GroupSpec group(const std::string& name, std::vector<CommandSpec> commands) { return {name, 0, std::move(commands)}; }

// a (0, 0) - +b (100, 0) - c (200, 0) - +d (200, 100); an island at
// (500, 500) no route reaches; e at (0, 100), not a node. Nodes: a, c, +d,
// island. Catch rectangles of 8 units each way.
LayerSpec graph(const std::string& name = "Roads") {
    std::vector<RoadPointSpec> points = {
        {0, 0, "a", 8, 8, 8, 8, {1}},         {100, 0, "+b", 8, 8, 8, 8, {0, 2}},
        {200, 0, "c", 8, 8, 8, 8, {1, 3}},    {200, 100, "+d", 8, 8, 8, 8, {2}},
        {500, 500, "island", 8, 8, 8, 8, {}}, {0, 100, "e", 8, 8, 8, 8, {}},
    };
    std::vector<std::vector<int32_t>> hops = {
        {0, 1, 1, -1},     // from a
        {0, 2, 2, -1},     // from +b
        {1, 2, 3, -1},     // from c
        {2, 2, 3, -1},     // from +d
        {-1, -1, -1, 4},   // from the island
        {-1, -1, -1, -1},  // from e
    };
    return roadLayer(name, 1200, 1200, points, {0, 2, 3, 4}, hops);
}

std::vector<GroupSpec> walkerHandlers() {
    return {
        group("go", {moveRoad(5, -10, "done")}),
        group("goNoOffset", {moveRoad(0, 0, "done")}),
        group("goSwapping", {moveRoad(0, 0, "swap")}),
        group("swap", {cmd::logText("swap;"), moveRoad(0, 0, "done")}),
        group("placeA", {setMoveRoad(0, {"a"})}),
        group("placeC", {setMoveRoad(0, {"c"})}),
        group("placeNowhere", {setMoveRoad(0, {"zzz"})}),
        group("toA", {setMoveRoad(2, {"a"})}),
        group("toC", {setMoveRoad(2, {"c"})}),
        group("toD", {setMoveRoad(2, {"+d"})}),
        group("toE", {setMoveRoad(2, {"e"})}),
        group("toIsland", {setMoveRoad(2, {"island"})}),
        group("toNowhere", {setMoveRoad(2, {"zzz"})}),
        group("toScreenCentre", {setMoveRoad(1, {"0", "0"})}),
        group("toScreenLeft", {setMoveRoad(1, {"-200", "-100"})}),
        group("toScreenOneValue", {setMoveRoad(1, {"0"})}),
        group("newEnd", {setMoveRoad(3, {"other"})}),
        group("fly", {cmd::make(41, {cmd::text("t"), cmd::text("")})}),
        group("onRoad", {cmd::logGlobal("road %s;", "b0")}),
        group("done", {cmd::logText("done;")}),
        group("other", {cmd::logText("other;")}),
    };
}

class RoadFollowingTest : public ::testing::Test {
protected:
    void load(const LayerSpec& roads) {
        rendertest::freshVideo();
        ContentWriter w;
        ObjectTypeSpec walker;
        walker.typeName = "Walker";
        walker.handlers = walkerHandlers();
        w.objects = {ContentSlot(objectTypeRecord(walker))};
        PlacedObjectSpec at;
        loaded = std::make_unique<LoadedLevel>(w, levelOf({roads, itemLayer("Items", 1200, 1200, {at})}));
        walker_ = static_cast<Object*>(loaded->level->findObject(0));
        ASSERT_NE(walker_, nullptr);
        walker_->maxSpeedX = 768;  // 12 units a frame
        takeScriptLog();
    }
    void SetUp() override { load(graph()); }
    void TearDown() override {
        loaded.reset();
        deleteRetired();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.step(kFrame);
            walker_->stepMovementAction();
            deleteRetired();
        }
    }
    ActionMoveRoad* follower() const { return dynamic_cast<ActionMoveRoad*>(walker_->movementAction); }
    const char* nextName() const { return follower()->nextPoint ? follower()->nextPoint->name : "(none)"; }

    TempDir dir;
    rendertest::ClockScope clock{100.0, kFrame};
    std::unique_ptr<LoadedLevel> loaded;
    Object* walker_ = nullptr;
};

TEST_F(RoadFollowingTest, WalksHopByHopWithoutSnappingAndReportsPlusWaypoints) {
    walker_->fireEvent("go");
    ASSERT_NE(follower(), nullptr);
    EXPECT_TRUE(walker_->hasMovementAction);
    frames(3);  // idle until placed and sent
    EXPECT_EQ(walker_->x, 0.0f);
    walker_->fireEvent("placeA");
    EXPECT_EQ(walker_->x, 5.0f);
    EXPECT_EQ(walker_->y, -10.0f);
    EXPECT_FALSE(walker_->movedX);  // placed, not moved
    walker_->fireEvent("toC");
    EXPECT_STREQ(nextName(), "+b");
    frames(8);
    EXPECT_FLOAT_EQ(walker_->x, 101);  // 4 short of +b's aim at 105
    EXPECT_EQ(takeScriptLog(), "");
    frames(1);  // past it by 8, and on from there
    EXPECT_FLOAT_EQ(walker_->x, 113);
    EXPECT_EQ(takeScriptLog(), "road +b;");
    EXPECT_STREQ(nextName(), "c");
    frames(8);
    EXPECT_FLOAT_EQ(walker_->x, 209);
    EXPECT_FLOAT_EQ(walker_->y, -10);
    EXPECT_EQ(takeScriptLog(), "done;");
    EXPECT_FALSE(follower()->moving);
    EXPECT_TRUE(walker_->hasMovementAction);  // still the active movement
    frames(5);
    EXPECT_FLOAT_EQ(walker_->x, 209);

    // Down to +d: both axes arrive together; its "onRoad" comes before the end.
    walker_->fireEvent("toD");
    frames(8);
    EXPECT_EQ(takeScriptLog(), "");
    frames(1);
    EXPECT_EQ(takeScriptLog(), "road +d;done;");
    EXPECT_NEAR(walker_->x, 209 - 9 * 12 * 4.0f / 100, 1e-3f);
    EXPECT_FLOAT_EQ(walker_->y, 98);
}

TEST_F(RoadFollowingTest, DestinationAtTheCurrentWaypointEndsAtOnce) {
    walker_->fireEvent("go");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toA");
    EXPECT_EQ(takeScriptLog(), "done;");
    EXPECT_FALSE(follower()->moving);
    frames(3);
    EXPECT_EQ(walker_->x, 5.0f);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(RoadFollowingTest, ChangingTheDestinationUnderWay) {
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toC");
    frames(3);
    // +d's route from a also runs through +b: it walks on.
    walker_->fireEvent("toD");
    EXPECT_STREQ(nextName(), "+b");
    EXPECT_STREQ(follower()->destination->name, "+d");
    frames(6);
    EXPECT_FLOAT_EQ(walker_->x, 108);
    EXPECT_EQ(takeScriptLog(), "road +b;");
    EXPECT_STREQ(nextName(), "c");
    // Toward a the next hop from +b is a, not c: back to +b first.
    walker_->fireEvent("toA");
    EXPECT_STREQ(nextName(), "+b");
    frames(1);
    EXPECT_FLOAT_EQ(walker_->x, 100 - 4);  // past +b on the way back
    EXPECT_EQ(takeScriptLog(), "road +b;");
    EXPECT_STREQ(nextName(), "a");
    frames(8);
    EXPECT_EQ(takeScriptLog(), "done;");
    EXPECT_FLOAT_EQ(walker_->x, 0);
}

TEST_F(RoadFollowingTest, ScreenPositionsAreRelativeToTheCamera) {
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    placeCamera(*loaded->level->camera, 200.7f, 100.9f);
    walker_->fireEvent("toScreenOneValue");  // needs two values
    EXPECT_FALSE(follower()->moving);
    walker_->fireEvent("toScreenCentre");
    ASSERT_NE(follower()->destination, nullptr);
    EXPECT_STREQ(follower()->destination->name, "+d");
    // (-200, -100) from the camera's truncated position is a.
    walker_->fireEvent("placeC");
    walker_->fireEvent("toScreenLeft");
    ASSERT_NE(follower()->destination, nullptr);
    EXPECT_STREQ(follower()->destination->name, "a");
}

TEST_F(RoadFollowingTest, RoutesThatCannotBeWalked) {
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    // No route to the island and no waypoint "zzz": nothing changes.
    walker_->fireEvent("toIsland");
    walker_->fireEvent("toNowhere");
    EXPECT_FALSE(follower()->moving);
    EXPECT_EQ(follower()->destination, nullptr);
    frames(2);
    EXPECT_EQ(walker_->x, 0.0f);
    // Placing on an unknown name forgets the current waypoint only.
    walker_->fireEvent("placeNowhere");
    EXPECT_EQ(follower()->currentPoint, nullptr);
    EXPECT_EQ(walker_->x, 0.0f);

    // Never placed: a waypoint that is no node is walked to straight, and so
    // is a node.
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("toE");
    EXPECT_STREQ(nextName(), "e");
    frames(9);
    EXPECT_EQ(takeScriptLog(), "done;");
    EXPECT_FLOAT_EQ(walker_->y, 108);
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("toC");
    EXPECT_STREQ(nextName(), "c");

    // With no speed the follower never arrives.
    walker_->maxSpeedX = 0;
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toC");
    frames(20);
    EXPECT_EQ(walker_->x, 0.0f);
    EXPECT_TRUE(follower()->moving);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(RoadFollowingTest, PlacedWhileUnderWayItStops) {
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toC");
    frames(2);
    walker_->fireEvent("placeC");
    EXPECT_EQ(walker_->x, 200.0f);
    frames(3);
    EXPECT_FALSE(follower()->moving);
    EXPECT_EQ(walker_->x, 200.0f);
    EXPECT_EQ(takeScriptLog(), "");
    walker_->fireEvent("toA");
    EXPECT_STREQ(nextName(), "+b");
}

TEST_F(RoadFollowingTest, EndEventReplacedAndFollowerReplacedFromItsOwnEvents) {
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    walker_->fireEvent("newEnd");
    walker_->fireEvent("toA");
    EXPECT_EQ(takeScriptLog(), "other;");
    // A new MoveRoad has the record's end event again.
    walker_->fireEvent("goNoOffset");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toA");
    EXPECT_EQ(takeScriptLog(), "done;");

    // The end handler makes a new follower, both from SetMoveRoad and from
    // an arrival: the old one is freed after the step, untouched.
    walker_->fireEvent("goSwapping");
    WeakRef<Action> first(walker_->movementAction);
    walker_->fireEvent("placeA");
    walker_->fireEvent("toA");
    EXPECT_EQ(takeScriptLog(), "swap;");
    EXPECT_FALSE(first.get());
    deleteRetired();
    ASSERT_NE(follower(), nullptr);
    walker_->fireEvent("goSwapping");
    walker_->fireEvent("placeA");
    walker_->fireEvent("toC");
    frames(17);
    EXPECT_EQ(takeScriptLog(), "road +b;swap;");
    ASSERT_NE(follower(), nullptr);
    EXPECT_EQ(follower()->currentPoint, nullptr);  // the new one, never placed

    // SetMoveRoad drives only a road follower whose flag is set.
    const float x = walker_->x;
    walker_->fireEvent("fly");
    walker_->fireEvent("placeC");
    walker_->fireEvent("toC");
    EXPECT_EQ(walker_->x, x);
    walker_->fireEvent("goNoOffset");
    walker_->hasMovementAction = false;
    walker_->fireEvent("placeA");
    EXPECT_EQ(walker_->x, x);
    EXPECT_EQ(follower()->currentPoint, nullptr);
}

TEST_F(RoadFollowingTest, WithoutARoadGraphNothingHappens) {
    // A layer named "Roads" that is an item layer is no graph.
    loaded.reset();
    load(itemLayer("Roads", 100, 100, {}));
    walker_->fireEvent("goNoOffset");
    ASSERT_NE(follower(), nullptr);
    walker_->fireEvent("placeA");
    walker_->fireEvent("toC");
    walker_->fireEvent("toScreenCentre");
    frames(3);
    EXPECT_FALSE(follower()->moving);
    EXPECT_EQ(walker_->x, 0.0f);
    EXPECT_EQ(takeScriptLog(), "");
}

}  // namespace
