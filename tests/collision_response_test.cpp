// World collision response: objects in a written level, moved at the head of
// their update list and kept out of the collision grid by UpdateCollideWorld
// in frames of exactly 1/64 s. Floors, the six slopes, one-way cells from
// below and from above, walls met at one corner, the snap from a slope onto
// the floor below, boxes buried in blocks and diagonal corners; the contact
// flags and the world-contact events (once per new contact) under the event
// modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/collision/collide_world.h"
#include "script/app/game.h"
#include "services/core/lifetime.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/level_fixture.h"
#include "support/object_mover.h"
#include "support/world_writer.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

struct Extents4 {
    int32_t left = 10, right = 10, up = 10, down = 10;
};

// A 10 x 8 grid of 32-unit cells centred on the origin (columns start at
// x = 32c - 160, rows at y = 32r - 128) and one object of type "Faller"
// (id 0) whose "onCreate" starts UpdateCollideWorld in the given event mode
// and whose world-contact events write their letter into the script log.
class CollisionResponseTest : public LevelFixture {
protected:
    CollisionResponseTest() : LevelFixture(kFrame) {}

    // Loads the level; the object is placed at (x, y) and moved by step (or
    // by its speeds and gravity) each frame before the collision response.
    Object* load(const std::vector<std::string>& rows, int32_t mode, int32_t x, int32_t y,
                 std::function<void(Object&)> step = {}, Extents4 e = {}, bool withGrid = true) {
        ContentWriter w;
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec faller;
        faller.typeName = "Faller";
        faller.extentLeft = e.left;
        faller.extentRight = e.right;
        faller.extentUp = e.up;
        faller.extentDown = e.down;
        faller.handlers = {{"onCreate", 0, {cmd::make(1, {cmd::text("t"), cmd::num(mode)})}}};
        const std::map<std::string, std::string> letters = {
            {"onCollisionWorld", "W;"},  {"onCollisionWorldH", "H;"}, {"onCollisionWorldV", "V;"},
            {"onCollisionWorldL", "L;"}, {"onCollisionWorldR", "R;"}, {"onCollisionWorldU", "U;"},
            {"onCollisionWorldD", "D;"}, {"onCollisionGround", "G;"}};
        for (const auto& [event, letter] : letters) faller.handlers.push_back({event, 0, {cmd::logText(letter)}});
        faller.handlers.push_back({"joinNone", 0, {cmd::make(1, {cmd::text("n"), cmd::num(3)})}});
        w.objects = {ContentSlot(objectTypeRecord(faller))};
        // 'g' is a block of value 5; slopes carry 10 + their type.
        std::vector<CollisionCell> cells =
            collisionCells(10, rows, {{'g', 0}},
                           {{'g', 5}, {'1', 11}, {'2', 12}, {'3', 13}, {'4', 14}, {'5', 15}, {'6', 16}});
        cells.resize(80);
        PlacedObjectSpec placed;
        placed.x = x;
        placed.y = y;
        LevelSpec layout;
        layout.layers = {itemLayer("Items", 320, 256, {placed})};
        if (withGrid) layout.layers.insert(layout.layers.begin(), collisionLayer("Grid", 32, 32, 10, 8, cells));
        w.levels = {{"L.mv", levelBody(layout)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level.reset(new Level());
        level->load("L.mv");
        Object* o = static_cast<Object*>(level->findObject(0));
        if (o) o->addToUpdateList(new Mover(o, std::move(step)));
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            level->update();
            deleteRetired();
        }
    }
};

std::vector<std::string> withRow(std::vector<std::string> rows, size_t row, const std::string& cells) {
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row] = cells;
    return rows;
}

TEST_F(CollisionResponseTest, FallsOntoAFloorLandsOnceAndStaysUntilItJumps) {
    Object* o = load(withRow({}, 6, "gggggggggg"), 3, 0, 0);
    ASSERT_TRUE(o);
    frames(60);
    // The floor's top is y 64: the box bottom rests on it.
    EXPECT_FLOAT_EQ(o->boxBottom, 64.0f);
    EXPECT_FLOAT_EQ(o->y, 54.0f);
    EXPECT_EQ(o->speedY, 0.0f);
    EXPECT_TRUE(o->onGround);
    EXPECT_TRUE(o->onWorldGround);
    EXPECT_FALSE(o->onSlope);
    EXPECT_FALSE(o->blockedLeft || o->blockedRight || o->blockedUp);
    EXPECT_EQ(o->groundValue, 5);
    EXPECT_TRUE(o->worldCollision);
    EXPECT_EQ(scriptLog(), "D;");

    // A jump leaves the ground and lands again: a new contact, a new event.
    o->setVerticalMotion(-1, 300);
    frames(2);
    EXPECT_FALSE(o->onGround);
    EXPECT_LT(o->boxBottom, 64.0f);
    frames(60);
    EXPECT_FLOAT_EQ(o->boxBottom, 64.0f);
    EXPECT_TRUE(o->onGround);
    EXPECT_EQ(scriptLog(), "D;D;");
}

TEST_F(CollisionResponseTest, LandsOnEachSlopeOnItsSurfaceAtTheBoxCentre) {
    // A slope cell in column 5 of row 6 (x 0 to 32, y 64 to 96) over a floor;
    // the box centre is 16 units into the column.
    const float surface[7] = {0, 88, 88, 72, 72, 80, 80};
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        const std::string slope(1, static_cast<char>('0' + type));
        Object* o = load(withRow(withRow({}, 6, "....." + slope), 7, "##########"), 3, 16, 20);
        ASSERT_TRUE(o);
        frames(50);
        EXPECT_NEAR(o->boxBottom, surface[type], 1e-3f);
        EXPECT_TRUE(o->onGround);
        EXPECT_TRUE(o->onWorldGround);
        EXPECT_TRUE(o->onSlope);
        EXPECT_EQ(o->groundValue, 10 + type);
        EXPECT_EQ(o->speedY, 0.0f);
        const float rested = o->y;
        frames(5);
        EXPECT_EQ(o->y, rested);
        EXPECT_EQ(scriptLog(), "D;");
        level.reset();
        session.reset();
        std::remove("Log.txt");
    }
}

TEST_F(CollisionResponseTest, OneWayCellsArePassedFromBelowAndLandedOnFromAbove) {
    // One-way cells in row 4 (y 0 to 32) under the box; a floor in row 7.
    Object* o = load(withRow(withRow({}, 4, "....=="), 7, "##########"), 3, 0, 86);
    ASSERT_TRUE(o);
    o->setVerticalMotion(-1, 900);
    float highest = o->boxBottom;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        highest = std::min(highest, o->boxBottom);
    }
    // It rose through the row and came down on its top.
    EXPECT_LT(highest, 0.0f);
    EXPECT_FLOAT_EQ(o->boxBottom, 0.0f);
    EXPECT_TRUE(o->onGround);
    EXPECT_FALSE(o->blockedUp);
    EXPECT_EQ(scriptLog(), "D;");
}

TEST_F(CollisionResponseTest, OneWayLandingNeedsThePreviousBottomWithinATenthOfTheTop) {
    struct Case {
        float startInto;
        bool lands;
    };
    for (const Case& c : {Case{0.05f, true}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.startInto);
        Object* o = load(withRow({}, 4, "....=="), 0, 0, 0, [](Object& m) { m.moveByY(3); });
        ASSERT_TRUE(o);
        o->y = -10 + c.startInto;
        o->setExtents(10, 10, 10, 10);
        frames(1);
        if (c.lands) {
            EXPECT_FLOAT_EQ(o->boxBottom, 0.0f);
            EXPECT_TRUE(o->onGround);
        } else {
            EXPECT_FLOAT_EQ(o->boxBottom, c.startInto + 3);
            EXPECT_FALSE(o->onGround);
        }
        level.reset();
        session.reset();
    }
}

TEST_F(CollisionResponseTest, ACornerIntoABlockIsAWallFromTheSideAndAFloorFromAbove) {
    // A block in column 7 of row 6 (x 64 to 96, y 64 to 96); no gravity.
    struct Case {
        const char* what;
        int32_t x, y;
        float dx, dy;
        int32_t mode;
        float x1, bottom1;
        bool blockedRight, onGround;
        const char* log;
    };
    const Case cases[] = {
        {"walks into its side", 52, 60, 5, 0, 3, 54, 70, true, false, "R;"},
        {"comes down on its top", 70, 52, 0, 4, 3, 70, 64, false, true, "D;"},
        {"side, landings-only mode", 52, 60, 5, 0, 4, 54, 70, true, false, ""},
        {"top, landings-only mode", 70, 52, 0, 4, 4, 70, 64, false, true, "G;"},
        {"side, one event for all", 52, 60, 5, 0, 1, 54, 70, true, false, "W;"},
        {"top, horizontal or vertical", 70, 52, 0, 4, 2, 70, 64, false, true, "V;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float dx = c.dx, dy = c.dy;
        Object* o = load(withRow(withRow({}, 6, ".......#"), 7, "##########"), c.mode, c.x, c.y,
                         [dx, dy](Object& m) {
                             m.moveByX(dx);
                             m.moveByY(dy);
                         });
        ASSERT_TRUE(o);
        o->speedX = 100;
        frames(1);
        EXPECT_FLOAT_EQ(o->x, c.x1);
        EXPECT_FLOAT_EQ(o->boxBottom, c.bottom1);
        EXPECT_EQ(o->blockedRight, c.blockedRight);
        EXPECT_EQ(o->onGround, c.onGround);
        EXPECT_EQ(o->speedX, c.blockedRight ? 0.0f : 100.0f);
        EXPECT_EQ(scriptLog(), c.log);
        level.reset();
        session.reset();
        std::remove("Log.txt");
    }
}

TEST_F(CollisionResponseTest, WalkingDownASlopeSnapsOntoTheFloorBelowWithoutANewLanding) {
    // A slope falling to the right (type 6) in column 5 of row 6 over a
    // floor in row 7 (top y 96); a box 40 tall walking right at 5 a frame.
    Extents4 tall;
    tall.up = 30;
    Object* o = load(withRow(withRow({}, 6, ".....6"), 7, "##########"), 3, 10, 64, {}, tall);
    ASSERT_TRUE(o);
    frames(2);
    ASSERT_TRUE(o->onSlope);
    o->decelX = 0;
    o->setHorizontalMotion(1, 320);
    frames(3);
    // On the slope, the box bottom follows its surface: y 64 + u.
    ASSERT_TRUE(o->onSlope);
    EXPECT_NEAR(o->boxBottom, 64 + o->x, 1e-3f);
    frames(4);
    EXPECT_GT(o->x, 32.0f);
    EXPECT_FALSE(o->onSlope);
    EXPECT_TRUE(o->onGround);
    EXPECT_FLOAT_EQ(o->boxBottom, 96.0f);
    frames(4);
    EXPECT_FLOAT_EQ(o->boxBottom, 96.0f);
    EXPECT_FALSE(o->blockedLeft || o->blockedRight);
    EXPECT_EQ(scriptLog(), "D;");
}

TEST_F(CollisionResponseTest, LeavingASlopeEndsOnTheGroundItMeetsWithoutSinking) {
    // Slopes over a floor in row 7 (top y 96); 'g' blocks (value 5) in row 6
    // have their top at y 64. A box 20 wide and 40 tall is set on the slope,
    // then walks at 5 a frame: up onto a block of the slope's own row, or
    // down onto the floor or a slope one row lower. Every frame it moves on,
    // and its bottom only ever goes the slope's way.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int32_t x, dir;
        bool climbs;
        float bottom;
        int32_t value;
    };
    const std::string floor = "##########";
    Extents4 tall;
    tall.up = 30;
    const Case cases[] = {
        {"up right onto a block", withRow(withRow({}, 6, ".....5gggg"), 7, floor), 10, 1, true, 64, 5},
        {"up left onto a block", withRow(withRow({}, 6, "gggg6"), 7, floor), -10, -1, true, 64, 5},
        {"up a two-cell slope right", withRow(withRow({}, 6, "....13gggg"), 7, floor), -20, 1, true, 64, 5},
        {"up a two-cell slope left", withRow(withRow({}, 6, "ggg42"), 7, floor), -10, -1, true, 64, 5},
        {"down left onto the floor", withRow(withRow({}, 6, ".....5"), 7, floor), 20, -1, false, 96, 0},
        {"down right onto a lower slope", withRow(withRow(withRow({}, 5, ".....6"), 6, "......6"), 7, floor), 10,
         1, false, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = load(c.rows, 3, c.x, 0, {}, tall);
        ASSERT_TRUE(o);
        frames(60);
        ASSERT_TRUE(o->onSlope);
        o->decelX = 0;
        o->setHorizontalMotion(c.dir, 320);
        for (int i = 1; i <= 16; ++i) {
            const float bottom = o->boxBottom;
            frames(1);
            const bool movedOn = o->x == static_cast<float>(c.x + c.dir * 5 * i);
            const bool slopeWay = c.climbs ? o->boxBottom <= bottom : o->boxBottom >= bottom;
            EXPECT_TRUE(movedOn && slopeWay) << "frame " << i << ": x " << o->x << ", bottom " << bottom << " to "
                                             << o->boxBottom;
            if (!movedOn || !slopeWay) break;
        }
        EXPECT_FLOAT_EQ(o->boxBottom, c.bottom);
        EXPECT_FALSE(o->onSlope);
        EXPECT_TRUE(o->onGround);
        EXPECT_TRUE(o->onWorldGround);
        EXPECT_EQ(o->groundValue, c.value);
        EXPECT_FALSE(o->blockedLeft || o->blockedRight);
        EXPECT_EQ(scriptLog(), "D;");
        level.reset();
        session.reset();
        std::remove("Log.txt");
    }
}

TEST_F(CollisionResponseTest, BuriedBoxesStayAndADiagonalCornerPairIsAWallOnTheLeft) {
    // Four corners in blocks: left where it is.
    Object* o = load(withRow(withRow({}, 4, "....##"), 5, "....##"), 3, 0, 48, [](Object& m) { m.moveByY(1); });
    ASSERT_TRUE(o);
    frames(1);
    EXPECT_FLOAT_EQ(o->y, 49.0f);
    EXPECT_FALSE(o->blockedLeft || o->blockedRight || o->blockedUp || o->onGround);
    EXPECT_EQ(scriptLog(), "");
    level.reset();
    session.reset();

    // Top-left and bottom-right corners only: a wall on the left.
    o = load(withRow(withRow({}, 5, "....#"), 6, ".....#"), 3, 0, 68, [](Object&) {});
    ASSERT_TRUE(o);
    frames(1);
    EXPECT_FLOAT_EQ(o->x, 10.0f);
    EXPECT_FLOAT_EQ(o->boxLeft, 0.0f);
    EXPECT_TRUE(o->blockedLeft);
    EXPECT_FALSE(o->onGround);
    EXPECT_EQ(scriptLog(), "L;");
}

TEST_F(CollisionResponseTest, HitsACeilingWhileRisingAndFallsBack) {
    // A ceiling in row 3 (y -32 to 0) over a floor in row 7.
    Object* o = load(withRow(withRow({}, 3, "##########"), 7, "##########"), 3, 0, 86);
    ASSERT_TRUE(o);
    o->setVerticalMotion(-1, 900);
    bool bumped = false;
    for (int i = 0; i < 40 && !bumped; ++i) {
        frames(1);
        bumped = o->blockedUp;
    }
    ASSERT_TRUE(bumped);
    EXPECT_FLOAT_EQ(o->boxTop, 0.0f);
    EXPECT_EQ(o->speedY, 0.0f);
    frames(80);
    EXPECT_FLOAT_EQ(o->boxBottom, 96.0f);
    EXPECT_EQ(scriptLog(), "U;D;");
}

TEST_F(CollisionResponseTest, NothingWithoutAGridOrWithWorldCollisionOff) {
    Object* o = load({}, 3, 0, 0, {}, {}, false);
    ASSERT_TRUE(o);
    o->onObject = true;
    frames(10);
    EXPECT_TRUE(o->worldCollision);
    EXPECT_GT(o->y, 0.0f);
    // Not even the ground flag is rebuilt.
    EXPECT_FALSE(o->onGround);
    level.reset();
    session.reset();

    o = load(withRow({}, 6, "gggggggggg"), 3, 0, 0);
    ASSERT_TRUE(o);
    frames(1);
    o->worldCollision = false;
    frames(60);
    EXPECT_GT(o->boxBottom, 64.0f);
    EXPECT_EQ(scriptLog(), "");
}

TEST_F(CollisionResponseTest, EventNamesByMode) {
    using A = ActionUpdateCollideWorld;
    struct Row {
        int32_t mode;
        const char* names[4];
    };
    const Row rows[] = {
        {0, {nullptr, nullptr, nullptr, nullptr}},
        {1, {"onCollisionWorld", "onCollisionWorld", "onCollisionWorld", "onCollisionWorld"}},
        {2, {"onCollisionWorldH", "onCollisionWorldH", "onCollisionWorldV", "onCollisionWorldV"}},
        {3, {"onCollisionWorldL", "onCollisionWorldR", "onCollisionWorldU", "onCollisionWorldD"}},
        {4, {nullptr, nullptr, nullptr, "onCollisionGround"}},
        {5, {nullptr, nullptr, nullptr, nullptr}},
        {-1, {nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < 4; ++c) {
            const char* got = A::eventName(r.mode, static_cast<A::Contact>(c));
            EXPECT_EQ(got ? std::string(got) : "", r.names[c] ? std::string(r.names[c]) : "") << r.mode << " " << c;
        }
    }
}

TEST_F(CollisionResponseTest, AReferenceToNothingDoesNotJoin) {
    Object* o = load({}, 3, 0, 0, [](Object&) {});
    ASSERT_TRUE(o);
    frames(1);
    const int32_t joined = o->updateList.count;
    o->worldCollision = false;
    o->fireEvent("joinNone");
    EXPECT_EQ(o->updateList.count, joined);
    EXPECT_FALSE(o->worldCollision);
}

}  // namespace
