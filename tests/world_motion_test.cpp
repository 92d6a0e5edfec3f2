// Object motion: the decelerating steppers and the gravity step as tables of
// numbers (caps, stops, the turn at the top of a jump, no division by zero
// without gravity), and the probes against a written grid and solid objects
// of the collide groups, which leave the object exactly where it was.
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
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/item.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// The position is set first because setExtents builds the box from the current x and y. One extent
// serves the four sides, so place(o, 100, 50, 10) gives a box from 90 to 110 by 40 to 60.
void place(Object& o, float x, float y, int32_t extent) {
    o.x = x;
    o.y = y;
    o.setExtents(extent, extent, extent, extent);
}

// Runs the steppers without a level, where a step is capped at 49 units. They take the frame time
// through gGame, so it has to point at a live Game while a test runs and is cleared before the
// member dies.
class MotionStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        game.frameDelta = 0.02f;
    }
    void TearDown() override { gGame = nullptr; }
    Game game;
};

TEST_F(MotionStepTest, DeceleratingStepsOnBothAxes) {
    struct Case {
        const char* what;
        float speed, decel, maxSpeed;
        int32_t dir;
        float step, speedAfter;
    };
    // The speed drops first and the step uses the result: 300 - 1000 * 0.02 = 280, and 280 * 0.02
    // = 5.6. At 5000 the step would be 4980 * 0.02 = 99.6, which the cap cuts to 49; the loss of
    // 20 then shrinks by 49 / 99.6 to about 9.84. A max speed of 0 sets no limit, as 5000 survives
    // it, while a negative one zeroes the speed once the step is made.
    const Case cases[] = {
        {"decelerated before it is applied", 300, 1000, 0, 1, 5.6f, 280},
        {"leftward", 300, 1000, 0, -1, 5.6f, 280},
        {"runs out within the frame", 10, 1000, 0, 1, 0, 0},
        {"capped, no deceleration", 5000, 0, 0, 1, 49, 5000},
        {"capped, deceleration scaled by cap / s", 5000, 1000, 0, -1, 49, 5000.0f - 20.0f * 49.0f / 99.6f},
        {"negative max speed stops after one step", 300, 1000, -1, 1, 5.6f, 0},
        {"at rest", 0, 1000, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Object o;
        place(o, 100, 50, 10);
        o.speedX = c.speed;
        o.decelX = c.decel;
        o.maxSpeedX = c.maxSpeed;
        o.dirX = c.dir;
        // The returned step is unsigned: leftward motion also yields +5.6, and the direction shows
        // in x and in the box.
        EXPECT_FLOAT_EQ(o.stepHorizontal(), c.step) << c.what;
        EXPECT_FLOAT_EQ(o.speedX, c.speedAfter) << c.what;
        EXPECT_FLOAT_EQ(o.x, 100 + c.dir * c.step) << c.what;
        EXPECT_FLOAT_EQ(o.boxLeft, 90 + c.dir * c.step) << c.what;
        EXPECT_EQ(o.movedX, c.step != 0) << c.what;
        EXPECT_EQ(o.y, 50.0f);

        // The vertical twin decelerates by gravity.
        Object v;
        place(v, 100, 50, 10);
        v.speedY = c.speed;
        v.gravity = c.decel;
        v.maxSpeedY = c.maxSpeed;
        v.dirY = c.dir;
        v.stepVertical();
        EXPECT_FLOAT_EQ(v.speedY, c.speedAfter) << c.what;
        EXPECT_FLOAT_EQ(v.y, 50 + c.dir * c.step) << c.what;
        EXPECT_FLOAT_EQ(v.frameDeltaY, c.dir * c.step) << c.what;
        EXPECT_EQ(v.x, 100.0f);
    }
}

TEST_F(MotionStepTest, StepsCarryAttachedChildren) {
    Object o;
    place(o, 0, 0, 10);
    Item child;
    ASSERT_TRUE(child.attachTo(&o, 5, 0, 0));
    // The test itself sets neither deceleration nor gravity, yet the results pin both: (300 - 20)
    // * 0.02 = 5.6 needs 1000, and (900 - 54) * 0.02 = 16.92 needs 2700.
    o.setHorizontalMotion(1, 300);
    o.stepHorizontal();
    o.setVerticalMotion(-1, 900);
    o.stepGravity();
    EXPECT_FLOAT_EQ(child.x, 5 + 5.6f);
    EXPECT_FLOAT_EQ(child.y, -16.92f);
    EXPECT_FLOAT_EQ(o.frameDeltaX, 5.6f);
}

TEST_F(MotionStepTest, GravityStep) {
    struct Case {
        const char* what;
        bool onGround;
        int32_t dir;
        float speed, gravity;
        float step, speedAfter;
        int32_t dirAfter;
    };
    // Rising faster than the cap: the time T to the cap solves the frame's rise.
    const double T = (std::sqrt(3000.0 * 3000.0 + 4.0 * 2700.0 * 49.0) - 3000.0) / (2.0 * 2700.0);
    // T is the positive root of 2700 T * T + 3000 T = 49, about 0.0161 s and so shorter than the
    // frame. The rise comes to about 47.6 units and the speed left to about 2956.5.
    const float capRise = static_cast<float>(T * (3000.0 - 2700.0 * T));
    const float capSpeed = static_cast<float>(3000.0 - 2700.0 * T);
    // Falling adds gravity before the step: 2700 * 0.02 = 54, and 54 * 0.02 = 1.08. From 3000 the
    // step would be 3054 * 0.02 = 61.08, so it is cut to 49 and the gain shrinks by 49 / 61.08. A
    // rise at 30 cannot pay the 54, so it covers its last 30 * 0.02 = 0.6 and stops; the turn
    // downward waits for a frame that starts at speed 0. The ground holds an object whose
    // direction is down, but not one that jumps.
    const Case cases[] = {
        {"standing and falling: nothing", true, 1, 120, 2700, 0, 120, 1},
        {"a jump from the ground rises", true, -1, 900, 2700, -16.92f, 846, -1},
        {"falls from rest", false, 1, 0, 2700, 1.08f, 54, 1},
        {"falling step capped, speed grows", false, 1, 3000, 2700, 49, 3000 + 54 * 49 / 61.08f, 1},
        {"rising faster than the cap", false, -1, 3000, 2700, -capRise, capSpeed, -1},
        {"rises the rest of the way", false, -1, 30, 2700, -0.6f, 0, -1},
        {"at the top: turns down without moving", false, -1, 0, 2700, 0, 0, 1},
        {"no gravity, rising faster than the cap", false, -1, 3000, 0, -49, 3000, -1},
        {"no gravity, floating", false, 1, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Object o;
        place(o, 0, 100, 10);
        o.onGround = c.onGround;
        o.setVerticalMotion(c.dir, c.speed);
        o.gravity = c.gravity;
        const float step = o.stepGravity();
        EXPECT_NEAR(step, c.step, 1e-3f) << c.what;
        EXPECT_NEAR(o.speedY, c.speedAfter, 1e-2f) << c.what;
        EXPECT_EQ(o.dirY, c.dirAfter) << c.what;
        EXPECT_EQ(o.y, 100 + step) << c.what;
        EXPECT_EQ(o.boxBottom, 110 + step) << c.what;
        // Without gravity the formula for T would divide by 2 * 0, which an infinite or NaN speed
        // would reveal.
        EXPECT_TRUE(std::isfinite(o.speedY)) << c.what;
    }

    // A jump keeps rising until its speed runs out, turns in the next frame
    // and falls from the one after.
    Object o;
    place(o, 0, 0, 10);
    o.setVerticalMotion(-1, 100);
    // 100 - 54 = 46 gives 0.92. The next 54 exceeds the 46 left, so the object rises 46 * 0.02 =
    // 0.92 once more and stops. The third frame turns it, then speeds of 54 and 108 give 1.08 and
    // 2.16.
    const float expected[] = {-0.92f, -0.92f, 0, 1.08f, 2.16f};
    const int32_t dirs[] = {-1, -1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(o.stepGravity(), expected[i], 1e-4f) << "frame " << i;
        EXPECT_EQ(o.dirY, dirs[i]) << "frame " << i;
    }
}

// Probes in a level: a 10 x 8 grid of 32-unit cells (half sizes 160 and
// 128). Row 5 (y 32 to 64) is a floor with a gap at columns 4 and 5 and a
// one-way cell at column 6; column 0 is a wall in rows 3 and 4; a slope
// stands at column 8 of row 4. The walker (type 0, extents 10) stands on the
// floor at x -80; solid blocks are of type 1 in group "Solids", which both
// types collide with.
class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.frameDelta = 0.02f;

        ContentWriter w;
        w.groups = {"Solids", "Others"};
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec walker;
        walker.typeName = "Walker";
        walker.group = 1;
        walker.collideGroups = {0};
        ObjectTypeSpec block;
        block.typeName = "Block";
        block.group = 0;
        block.collideGroups = {1, 0};
        w.objects = {ContentSlot(objectTypeRecord(walker)), ContentSlot(objectTypeRecord(block))};
        // The strings are rows from the top with one character per column, and short rows leave
        // their remaining cells empty. Row 5 starts at y 5 * 32 - 128 = 32.
        std::vector<CollisionCell> cells = collisionCells(10, {"", "", "", "#", "#.......5", "####..=###"});
        cells.resize(80);
        LevelSpec spec;
        PlacedObjectSpec walkerAt, blockAt;
        walkerAt.id = 0;
        walkerAt.x = -80;
        // With an extent of 10 the lower edge is at 32, exactly the top of the floor, so touching
        // without overlap is the walker's resting state.
        walkerAt.y = 22;
        blockAt.type = 1;
        blockAt.id = 1;
        blockAt.x = 40;
        blockAt.y = 22;
        spec.layers = {collisionLayer("Walls", 32, 32, 10, 8, cells), itemLayer("Items", 320, 256, {walkerAt, blockAt})};
        w.levels = {{"L.mv", levelBody(spec)}};
        LevelSpec open;
        open.layers = {itemLayer("Items", 320, 256, {walkerAt, blockAt})};
        w.levels.push_back({"Open.mv", levelBody(open)});
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level.reset(new Level());
        level->load("L.mv");
        walker_ = static_cast<Object*>(level->findObject(0));
        block_ = static_cast<Object*>(level->findObject(1));
        // Makes the block solid for the probes; with 0 they pass through it.
        block_->collisionType = 3;
    }
    void TearDown() override {
        // The level's objects use records of the session's content, so the level and whatever it
        // retired have to go before the session.
        level.reset();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Level> level;
    Object* walker_ = nullptr;
    Object* block_ = nullptr;
};

TEST_F(ProbeTest, BlockedByAnyCellAtACornerOfTheMovedBox) {
    ASSERT_TRUE(walker_ && block_);
    struct Case {
        const char* what;
        float dx, dy;
        bool blocked;
    };
    // The walker's box starts at -90 to -70 by 12 to 32. Moved 40 left, its edge is at -130,
    // inside column 0, which ends at -128; moved 35 it is at -125 and clear. At dx 64 the box
    // spans -26 to -6, within column 4. At dx 128 and dy 42 its top of 54 lies inside the one-way
    // cell, which still counts as blocking.
    const Case cases[] = {
        {"standing on the floor", 0, 0, false},
        {"half a unit into the floor", 0, 0.5f, true},
        {"into the wall", -40, 0, true},
        {"beside the wall", -35, 0, false},
        {"over the gap", 64, 0, false},
        {"down into the gap", 64, 20, false},
        {"into the one-way cell from above", 128, 0.5f, true},
        {"into the one-way cell from below", 128, 42, true},
        {"into the slope", 192, 0, true},
        {"left of the grid, below the wall", -90, 40, true},
        {"far outside the grid", 5000, -5000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(walker_->probeBlocked(c.dx, c.dy), c.blocked) << c.what;
}

TEST_F(ProbeTest, BlockedBySolidLiveObjectsOfTheCollideGroupsOnly) {
    ASSERT_TRUE(walker_ && block_);
    // The block's box is 30 to 50: at x 25 the walker overlaps it, at 20 it
    // only touches its edge.
    const float into = 25 - walker_->x, touching = 20 - walker_->x;
    EXPECT_TRUE(walker_->probeBlocked(into, 0));
    EXPECT_FALSE(walker_->probeBlocked(touching, 0));
    EXPECT_FALSE(walker_->probeBlocked(into, -21));  // above it
    block_->collisionType = 0;
    EXPECT_FALSE(walker_->probeBlocked(into, 0));
    block_->collisionType = 3;
    block_->active = false;
    EXPECT_FALSE(walker_->probeBlocked(into, 0));
    block_->active = true;
    block_->dead = true;
    EXPECT_FALSE(walker_->probeBlocked(into, 0));
    block_->dead = false;
    // A solid member of its own collide group is not blocked by itself; a
    // solid walker would block the block (group "Others" is in its list).
    EXPECT_FALSE(block_->probeBlocked(0, 0));
    walker_->collisionType = 3;
    EXPECT_TRUE(block_->probeBlocked(walker_->x - block_->x + 5, 0));
    // The walker's type collides with "Solids" only.
    EXPECT_FALSE(walker_->probeBlocked(0, 0));
}

TEST_F(ProbeTest, GapUnderTheProbedColumn) {
    ASSERT_TRUE(walker_);
    struct Case {
        const char* what;
        float dx;
        int32_t probe;
        bool gap;
    };
    // Probes -1, 0 and 1 pick the left edge, the centre and the right edge; 2 looks beyond the
    // edge that dirX makes the leading one. At dx 40 the first three lie at -50, -40 and -30, and
    // only -30 is past the end of the floor at -32. A column off the grid counts as a gap.
    const Case cases[] = {
        {"on the floor, left edge", 0, -1, false},
        {"on the floor, right edge", 0, 1, false},
        {"right edge over the gap", 40, 1, true},
        {"left edge still on the floor", 40, -1, false},
        {"centre still on the floor", 40, 0, false},
        {"wholly over the gap", 64, -1, true},
        {"over the one-way cell", 128, 0, false},
        {"ahead of the leading edge", 48, 2, true},
        {"off the grid", -200, -1, true},
    };
    walker_->dirX = 1;
    for (const Case& c : cases) EXPECT_EQ(walker_->probeGap(c.dx, c.probe), c.gap) << c.what;
}

TEST_F(ProbeTest, ProbesLeaveTheObjectExactlyAsItWas) {
    ASSERT_TRUE(walker_);
    Item child;
    ASSERT_TRUE(child.attachTo(walker_, 3, 0, 0));
    // A box moved in small steps need not equal x - extent to the last bit.
    walker_->beginFrame();
    for (int i = 0; i < 7; ++i) {
        walker_->moveByX(0.1f);
        walker_->moveByY(0.3f);
    }
    const float x = walker_->x, y = walker_->y;
    const float box[4] = {walker_->boxLeft, walker_->boxRight, walker_->boxTop, walker_->boxBottom};
    const float deltaX = walker_->frameDeltaX, prevLeft = walker_->prevBoxLeft;
    const float childX = child.x;
    walker_->probeBlocked(17.3f, -4.1f);
    walker_->probeBlocked(-40, 0);
    walker_->probeGap(40.7f, 1);
    walker_->probeGap(-3, 2);
    // Equality is exact on purpose: EXPECT_FLOAT_EQ would accept an error in the last bits, which
    // is just what moving the object there and back could leave.
    EXPECT_EQ(walker_->x, x);
    EXPECT_EQ(walker_->y, y);
    EXPECT_EQ(walker_->boxLeft, box[0]);
    EXPECT_EQ(walker_->boxRight, box[1]);
    EXPECT_EQ(walker_->boxTop, box[2]);
    EXPECT_EQ(walker_->boxBottom, box[3]);
    EXPECT_EQ(walker_->frameDeltaX, deltaX);
    EXPECT_EQ(walker_->prevBoxLeft, prevLeft);
    EXPECT_EQ(child.x, childX);
    child.detach();
}

TEST_F(ProbeTest, StepsAreCappedByTheLevelsMaxStep) {
    ASSERT_TRUE(walker_);
    // Takes the place of the 49 that applies without a level. Both steps would exceed it: 5000 *
    // 0.02 = 100, and 5054 * 0.02 = 101.08 with gravity added.
    level->maxStep = 20;
    walker_->setHorizontalMotion(1, 5000);
    walker_->decelX = 0;
    EXPECT_EQ(walker_->stepHorizontal(), 20.0f);
    walker_->onGround = false;
    walker_->setVerticalMotion(1, 5000);
    EXPECT_EQ(walker_->stepGravity(), 20.0f);
}

TEST_F(ProbeTest, WithoutACollisionGridOnlyObjectsBlockAndThereIsNoGap) {
    // Deleted first, because reset(new Level()) alone would build the second level while the first
    // still exists. The level owns walker_ and block_, so both dangle from here on and the objects
    // are looked up again.
    level.reset();
    level.reset(new Level());
    level->load("Open.mv");
    ASSERT_EQ(level->collisionLayer, nullptr);
    auto* walker = static_cast<Object*>(level->findObject(0));
    auto* block = static_cast<Object*>(level->findObject(1));
    block->collisionType = 3;
    EXPECT_FALSE(walker->probeBlocked(0, 50));
    EXPECT_TRUE(walker->probeBlocked(25 - walker->x, 0));
    // The same column is a gap in L.mv. Having no grid at all answers no, unlike a column outside
    // an existing grid.
    EXPECT_FALSE(walker->probeGap(64, 1));
}

TEST(ProbeWithoutLevel, NothingBlocksAndThereIsNoGap) {
    ASSERT_EQ(gLevel, nullptr);
    Object o;
    place(o, 0, 0, 10);
    EXPECT_FALSE(o.probeBlocked(5, 5));
    EXPECT_FALSE(o.probeGap(5, 1));
    EXPECT_EQ(o.x, 0.0f);
}

}  // namespace
