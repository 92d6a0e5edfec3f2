// Patrols and flights on a written level, stepped frame by frame at exactly
// 1/64 s through the object's movement slot: positions after n frames, the
// patrol's turns at gaps, bare cells and walls, its short-walk check and
// pauses, the flights' caps, arrivals and end events (with the movement flag
// cleared first), moving and deleted targets, and movement actions replaced
// from their own events.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/movement/flight_commands.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "support/collision_writer.h"
#include "support/headless_runner.h"
#include "support/render_support.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/layer_collision.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

using cmd::logGroup;

constexpr float kFrame = 1.0f / 64.0f;

CommandSpec patrol(const std::string& blocked, bool atPrecipice, bool atBareCell, bool whenRiding) {
    return cmd::make(21, {cmd::text("t"), cmd::text("%state"), cmd::text(blocked), cmd::flag(atPrecipice),
                          cmd::flag(atBareCell), cmd::flag(whenRiding)});
}
CommandSpec fly(const std::string& endEvent) { return cmd::make(41, {cmd::text("t"), cmd::text(endEvent)}); }
CommandSpec flyTo(int32_t mode, std::vector<std::string> target, bool face, const std::string& endEvent) {
    return cmd::make(22, {cmd::text("t"), cmd::num(mode), cmd::list(std::move(target)), cmd::flag(face),
                          cmd::text(endEvent)});
}
CommandSpec flyInArea(const std::string& area, int32_t axes, bool bounce, bool face) {
    return cmd::make(38, {cmd::text("t"), cmd::text(area), cmd::num(axes), cmd::flag(bounce), cmd::flag(face)});
}
// The script log since the last call.
GroupSpec startPatrol(const std::string& name, CommandSpec command) {
    return {name, 0, {cmd::addVar("%state", "x"), std::move(command)}};
}

// A 10 x 4 grid of 32-unit cells (x -160 to 160, y -64 to 64). Row 2 (y 0
// to 32) is the floor: columns 0 to 2, a gap at 3, columns 4 to 6, a bare
// cell (value 0) at 7, column 8, nothing at 9; floor cells have value 1.
// Row 1 has walls at columns 0 and 2: a pit at column 1 (x -128 to -96).
// The walker (id 0, extents 10) stands on the floor at (0, -10); a target
// (id 1) waits at (100, -40); an area (id 2, extents 50) lies around (0, -10).
class MovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        ContentWriter w;
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec walker;
        walker.typeName = "Walker";
        walker.handlers = {
            startPatrol("goPatrol", patrol("", true, true, false)),
            startPatrol("goPatrolOverBare", patrol("", true, false, false)),
            startPatrol("goBump", patrol("onBump", true, true, false)),
            startPatrol("goBumpFly", patrol("bumpFly", true, true, false)),
            startPatrol("goPatrolRiding", patrol("", false, false, true)),
            {"goFly", 0, {fly("landed")}},
            {"behave", 0, {cmd::make(9, {cmd::text("t")})}},
            {"goFlyRelaunch", 0, {fly("relaunch")}},
            {"relaunch", 0, {cmd::logText("relaunch;"), fly("landed")}},
            {"bumpFly", 0, {cmd::logText("bump;"), fly("")}},
            {"goFlyTo", 0, {flyTo(0, {"1"}, false, "arrived")}},
            {"goFlyToMissing", 0, {flyTo(0, {"9"}, false, "arrived")}},
            {"goFlyToPoint", 0, {flyTo(1, {"-100", "-40"}, true, "arrived")}},
            {"goArea0", 0, {flyInArea("2", 0, false, true)}},
            {"goArea1", 0, {flyInArea("2", 1, false, false)}},
            {"goArea2", 0, {flyInArea("2", 2, false, false)}},
            {"goAreaBounce", 0, {flyInArea("2", 0, true, false)}},
            {"goAreaMissing", 0, {flyInArea("9", 0, false, false)}},
            logGroup("onPatrolMove", "move;"),
            logGroup("onPatrolCantMove", "cant;"),
            logGroup("onPrecipice", "precipice;"),
            logGroup("onBump", "bump;"),
            logGroup("landed", "landed;"),
            logGroup("arrived", "arrived;"),
        };
        ObjectTypeSpec target;
        target.typeName = "Target";
        target.extentLeft = target.extentRight = target.extentUp = target.extentDown = 5;
        ObjectTypeSpec area;
        area.typeName = "Area";
        area.extentLeft = area.extentRight = area.extentUp = area.extentDown = 50;
        w.objects = {ContentSlot(objectTypeRecord(walker)), ContentSlot(objectTypeRecord(target)),
                     ContentSlot(objectTypeRecord(area))};

        std::vector<CollisionCell> cells =
            collisionCells(10, {"", "#.#", "###.###b#"}, {{'b', 0}}, {{'#', 1}});
        cells.resize(40);
        PlacedObjectSpec walkerAt, targetAt, areaAt;
        walkerAt.x = 0;
        walkerAt.y = -10;
        targetAt.type = 1;
        targetAt.id = 1;
        targetAt.x = 100;
        targetAt.y = -40;
        areaAt.type = 2;
        areaAt.id = 2;
        areaAt.y = -10;
        loaded = std::make_unique<LoadedLevel>(
            w, levelOf({collisionLayer("Walls", 32, 32, 10, 4, cells),
                        itemLayer("Items", 320, 128, {walkerAt, targetAt, areaAt})}));
        walker_ = static_cast<Object*>(loaded->level->findObject(0));
        target_ = static_cast<Object*>(loaded->level->findObject(1));
        area_ = static_cast<Object*>(loaded->level->findObject(2));
        ASSERT_TRUE(walker_ && target_ && area_);
        walker_->decelX = 0;
        walker_->maxSpeedX = 200;  // 3.125 units a frame
        walker_->onGround = true;
        takeScriptLog();
    }
    void TearDown() override {
        loaded.reset();
        deleteRetired();
    }

    // What the UpdateBehaviour command does each frame, then the frame's end.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.step(kFrame);
            walker_->stepMovementAction();
            deleteRetired();
        }
    }
    void face(int32_t dir) {
        walker_->dirX = dir;
        walker_->setFacing(dir);
    }
    std::string state() {
        Var* v = resolveVar("%state", walker_, walker_);
        return v ? v->value : "(none)";
    }
    void setState(const char* text) { resolveVar("%state", walker_, walker_)->setValue(text); }
    // Appends a command that records into `seen` when the group runs.
    void hookGroup(const char* group, std::function<void(Script*)> body) {
        ScriptGroupData* g = walker_->handlerSet->findGroup(group);
        ASSERT_NE(g, nullptr);
        g->appendCommand((new TestCommand("hook"))->onExecute([body](TestAction&, Script* self) { body(self); }));
    }

    TempDir dir;
    rendertest::ClockScope clock{100.0, kFrame};
    std::unique_ptr<LoadedLevel> loaded;
    Object* walker_ = nullptr;
    Object* target_ = nullptr;
    Object* area_ = nullptr;
};

TEST_F(MovementTest, PatrolWalksAndTurnsAtGapsAndBareCells) {
    struct Case {
        const char* what;
        const char* start;
        int32_t dir;
        int frames;
        float x;
        int32_t dirAfter;
    };
    // Rightward, the cell ahead becomes the bare one (column 7) in frame 19,
    // at x 56.25: snapped back to 54 (box edge on column 7), turned, and the
    // frame's step taken leftward. Over the bare cell the gap at 9 turns it
    // at 118. Leftward the gap at column 3 is ahead in frame 9 (x -25):
    // snapped to -22.
    const Case cases[] = {
        {"still walking right", "goPatrol", 1, 18, 18 * 3.125f, 1},
        {"turned at the bare cell", "goPatrol", 1, 19, 54 - 3.125f, -1},
        {"walking back", "goPatrol", 1, 21, 54 - 3 * 3.125f, -1},
        {"over the bare cell to the gap", "goPatrolOverBare", 1, 39, 118 - 3.125f, -1},
        {"turned at the gap on the left", "goPatrol", -1, 9, -22 + 3.125f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_->placeX(0);
        face(c.dir);
        walker_->fireEvent(c.start);
        ASSERT_EQ(walker_->movementAction != nullptr, true);
        EXPECT_EQ(state(), "n");
        frames(c.frames);
        EXPECT_FLOAT_EQ(walker_->x, c.x);
        EXPECT_EQ(walker_->dirX, c.dirAfter);
        EXPECT_EQ(walker_->facing, c.dirAfter);
        EXPECT_EQ(walker_->speedX, 200.0f);
    }
    // The first turn never waits: no check fired any event.
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(MovementTest, PatrolWithoutTurnFlagsWalksOffTheEdgeAndReportsThePrecipiceOnce) {
    face(-1);
    walker_->onGround = false;  // in the air when it starts: no report then
    walker_->fireEvent("goPatrolRiding");
    frames(1);
    EXPECT_EQ(takeScriptLog(), "");
    // Airborne "n": steps its current speed (none yet) and falls, no probes.
    EXPECT_FLOAT_EQ(walker_->x, 0.0f);
    EXPECT_GT(walker_->y, -10.0f);
    walker_->onGround = true;
    frames(1);
    walker_->onGround = false;
    frames(3);
    EXPECT_EQ(takeScriptLog(), "precipice;");
    // Riding an object with turnWhenRiding turns it.
    walker_->onGround = true;
    walker_->onObject = true;
    frames(1);
    EXPECT_EQ(walker_->dirX, 1);
}

TEST_F(MovementTest, PatrolBlockedEventFiresEveryBlockedFrameInsteadOfTurning) {
    face(-1);
    walker_->fireEvent("goBump");
    walker_->blockedLeft = true;
    frames(3);
    EXPECT_EQ(takeScriptLog(), "bump;bump;bump;");
    EXPECT_EQ(walker_->dirX, -1);
    EXPECT_FLOAT_EQ(walker_->x, -3 * 3.125f);  // keeps walking into the wall
    walker_->blockedLeft = false;
    frames(1);
    EXPECT_EQ(takeScriptLog(), "");
    // Without a blocked event a wall flag turns it.
    walker_->fireEvent("goPatrol");
    walker_->blockedLeft = true;
    frames(1);
    EXPECT_EQ(walker_->dirX, 1);
}

TEST_F(MovementTest, ShortWalkChecksBothWaysAndWaitsASecondAtATime) {
    // In the pit: x -112, walls 6 units either side.
    walker_->placeX(-112);
    face(1);
    walker_->fireEvent("goPatrol");
    walker_->blockedRight = true;
    frames(1);  // the first turn: no check
    EXPECT_EQ(walker_->dirX, -1);
    EXPECT_EQ(takeScriptLog(), "");
    walker_->blockedRight = false;
    walker_->blockedLeft = true;
    walker_->placeX(-112);
    frames(1);  // 3.125 walked since the turn: both ways blocked
    EXPECT_EQ(takeScriptLog(), "cant;");
    EXPECT_EQ(state(), "w");
    EXPECT_EQ(walker_->dirX, -1);
    walker_->blockedLeft = false;
    walker_->placeX(-112);
    frames(63);
    EXPECT_EQ(takeScriptLog(), "");
    EXPECT_FLOAT_EQ(walker_->x, -112.0f);  // no walking while waiting
    frames(1);  // one second later
    EXPECT_EQ(takeScriptLog(), "cant;");
    // The left wall goes: free to walk on.
    LayerCollision* grid = loaded->level->collisionLayer;
    delete grid->cells[10];
    grid->cells[10] = nullptr;
    frames(64);
    EXPECT_EQ(takeScriptLog(), "move;");
    EXPECT_EQ(state(), "n");
}

TEST_F(MovementTest, ScriptedPauseAndFrozenStates) {
    face(1);
    walker_->fireEvent("goPatrol");
    setState("s250");
    frames(1);
    EXPECT_EQ(state(), "w250");
    EXPECT_FLOAT_EQ(walker_->x, 0.0f);
    frames(15);
    EXPECT_EQ(takeScriptLog(), "");
    frames(1);  // 0.25 s: checks and walks on
    EXPECT_EQ(takeScriptLog(), "move;");
    EXPECT_EQ(state(), "n250");
    frames(2);
    EXPECT_FLOAT_EQ(walker_->x, 2 * 3.125f);

    // Any other letter holds the object still, in the air too.
    setState("z");
    walker_->onGround = false;
    const float x = walker_->x, y = walker_->y;
    frames(5);
    EXPECT_EQ(walker_->x, x);
    EXPECT_EQ(walker_->y, y);
    // A state variable removed by the script does the same.
    setState("n");
    deleteScopedVar(resolveVar("%state", walker_, walker_), walker_);
    deleteRetired();
    frames(3);
    EXPECT_EQ(walker_->x, x);
    EXPECT_EQ(walker_->y, y);
}

TEST_F(MovementTest, FlyGlidesOnADyingVelocityCappedOnlyRightAndDown) {
    struct Case {
        const char* what;
        float vx, vy;
        int frames;  // the frame it ends in
        float x, y;
    };
    // Speeds a frame of 100, 84.375, ..., 6.25 (a rate of 1000 a frame);
    // positive steps capped at 49.
    const float capped = 4 * 49 + 37.5f + 21.875f + 6.25f;
    const float free = 100 + 84.375f + 68.75f + 53.125f + 37.5f + 21.875f + 6.25f;
    const Case cases[] = {
        {"right, capped", 6400, 0, 7, capped, 0},
        {"left, not capped", -6400, 0, 7, -free, 0},
        {"up and down", 0, 6400, 7, 0, capped},
        {"at rest: ends in its first update", 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_->placeX(0);
        walker_->placeY(0);
        walker_->maxSpeedX = c.vx;
        walker_->maxSpeedY = c.vy;
        walker_->decelX = 64000;
        walker_->gravity = 64000;
        walker_->fireEvent("goFly");
        EXPECT_TRUE(walker_->hasMovementAction);
        frames(c.frames - 1);
        EXPECT_TRUE(walker_->hasMovementAction);
        EXPECT_EQ(takeScriptLog(), "");
        frames(1);
        EXPECT_FALSE(walker_->hasMovementAction);
        EXPECT_EQ(takeScriptLog(), "landed;");
        EXPECT_FLOAT_EQ(walker_->x, c.x);
        EXPECT_FLOAT_EQ(walker_->y, c.y);
        // Ended: held, unstepped.
        EXPECT_NE(walker_->movementAction, nullptr);
        frames(3);
        EXPECT_EQ(takeScriptLog(), "");
    }
}

TEST_F(MovementTest, EndEventsSeeTheFlagClearedAndANewMovementStays) {
    walker_->maxSpeedX = 0;
    bool flagInHandler = true;
    hookGroup("landed", [&](Script*) { flagInHandler = walker_->hasMovementAction; });
    walker_->fireEvent("goFly");  // speeds 0: ends at once
    frames(1);
    EXPECT_FALSE(flagInHandler);
    EXPECT_EQ(takeScriptLog(), "landed;");

    // The end handler starts a new flight: the ended one is freed after the
    // step, the new one keeps its flag and flies.
    walker_->fireEvent("goFlyRelaunch");
    WeakRef<Action> first(walker_->movementAction);
    frames(1);
    EXPECT_EQ(takeScriptLog(), "relaunch;");
    EXPECT_FALSE(first.get());
    EXPECT_TRUE(walker_->hasMovementAction);
    frames(1);
    EXPECT_EQ(takeScriptLog(), "landed;");

    // A patrol whose blocked handler replaces it mid-update stops there.
    walker_->fireEvent("goBumpFly");
    walker_->blockedLeft = true;
    frames(1);
    EXPECT_EQ(takeScriptLog(), "bump;");
    EXPECT_NE(dynamic_cast<ActionFly*>(walker_->movementAction), nullptr);
}

TEST_F(MovementTest, ANewMovementCommandDeletesThePreviousOneAtOnce) {
    walker_->maxSpeedX = 0;
    walker_->fireEvent("goPatrol");
    WeakRef<Action> patrolAction(walker_->movementAction);
    walker_->fireEvent("goFly");
    EXPECT_FALSE(patrolAction.get());
    frames(1);  // ended
    WeakRef<Action> ended(walker_->movementAction);
    ASSERT_TRUE(ended.get());
    walker_->fireEvent("goArea0");
    EXPECT_FALSE(ended.get());
    EXPECT_TRUE(walker_->hasMovementAction);

    // A reference that does not resolve changes nothing.
    WeakRef<Action> area(walker_->movementAction);
    walker_->fireEvent("goFlyToMissing");
    walker_->fireEvent("goAreaMissing");
    EXPECT_EQ(walker_->movementAction, area.get());
}

TEST_F(MovementTest, FlyToArrivesAndSnapsOnTheAxesItFlies) {
    struct Case {
        const char* what;
        float vx, vy;
        float targetY;
        int frames;  // the frame it arrives in; 0: never
        float x, y;  // where it is then (or after 20 frames)
    };
    const Case cases[] = {
        // 12 a frame: past the target in frame 9, snapped to its x.
        {"horizontal only", 768, 0, -40, 9, 100, -10},
        // The longer axis at 12 a frame, the other in proportion: both arrive together.
        {"both axes", 768, 1, -40, 9, 100, -40},
        {"vertical only", 0, 768, -40, 3, 0, -40},
        {"no speed, y already equal: ends at once, no snap", 0, 0, -10, 1, 0, -10},
        {"no speed: never", 0, 0, -40, 0, 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_->placeX(0);
        walker_->placeY(-10);
        target_->placeY(c.targetY);
        walker_->maxSpeedX = c.vx;
        walker_->maxSpeedY = c.vy;
        walker_->fireEvent("goFlyTo");
        if (c.frames == 0) {
            frames(20);
            EXPECT_TRUE(walker_->hasMovementAction);
        } else {
            frames(c.frames - 1);
            EXPECT_TRUE(walker_->hasMovementAction);
            frames(1);
            EXPECT_FALSE(walker_->hasMovementAction);
            EXPECT_EQ(takeScriptLog(), "arrived;");
        }
        EXPECT_FLOAT_EQ(walker_->x, c.x);
        EXPECT_FLOAT_EQ(walker_->y, c.y);
    }
}

TEST_F(MovementTest, FlyToFollowsAMovingTargetAndStopsWhenItIsDeleted) {
    walker_->placeY(-40);
    walker_->maxSpeedX = 640;  // 10 a frame
    walker_->fireEvent("goFlyTo");
    frames(2);
    EXPECT_FLOAT_EQ(walker_->x, 20);
    target_->placeX(-100);  // now behind it
    frames(1);
    EXPECT_FLOAT_EQ(walker_->x, 10);
    target_->dead = true;
    static_cast<LayerItem*>(loaded->level->findLayer("Items"))->update();
    ASSERT_EQ(loaded->level->findObject(1), nullptr);
    frames(3);
    EXPECT_FLOAT_EQ(walker_->x, 10);
    EXPECT_FALSE(walker_->hasMovementAction);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(MovementTest, FlyToAPointFacesItEachFrame) {
    walker_->maxSpeedX = 640;
    face(1);
    walker_->fireEvent("goFlyToPoint");
    frames(1);
    EXPECT_FLOAT_EQ(walker_->x, -10);
    EXPECT_FLOAT_EQ(walker_->y, -10);  // x only: vy is 0
    EXPECT_EQ(walker_->facing, -1);
    frames(9);
    EXPECT_EQ(takeScriptLog(), "arrived;");
    EXPECT_FLOAT_EQ(walker_->x, -100);
}

TEST_F(MovementTest, FlyInAreaTurnsAtTheAreaEdgesOnItsAxes) {
    // Area box -50 .. 50 by -60 .. 40; the flyer at (0, -10) moves 10 and 5
    // a frame.
    struct Case {
        const char* what;
        const char* start;
        std::vector<float> xs, ys;
    };
    const Case cases[] = {
        {"both axes", "goArea0", {10, 20, 30, 40, 30, 20}, {-5, 0, 5, 10, 15, 20}},
        {"vertical only", "goArea1", {0, 0, 0, 0, 0, 0}, {-5, 0, 5, 10, 15, 20}},
        {"horizontal only", "goArea2", {10, 20, 30, 40, 30, 20}, {-10, -10, -10, -10, -10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_->placeX(0);
        walker_->placeY(-10);
        walker_->maxSpeedX = 640;
        walker_->maxSpeedY = 320;
        walker_->fireEvent(c.start);
        ASSERT_TRUE(walker_->hasMovementAction);
        face(1);
        walker_->dirY = 1;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            frames(1);
            EXPECT_FLOAT_EQ(walker_->x, c.xs[i]) << "frame " << i + 1;
            EXPECT_FLOAT_EQ(walker_->y, c.ys[i]) << "frame " << i + 1;
        }
    }
    walker_->fireEvent("goAreaBounce");
    face(1);
    walker_->dirY = 1;
    walker_->placeX(0);
    walker_->placeY(-10);
    walker_->blockedRight = true;
    walker_->onGround = true;
    frames(1);
    EXPECT_EQ(walker_->dirX, -1);
    EXPECT_EQ(walker_->facing, -1);  // bounce faces whatever face says
    EXPECT_EQ(walker_->dirY, -1);
    EXPECT_FLOAT_EQ(walker_->x, -10);
    EXPECT_FLOAT_EQ(walker_->y, -15);

    // The area deleted: the flyer holds still.
    walker_->blockedRight = walker_->onGround = false;
    area_->dead = true;
    static_cast<LayerItem*>(loaded->level->findLayer("Items"))->update();
    frames(2);
    EXPECT_FLOAT_EQ(walker_->x, -10);
    EXPECT_FLOAT_EQ(walker_->y, -15);
}

TEST_F(MovementTest, FlyInAreaFacesWhenFaceIsSet) {
    walker_->placeX(40);
    walker_->maxSpeedX = 640;
    walker_->fireEvent("goArea0");
    face(1);
    frames(1);  // at the right edge: turns and faces left
    EXPECT_EQ(walker_->dirX, -1);
    EXPECT_EQ(walker_->facing, -1);
    EXPECT_FLOAT_EQ(walker_->x, 30);
}

TEST_F(MovementTest, TheLevelFrameStepsTheMovementOnlyWithUpdateBehaviour) {
    walker_->maxSpeedX = 640;
    walker_->placeY(-40);
    walker_->fireEvent("goFlyTo");
    for (int i = 0; i < 3; ++i) {
        clock.step(kFrame);
        loaded->level->update();
    }
    EXPECT_EQ(walker_->x, 0.0f);  // held, not stepped
    walker_->fireEvent("behave");
    for (int i = 0; i < 10; ++i) {
        clock.step(kFrame);
        loaded->level->update();
        deleteRetired();
    }
    EXPECT_FLOAT_EQ(walker_->x, 100);
    EXPECT_EQ(takeScriptLog(), "arrived;");
    EXPECT_FALSE(walker_->hasMovementAction);
}

}  // namespace
