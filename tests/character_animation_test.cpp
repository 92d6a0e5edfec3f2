// Character animation: the side-view and top-down state machines as tables
// of (state, frame's motion and mode) to the state entered, and characters
// in a written level whose main view follows walking, stopping, jumping,
// falling off a ledge and landing, a ladder, and a one-shot animation, in
// frames of exactly 1/64 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/animation/character_animation.h"
#include "script/app/game.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/render/object_view.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/level_fixture.h"
#include "support/world_writer.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

// The side-view machine, one row per transition of its table (and the rows
// that keep the state). flip 0 shows the object facing left, 1 right.
TEST(CharacterStates, SideViewMachineFollowsMotionAndMode) {
    struct Row {
        int32_t state, mode;
        bool ground, movedX, movedY;
        float dy;
        int32_t dirX, flip;
        int32_t expected;
    };
    const Row rows[] = {
        // Stand
        {0, 1, true, false, false, 0, -1, 0, 6},
        {0, 3, true, false, false, 0, -1, 0, 9},
        {0, 2, false, false, false, 0, -1, 0, 0},  // creeper mode has no row here
        {0, 0, true, true, false, 0, 1, 0, 1},
        {0, 0, false, false, true, -3, -1, 0, 2},
        {0, 0, false, false, true, 3, -1, 0, 3},
        {0, 0, false, false, false, 3, -1, 0, 0},  // not moved vertically
        {0, 0, true, false, false, 0, -1, 0, 0},
        // Move
        {1, 1, true, true, false, 0, -1, 0, 6},
        {1, 3, true, true, false, 0, -1, 0, 9},
        {1, 0, true, false, false, 0, -1, 0, 0},
        {1, 0, false, true, false, -2, -1, 0, 2},
        {1, 0, false, true, false, 2, -1, 0, 3},
        {1, 0, false, true, false, 0, -1, 0, 1},
        {1, 0, true, true, false, 0, -1, 0, 1},
        // JumpUp
        {2, 1, false, false, true, -1, -1, 0, 6},
        {2, 2, false, false, true, -1, -1, 0, 7},
        {2, 0, false, false, true, 1, -1, 0, 3},
        {2, 0, true, false, false, 0, -1, 0, 2},
        // JumpDown
        {3, 1, false, false, true, 1, -1, 0, 6},
        {3, 2, false, false, true, 1, -1, 0, 7},
        {3, 0, true, true, true, 1, -1, 0, 1},
        {3, 0, true, false, true, 1, -1, 0, 0},
        {3, 0, false, false, true, -1, -1, 0, 2},
        {3, 0, false, false, true, 1, -1, 0, 3},
        // LadderUp, LadderDown
        {4, 1, false, false, false, 0, -1, 0, 6},
        {4, 0, false, false, true, -1, -1, 0, 0},
        {4, 1, false, false, true, 2, -1, 0, 5},
        {4, 1, false, false, true, -2, -1, 0, 4},
        {5, 1, false, false, false, 0, -1, 0, 6},
        {5, 0, false, false, true, 1, -1, 0, 0},
        {5, 1, false, false, true, -2, -1, 0, 4},
        {5, 1, false, false, true, 2, -1, 0, 5},
        // LadderStand
        {6, 1, false, false, true, 2, -1, 0, 5},
        {6, 1, false, false, true, -2, -1, 0, 4},
        {6, 0, false, false, true, -2, -1, 0, 4},
        {6, 0, true, false, false, 0, -1, 0, 0},
        {6, 1, false, false, false, 0, -1, 0, 6},
        // Creeper, CreeperStand
        {7, 2, false, false, false, 0, -1, 0, 8},
        {7, 0, false, true, false, 0, -1, 0, 3},
        {7, 2, false, true, false, 0, -1, 0, 7},
        {8, 2, false, true, false, 0, -1, 0, 7},
        {8, 0, false, false, false, 0, -1, 0, 3},
        {8, 2, false, false, false, 0, -1, 0, 8},
        // Push: with the facing = flip 0 and dirX < 0, or flip 1 and dirX > 0.
        {9, 3, true, false, false, 0, -1, 0, 10},
        {9, 3, true, true, false, 0, 1, 0, 11},
        {9, 3, true, true, false, 0, -1, 1, 11},
        {9, 0, true, true, false, 0, -1, 0, 10},
        {9, 3, true, true, false, 0, 1, 1, 9},
        // PushStand, PullStand
        {10, 0, true, true, false, 0, -1, 0, 0},
        {10, 3, true, true, false, 0, -1, 0, 9},
        {10, 3, true, true, false, 0, 1, 0, 11},
        {10, 3, true, false, false, 0, -1, 0, 10},
        {12, 0, true, false, false, 0, -1, 0, 0},
        {12, 3, true, true, false, 0, 1, 1, 9},
        {12, 3, true, true, false, 0, -1, 1, 11},
        // Pull
        {11, 3, true, false, false, 0, -1, 0, 12},
        {11, 3, true, true, false, 0, -1, 0, 9},
        {11, 0, true, true, false, 0, 1, 0, 12},
        {11, 3, true, true, false, 0, 1, 0, 11},
        // Held: the top-down states and those set by content.
        {13, 1, true, true, true, 1, 1, 0, 13},
        {20, 0, false, false, true, 1, 1, 0, 20},
        {22, 1, true, true, true, 1, 1, 0, 22},
        {-1, 0, true, true, false, 0, 1, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("state " + std::to_string(r.state) + " mode " + std::to_string(r.mode) + " dirX " +
                     std::to_string(r.dirX) + " flip " + std::to_string(r.flip));
        Object o;
        o.view = new ObjectViewEmpty();
        o.view->flip = r.flip;
        o.specialMode = r.mode;
        o.onGround = r.ground;
        o.movedX = r.movedX;
        o.movedY = r.movedY;
        o.frameDeltaY = r.dy;
        o.dirX = r.dirX;
        EXPECT_EQ(ActionUpdateCharacter::nextState(r.state, o), r.expected);
    }
}

TEST(CharacterStates, TopDownMachineMovesAlongDiagonalsAndStandsFacingThem) {
    // The columns: (dx, dy) = (-, -), (-, 0), (-, +), (0, -), (0, 0) is the
    // stop, (+, 0), (+, +), and (+, -).
    const float dxs[] = {-2, -2, -2, 0, 0, 2, 2, 2};
    const float dys[] = {-2, 0, 2, -2, 0, 0, 2, -2};
    struct Row {
        int32_t state;
        int32_t expected[8];
    };
    const Row rows[] = {
        {0, {14, 0, 16, 0, 0, 0, 15, 13}},
        {13, {14, 16, 16, 13, 17, 13, 15, 13}},
        {14, {14, 14, 16, 13, 18, 15, 15, 13}},
        {15, {14, 16, 16, 13, 19, 15, 15, 13}},
        {16, {14, 16, 16, 13, 20, 15, 15, 13}},
        {5, {5, 5, 5, 5, 5, 5, 5, 5}},
        {17, {17, 17, 17, 17, 17, 17, 17, 17}},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE("state " + std::to_string(r.state) + " column " + std::to_string(c));
            Object o;
            o.initEightWayAnimNames();
            o.animIndex = r.state;
            o.frameDeltaX = dxs[c];
            o.frameDeltaY = dys[c];
            ActionUpdateCharacterOrtho action(nullptr);
            action.object = &o;
            EXPECT_TRUE(action.update());
            // A stop shows the stand view of the diagonal with the standing index.
            const bool stop = r.state >= 13 && r.state <= 16 && c == 4;
            EXPECT_EQ(o.animIndex, stop ? 0 : r.expected[c]);
        }
    }
}

// Characters in a level: a floor with its top at y 128 over x -320..0 and a
// lower one with its top at y 160 beyond it; a side-view hero (type 0, id 0)
// moved by ControlMove under its speeds, and a top-down walker (type 1, id 1)
// moved by the test.
class CharacterAnimationTest : public LevelFixture {
protected:
    CharacterAnimationTest() : LevelFixture(kFrame) {}
    void SetUp() override {
        LevelFixture::SetUp();
        game.startClock();

        ContentWriter w;
        w.collisions = standardCollisionRecords();
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(48, 16), imagew::frameTable(3, imagew::gridFrames(48, 16, 16, 16)))}};
        auto still = [](const std::string& name) {
            imagew::ObjectViewBase v;
            v.name = name;
            v.w = v.h = 16;
            return imagew::objectStaticView(v, 0);
        };
        auto animated = [](const std::string& name, bool loop) {  // three frames of 20 ms
            imagew::ObjectViewBase v;
            v.name = name;
            v.w = v.h = 16;
            return imagew::objectAnimatedView(v, {0, 1, 2}, 20, loop, false, 0);
        };
        ObjectTypeSpec hero;
        hero.typeName = "Hero";
        hero.extentLeft = hero.extentRight = 10;
        hero.extentUp = hero.extentDown = 20;
        hero.views = {still("Stand"), still("Move"), still("JumpUp"), still("JumpDown"), still("LadderStand"),
                      animated("Once", false)};
        hero.handlers = {{"onCreate", 0,
                          {cmd::make(80, {cmd::text("t"), cmd::text("left"), cmd::text("right")}),
                           cmd::make(1, {cmd::text("t"), cmd::num(0)}), cmd::make(2, {cmd::text("t")})}}};
        ObjectTypeSpec walker;
        walker.typeName = "Walker";
        walker.views = {still("StandDownLeft"), still("MoveDownLeft"), still("MoveUpRight")};
        walker.handlers = {{"onCreate", 0, {cmd::make(128, {cmd::text("t")})}}};
        w.objects = {ContentSlot(objectTypeRecord(hero)), ContentSlot(objectTypeRecord(walker))};
        std::vector<CollisionCell> cells = collisionCells(
            20, {"", "", "", "", "", "", "", "", "", "", "##########", "..........##########"});
        PlacedObjectSpec heroAt;
        heroAt.x = -100;
        heroAt.y = 108;
        PlacedObjectSpec walkerAt;
        walkerAt.type = 1;
        walkerAt.id = 1;
        walkerAt.x = 200;
        walkerAt.y = -100;
        LevelSpec spec;
        spec.layers = {collisionLayer("Grid", 32, 32, 20, 12, cells), itemLayer("Items", 640, 384, {heroAt, walkerAt})};
        w.levels = {{"L.mv", levelBody(spec)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level.reset(new Level());
        level->load("L.mv");
    }

    Object* object(int32_t id) const { return dynamic_cast<Object*>(level->findObject(id)); }
    static std::string viewOf(const Object& o) {
        return o.view && o.view->data && o.view->data->name ? o.view->data->name : "";
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.clock += kFrame;
            level->update();
            deleteRetired();
        }
    }
    // Runs frames until the object rests on the ground, recording each
    // change of its main view.
    std::string runUntilRest(Object& o, int limit = 200) {
        std::string seen;
        std::string last = viewOf(o);
        for (int i = 0; i < limit; ++i) {
            frames();
            const std::string now = viewOf(o);
            if (now != last) seen += now + ";";
            last = now;
            if (o.onGround && o.speedX == 0.0f && !o.movedX && !o.movedY) break;
        }
        return seen;
    }
};

TEST_F(CharacterAnimationTest, SideViewFollowsWalkingJumpingFallingAndALadder) {
    Object* o = object(0);
    ASSERT_TRUE(o);
    frames(4);
    ASSERT_TRUE(o->onGround);
    EXPECT_EQ(viewOf(*o), "Stand");
    EXPECT_EQ(o->animIndex, 0);

    // Walking to rest: Move while it moves, Stand in the first frame it does not.
    o->setHorizontalMotion(1, 300.0f);
    for (int i = 0; i < 40; ++i) {
        frames();
        SCOPED_TRACE(i);
        EXPECT_EQ(viewOf(*o), o->movedX ? "Move" : "Stand");
        EXPECT_EQ(o->animIndex, o->movedX ? 1 : 0);
    }
    EXPECT_EQ(o->speedX, 0.0f);

    // A jump in place.
    o->setVerticalMotion(-1, 400.0f);
    EXPECT_EQ(runUntilRest(*o), "JumpUp;JumpDown;Stand;");

    // Off the ledge at x 0 and onto the lower floor while still moving.
    o->setHorizontalMotion(1, 600.0f);
    EXPECT_EQ(runUntilRest(*o), "Move;JumpDown;Move;Stand;");
    EXPECT_FLOAT_EQ(o->boxBottom, 160.0f);

    // On a ladder, standing: LadderStand; off it, Stand.
    o->specialMode = 1;
    frames();
    EXPECT_EQ(viewOf(*o), "LadderStand");
    EXPECT_EQ(o->animIndex, 6);
    o->specialMode = 0;
    frames();
    EXPECT_EQ(viewOf(*o), "Stand");
}

TEST_F(CharacterAnimationTest, OneShotStateReturnsToStandWhenItsAnimationEnds) {
    Object* o = object(0);
    ASSERT_TRUE(o);
    frames(4);
    o->animNames[21] = strDup("Once");
    o->animIndex = 21;
    o->switchView("Once");
    ASSERT_EQ(viewOf(*o), "Once");
    // Three frames of 20 ms: the view reaches its last frame in the third
    // update, after the animation ran; the fourth returns to Stand.
    frames(2);
    EXPECT_EQ(o->animIndex, 21);
    EXPECT_EQ(viewOf(*o), "Once");
    frames(2);
    EXPECT_EQ(o->animIndex, 0);
    EXPECT_EQ(viewOf(*o), "Stand");
    // An entry whose name the type lacks keeps the view, the index changes.
    o->animIndex = 0;
    o->setHorizontalMotion(1, 100.0f);
    delete[] o->animNames[1];
    o->animNames[1] = strDup("Gallop");
    frames();
    EXPECT_EQ(o->animIndex, 1);
    EXPECT_EQ(viewOf(*o), "Stand");
}

TEST_F(CharacterAnimationTest, TopDownShowsTheDiagonalMovedAndItsStandView) {
    Object* o = object(1);
    ASSERT_TRUE(o);
    // A mover ahead of the animation in the update list.
    float stepX = 0.0f, stepY = 0.0f;
    struct Mover final : Action {
        Mover(Object* o, float* x, float* y) : target(o), x(x), y(y) {}
        bool update() override {
            if (Object* o = target.get()) {
                o->moveByX(*x);
                o->moveByY(*y);
            }
            return true;
        }
        WeakRef<Object> target;
        float* x;
        float* y;
    };
    o->addToUpdateList(new Mover(o, &stepX, &stepY));
    frames();
    EXPECT_EQ(viewOf(*o), "StandDownLeft");
    EXPECT_EQ(o->animIndex, 0);
    // Sideways only: still standing.
    stepX = -2.0f;
    frames(3);
    EXPECT_EQ(viewOf(*o), "StandDownLeft");
    EXPECT_EQ(o->animIndex, 0);
    stepY = 2.0f;
    frames();
    EXPECT_EQ(viewOf(*o), "MoveDownLeft");
    EXPECT_EQ(o->animIndex, 16);
    stepX = stepY = 0.0f;
    frames();
    EXPECT_EQ(viewOf(*o), "StandDownLeft");
    EXPECT_EQ(o->animIndex, 0);
    stepX = 2.0f;
    stepY = -2.0f;
    frames();
    EXPECT_EQ(viewOf(*o), "MoveUpRight");
    EXPECT_EQ(o->animIndex, 13);
    // The type has no "StandUpRight": the view stays, the index stands.
    stepX = stepY = 0.0f;
    frames();
    EXPECT_EQ(viewOf(*o), "MoveUpRight");
    EXPECT_EQ(o->animIndex, 0);
}

}  // namespace
