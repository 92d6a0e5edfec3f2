// Player control of a hero in a written level, in frames of exactly 1/64 s
// under keys pressed on the headless keyboard: walking with acceleration,
// the three jump styles, ladders (grabbed from the air and from above,
// climbed, left at the top, jumped off, lost), creepers, the fired input
// event, looking around with the camera, and the special movement mode that
// pauses walking, jumping and input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/input_devices.h"
#include "platform/keycodes.h"
#include "script/app/game.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/devices/input.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/devices_writer.h"
#include "support/headless_runner.h"
#include "support/level_fixture.h"
#include "support/world_writer.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;
// One frame of a 200 units/s climb or traverse after its deceleration.
constexpr float kClimbStep = (200.0f - 2700.0f / 64.0f) / 64.0f;
constexpr float kTraverseStep = (200.0f - 1000.0f / 64.0f) / 64.0f;

enum Group : int32_t { kLadders = 1, kCreepers = 2, kSolids = 3 };

struct Tuning {
    int32_t jumpMode = 0;
    float jumpFactor = 0.5f;
    int32_t popOffSpeed = 0;
};

OperandSpec real(float value) {
    OperandSpec o;
    o.real = value;
    return o;
}

// The hero's controls in update-list order: walking (with gravity), the
// world collision, jumping, ladders (top margin 20, step down 8), creepers
// (hang offset 16), the fire event (and one on an undefined binding) and
// looking around (distance 100, enabled by "%look").
std::vector<CommandSpec> heroControls(const Tuning& t) {
    using namespace cmd;
    return {
        make(80, {text("t"), text("left"), text("right")}),
        make(1, {text("t"), num(0)}),
        make(79, {text("t"), text("jump"), num(t.jumpMode), real(t.jumpFactor)}),
        make(81, {text("t"), num(kLadders), num(20), num(t.popOffSpeed), num(8), text("up"), text("down"), text("jl"),
                  text("jr")}),
        make(82, {text("t"), num(kCreepers), num(16), text("left"), text("right"), text("drop")}),
        make(77, {text("t"), text("fire"), text("onFire")}),
        make(77, {text("t"), text("undefined"), text("onFire")}),
        addVar("%look", "1"),
        make(111, {text("t"), text("%look"), num(100), text("hold"), text("left"), text("right"), text("up"),
                   text("down")}),
        // Neither joins: no object, no enable variable.
        make(80, {text("n"), text("left"), text("right")}),
        make(111, {text("t"), text("%missing"), num(100), text("hold"), text("left"), text("right"), text("up"),
                   text("down")}),
    };
}
constexpr int kJoinedControls = 8;

// The ladder (id 1), the creeper bar (id 2).
const PlacedObjectSpec kLadder = placed(1, 1, 16, 32);
const PlacedObjectSpec kBar = placed(2, 2, 0, 20);

// A 20 x 12 grid of 32-unit cells centred on the origin (column c starts at
// x = 32c - 320, row r at y = 32r - 192): a floor with its top at y 128 and
// an upper floor with its top at y -64, open over x -96..0 and one-way over
// the ladder's column (x 0..32). The ladder (id 1, x 0..32, y -80..128)
// rises from the floor through the one-way cell; the creeper bar (id 2,
// type 2) is at y 16..24 over x -64..64; blocks (type 3) are 32 x 32.
const std::vector<std::string> kRows = {"", "", "", "", "#######...=#########", "", "", "", "", "",
                                        "####################"};

class PlayerControlTest : public LevelFixture {
protected:
    PlayerControlTest() : LevelFixture(kFrame) {}
    void SetUp() override {
        LevelFixture::SetUp();
        platform::installInputDevices(&devices);
        game.clock = 100.0;
    }
    void TearDown() override {
        LevelFixture::TearDown();
        delete gInput;
        gInput = nullptr;
        platform::installInputDevices(nullptr);
    }

    // The hero (id 0, 20 x 40 with its origin at the box centre) at (x, y),
    // controllable, walking at up to 300 and jumping at 400.
    Object* load(int32_t x, int32_t y, const Tuning& t = {}, const std::vector<PlacedObjectSpec>& others = {kLadder}) {
        ContentWriter w;
        w.groups = {"Heroes", "Ladders", "Creepers", "Solids"};
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec hero;
        hero.typeName = "Hero";
        hero.extentLeft = hero.extentRight = 10;
        hero.extentUp = hero.extentDown = 20;
        hero.collideGroups = {kSolids};
        hero.handlers = {{"onCreate", 0, heroControls(t)},
                         {"onFire", 0, {cmd::logText("fire;")}},
                         {"onDoubleJump", 0, {cmd::logText("dj;")}},
                         {"onLookAroundBegin", 0, {cmd::logText("lb;")}},
                         {"onLookAroundEnd", 0, {cmd::logText("le;")}}};
        ObjectTypeSpec ladder;
        ladder.typeName = "Ladder";
        ladder.group = kLadders;
        ladder.extentLeft = ladder.extentRight = 16;
        ladder.extentUp = 112;
        ladder.extentDown = 96;
        ladder.handlers = {{"onLadderHero", 0, {cmd::logText("on;")}}, {"onLadderOffHero", 0, {cmd::logText("off;")}}};
        ObjectTypeSpec creeper;
        creeper.typeName = "Bar";
        creeper.group = kCreepers;
        creeper.extentLeft = creeper.extentRight = 64;
        creeper.extentUp = creeper.extentDown = 4;
        creeper.handlers = {{"onCreeperHero", 0, {cmd::logText("hang;")}},
                            {"onCreeperOffHero", 0, {cmd::logText("let;")}}};
        ObjectTypeSpec block;
        block.typeName = "Block";
        block.group = kSolids;
        block.extentLeft = block.extentRight = block.extentUp = block.extentDown = 16;
        w.objects = {ContentSlot(objectTypeRecord(hero)), ContentSlot(objectTypeRecord(ladder)),
                     ContentSlot(objectTypeRecord(creeper)), ContentSlot(objectTypeRecord(block))};
        std::vector<CollisionCell> cells = collisionCells(20, kRows);
        cells.resize(240);
        std::vector<PlacedObjectSpec> objects = {placed(0, 0, x, y)};
        objects.insert(objects.end(), others.begin(), others.end());
        LevelSpec spec;
        spec.layers = {collisionLayer("Grid", 32, 32, 20, 12, cells), itemLayer("Items", 640, 384, objects)};
        w.levels = {{"L.mv", levelBody(spec)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();

        gInput = new Input();
        gInput->createDevices();
        writeFileBytes("bindings.bin", inputBindingBlock({{"left", {{0, 0}}},
                                                          {"right", {{0, 1}}},
                                                          {"up", {{0, 2}}},
                                                          {"down", {{0, 3}}},
                                                          {"jump", {{0, 4}}},
                                                          {"drop", {{0, 5}}},
                                                          {"jl", {{0, 6}}},
                                                          {"jr", {{0, 7}}},
                                                          {"hold", {{0, 8}}},
                                                          {"fire", {{0, 9}}}}));
        FileStream stream(u"bindings.bin", u"rb");
        gInput->loadBindings(stream);

        level.reset(new Level());
        level->load("L.mv");
        Object* o = object(0);
        if (o) {
            o->controllable = true;
            o->setMaxSpeeds(300.0f, 400.0f);
        }
        return o;
    }
    // A fresh start in the same folder.
    void reload() {
        level.reset();
        deleteRetired();
        session.reset();
        delete gInput;
        gInput = nullptr;
        std::remove("Log.txt");
    }
    Object* object(int32_t id) const { return dynamic_cast<Object*>(level->findObject(id)); }

    // One game update each: the clock, the input snapshot, the level.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.clock += kFrame;
            gInput->update();
            level->update();
            deleteRetired();
        }
    }
    void key(uint8_t code, bool down) { devices.setKey(code, down); }
    // Down for one frame, then up.
    void tap(uint8_t code) {
        key(code, true);
        frames();
        key(code, false);
    }

    platform::HeadlessInput devices;
};

TEST_F(PlayerControlTest, WalkingAcceleratesFromFortyUpToTheMaxSpeedAndStopsWhenReleased) {
    Object* o = load(-200, 108);
    ASSERT_TRUE(o);
    frames(4);  // lands; at rest the walk restarts at 40
    ASSERT_TRUE(o->onGround);
    EXPECT_EQ(o->updateList.count, kJoinedControls);

    // Each frame the walk gains 900/64 and the step decelerates by 1000/64.
    key(platform::kKeyRight, true);
    float walk = 40.0f;
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        const float x = o->x;
        frames();
        walk = walk < 300.0f ? walk + 900.0f * kFrame : 300.0f;
        EXPECT_FLOAT_EQ(o->speedX, walk - 1000.0f * kFrame);
        EXPECT_NEAR(o->x - x, (walk - 1000.0f * kFrame) * kFrame, 1e-4f);
        EXPECT_EQ(o->facing, 1);
        EXPECT_EQ(o->dirX, 1);
    }
    // The walk passed 300 by less than one frame's gain, then was clamped.
    EXPECT_FLOAT_EQ(walk, 300.0f);

    // Both keys: no direction, the object decelerates.
    key(platform::kKeyLeft, true);
    frames();
    EXPECT_FLOAT_EQ(o->speedX, 300.0f - 2 * 1000.0f * kFrame);
    key(platform::kKeyLeft, false);
    key(platform::kKeyRight, false);
    frames(30);
    EXPECT_EQ(o->speedX, 0.0f);
    const float rested = o->x;
    frames(2);
    EXPECT_EQ(o->x, rested);

    // From rest again: 40 + one frame's gain, now to the left.
    key(platform::kKeyLeft, true);
    frames();
    EXPECT_FLOAT_EQ(o->speedX, 40.0f + 900.0f * kFrame - 1000.0f * kFrame);
    EXPECT_EQ(o->facing, -1);
    EXPECT_EQ(o->dirX, -1);
    EXPECT_LT(o->x, rested);
    EXPECT_TRUE(o->onGround);
}

TEST_F(PlayerControlTest, SpecialModeAndControlPauseWalkingJumpingAndInput) {
    Object* o = load(-200, 108);
    ASSERT_TRUE(o);
    frames(4);
    tap(platform::kKeyRightControl);
    EXPECT_EQ(scriptLog(), "fire;");  // once per press, never by the undefined binding
    frames(3);
    EXPECT_EQ(scriptLog(), "fire;");

    // A push (mode 3): keys do nothing, nothing steps.
    o->specialMode = 3;
    const float x = o->x;
    key(platform::kKeyRight, true);
    key(platform::kKeySpace, true);
    key(platform::kKeyRightControl, true);
    frames(5);
    EXPECT_EQ(o->x, x);
    EXPECT_EQ(o->speedY, 0.0f);
    EXPECT_EQ(o->dirY, 1);
    EXPECT_EQ(scriptLog(), "fire;");
    key(platform::kKeyRight, false);
    key(platform::kKeySpace, false);
    key(platform::kKeyRightControl, false);

    // No gravity either while the mode is set in the air.
    o->placeY(0.0f);
    frames(10);
    EXPECT_EQ(o->y, 0.0f);

    // Uncontrollable: keys are ignored but gravity applies.
    o->specialMode = 0;
    o->controllable = false;
    key(platform::kKeyRight, true);
    frames(60);
    EXPECT_TRUE(o->onGround);
    EXPECT_FLOAT_EQ(o->boxBottom, 128.0f);
    EXPECT_EQ(o->x, x);
}

TEST_F(PlayerControlTest, SimpleJumpStartsOnlyFromTheGround) {
    Object* o = load(-200, 108);
    ASSERT_TRUE(o);
    frames(4);
    tap(platform::kKeySpace);
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedY, 400.0f);
    frames(3);
    ASSERT_FALSE(o->onGround);
    // A press in the air leaves the rise to gravity.
    const float speed = o->speedY;
    tap(platform::kKeySpace);
    EXPECT_FLOAT_EQ(o->speedY, speed - 2700.0f * kFrame);
    frames(60);
    EXPECT_TRUE(o->onGround);
    EXPECT_FLOAT_EQ(o->boxBottom, 128.0f);
}

TEST_F(PlayerControlTest, DoubleJumpGivesOneAirJumpPerGroundJumpAndNoneAfterAnEdge) {
    Tuning t;
    t.jumpMode = 2;
    Object* o = load(-200, 108, t);
    ASSERT_TRUE(o);
    frames(4);
    tap(platform::kKeySpace);
    EXPECT_EQ(o->speedY, 400.0f);
    frames(4);
    tap(platform::kKeySpace);
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedY, 200.0f);  // factor 0.5 of the jump speed
    EXPECT_EQ(scriptLog(), "dj;");
    frames(2);
    const float speed = o->speedY;
    tap(platform::kKeySpace);
    EXPECT_FLOAT_EQ(o->speedY, speed - 2700.0f * kFrame);
    EXPECT_EQ(scriptLog(), "dj;");
    frames(60);
    ASSERT_TRUE(o->onGround);

    // Walking off the upper floor's edge: no air jump.
    reload();
    o = load(-120, -84, t);
    ASSERT_TRUE(o);
    frames(4);
    ASSERT_TRUE(o->onGround);
    key(platform::kKeyRight, true);
    for (int i = 0; i < 60 && o->onGround; ++i) frames();
    key(platform::kKeyRight, false);
    ASSERT_FALSE(o->onGround);
    tap(platform::kKeySpace);
    EXPECT_EQ(o->dirY, 1);
    EXPECT_EQ(scriptLog(), "");
}

TEST_F(PlayerControlTest, HeldBoostAddsOnceAfterATenthOfASecond) {
    Tuning t;
    t.jumpMode = 1;
    for (bool holdLong : {false, true}) {
        SCOPED_TRACE(holdLong);
        Object* o = load(-200, 108, t);
        ASSERT_TRUE(o);
        frames(4);
        key(platform::kKeySpace, true);
        frames();
        EXPECT_EQ(o->speedY, 400.0f);
        // Frames 2 to 7 after the press are within 0.1 s; the 8th is past it.
        int boosts = 0;
        for (int n = 2; n <= 20; ++n) {
            if (n == 4 && !holdLong) key(platform::kKeySpace, false);
            const float speed = o->speedY;
            const int32_t dir = o->dirY;
            frames();
            if (dir != -1 || speed - 2700.0f * kFrame <= 0.0f) continue;  // past the top
            const float fallen = speed - 2700.0f * kFrame;
            if (o->speedY != fallen) {
                ++boosts;
                EXPECT_EQ(n, 8);
                EXPECT_FLOAT_EQ(o->speedY, fallen + 0.5f * 400.0f);
            }
        }
        EXPECT_EQ(boosts, holdLong ? 1 : 0);
        key(platform::kKeySpace, false);
        reload();
    }
}

TEST_F(PlayerControlTest, LadderIsGrabbedFromTheAirClimbedLeftAtTheTopAndEnteredFromAbove) {
    Object* o = load(16, 108);
    ASSERT_TRUE(o);
    Object* ladder = object(1);
    ASSERT_TRUE(ladder);
    frames(4);
    ASSERT_TRUE(o->onGround);
    // Up on the ground at the ladder's foot does nothing.
    key(platform::kKeyUp, true);
    frames(3);
    key(platform::kKeyUp, false);
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_FLOAT_EQ(o->boxBottom, 128.0f);

    // A jump: in the first frame in the air the feet are far below the
    // ladder's top, so it grabs with entry -1.
    tap(platform::kKeySpace);
    frames();
    EXPECT_EQ(o->specialMode, 1);
    EXPECT_EQ(o->speedY, 0.0f);
    EXPECT_FALSE(o->onGround);
    EXPECT_EQ(scriptLog(), "on;");
    EXPECT_EQ(gCamera->lookY, 0.0f);  // the first grab
    EXPECT_FALSE(gCamera->verticalFollow);
    const float hanging = o->y;
    frames(5);
    EXPECT_EQ(o->y, hanging);  // no gravity on the ladder

    // Climbing up until the two no longer overlap (no pop-off speed).
    key(platform::kKeyUp, true);
    frames();
    EXPECT_FLOAT_EQ(o->y, hanging - kClimbStep);
    EXPECT_EQ(gCamera->lookY, -100.0f);
    for (int i = 0; i < 200 && o->specialMode == 1; ++i) frames();
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_LE(o->boxBottom, ladder->boxTop);
    EXPECT_EQ(scriptLog(), "on;off;");
    EXPECT_EQ(gCamera->lookY, 0.0f);
    EXPECT_TRUE(gCamera->verticalFollow);
    key(platform::kKeyUp, false);

    // It lands on the one-way cell at the ladder's top; down steps onto the
    // ladder (8 + 1 units) with the offset of the previous air grab.
    frames(40);
    ASSERT_TRUE(o->onGround);
    ASSERT_FLOAT_EQ(o->boxBottom, -64.0f);
    key(platform::kKeyDown, true);
    frames();
    EXPECT_EQ(o->specialMode, 1);
    EXPECT_FLOAT_EQ(o->boxBottom, -55.0f);
    EXPECT_EQ(o->prevBoxBottom, o->boxBottom);
    EXPECT_EQ(gCamera->lookY, 150.0f);
    EXPECT_EQ(scriptLog(), "on;off;on;");
    frames();
    EXPECT_FLOAT_EQ(o->boxBottom, -55.0f + kClimbStep);  // through the one-way cell
    EXPECT_EQ(gCamera->lookY, 100.0f);
    EXPECT_EQ(o->specialMode, 1);
}

TEST_F(PlayerControlTest, LadderPopsOffAtTheTopAndIsJumpedOffToTheSide) {
    Tuning t;
    t.popOffSpeed = 300;
    Object* o = load(16, 108, t);
    ASSERT_TRUE(o);
    Object* ladder = object(1);
    frames(4);
    tap(platform::kKeySpace);
    frames();
    ASSERT_EQ(o->specialMode, 1);
    key(platform::kKeyUp, true);
    for (int i = 0; i < 200 && o->specialMode == 1; ++i) frames();
    key(platform::kKeyUp, false);
    // Within the top margin (20) of the ladder's top: launched upward.
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_LT(o->boxBottom - ladder->boxTop, 20.0f);
    EXPECT_GE(o->boxBottom - ladder->boxTop, 20.0f - kClimbStep);
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedY, 300.0f);
    EXPECT_EQ(scriptLog(), "on;off;");

    frames(40);
    ASSERT_TRUE(o->onGround);
    key(platform::kKeyDown, true);
    frames();
    key(platform::kKeyDown, false);
    ASSERT_EQ(o->specialMode, 1);
    // Half of each width and one unit to the left, launched at the pop-off speed.
    tap(platform::kKeyLeftShift);
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_FLOAT_EQ(o->x, 16.0f - (16.0f + 10.0f + 1.0f));
    EXPECT_EQ(o->dirX, -1);
    EXPECT_EQ(o->speedX, 300.0f);
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedY, 300.0f);
    EXPECT_EQ(scriptLog(), "on;off;on;off;");
}

TEST_F(PlayerControlTest, LadderModeEndedElsewhereIsLeftAndADeletedLadderIsLetGo) {
    Object* o = load(16, 108);
    ASSERT_TRUE(o);
    frames(4);
    tap(platform::kKeySpace);
    frames();
    ASSERT_EQ(o->specialMode, 1);
    // Another command ends the ladder mode: the next update leaves properly;
    // still in the air beside the ladder, the one after grabs it again.
    o->specialMode = 0;
    frames();
    EXPECT_EQ(scriptLog(), "on;off;");
    EXPECT_TRUE(gCamera->verticalFollow);
    frames();
    EXPECT_EQ(o->specialMode, 1);
    EXPECT_EQ(scriptLog(), "on;off;on;");

    // The ladder is deleted while held: the climber lets go of it (its
    // handlers are gone with it) and falls.
    object(1)->dead = true;
    frames(2);
    EXPECT_EQ(object(1), nullptr);
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_EQ(gCamera->lookY, 0.0f);
    EXPECT_TRUE(gCamera->verticalFollow);
    EXPECT_EQ(scriptLog(), "on;off;on;");
    frames(60);
    EXPECT_TRUE(o->onGround);
}

TEST_F(PlayerControlTest, SolidObjectsRefuseTheStepDownAndStopTheClimbBelowThem) {
    // On the upper floor beside the ladder's column; a solid block that the
    // climber would touch once centred on the ladder.
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid);
        Object* o = load(40, -84, {}, {kLadder, placed(3, 3, 0, -115)});
        ASSERT_TRUE(o);
        object(3)->collisionType = solid ? 3 : 0;
        frames(4);
        ASSERT_TRUE(o->onGround);
        key(platform::kKeyDown, true);
        frames();
        key(platform::kKeyDown, false);
        EXPECT_EQ(o->specialMode, solid ? 0 : 1);
        EXPECT_EQ(o->x, solid ? 40.0f : 16.0f);
        reload();
    }

    // Climbing up under a solid above the ladder's top stops with the top one
    // unit below the ladder's.
    Object* o = load(16, 108, {}, {kLadder, placed(3, 3, 16, -90)});
    ASSERT_TRUE(o);
    object(3)->collisionType = 3;
    frames(4);
    tap(platform::kKeySpace);
    frames();
    ASSERT_EQ(o->specialMode, 1);
    key(platform::kKeyUp, true);
    frames(120);
    EXPECT_EQ(o->specialMode, 1);
    EXPECT_FLOAT_EQ(o->boxTop, object(1)->boxTop + 1.0f);
    EXPECT_FALSE(o->movedY);
}

TEST_F(PlayerControlTest, CreeperIsHungFromTraversedAndDropped) {
    Object* o = load(0, 40, {}, {kBar});
    ASSERT_TRUE(o);
    Object* bar = object(2);
    ASSERT_TRUE(bar);
    frames();
    // Grabbed at once: hanging 16 below the bar's position, no gravity.
    EXPECT_EQ(o->specialMode, 2);
    EXPECT_FLOAT_EQ(o->y, 36.0f);
    EXPECT_EQ(o->speedY, 0.0f);
    EXPECT_EQ(gCamera->lookY, 200.0f);
    EXPECT_FALSE(gCamera->verticalFollow);
    EXPECT_EQ(scriptLog(), "hang;");
    frames(5);
    EXPECT_FLOAT_EQ(o->y, 36.0f);

    // Along the bar to its end, then falling.
    key(platform::kKeyRight, true);
    frames();
    EXPECT_FLOAT_EQ(o->x, kTraverseStep);
    EXPECT_EQ(o->facing, 1);
    for (int i = 0; i < 100 && o->specialMode == 2; ++i) frames();
    key(platform::kKeyRight, false);
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_GE(o->boxLeft, bar->boxRight);
    EXPECT_FLOAT_EQ(o->y, 36.0f);
    EXPECT_EQ(scriptLog(), "hang;");  // off the end no creeper is held to hear of it
    EXPECT_EQ(gCamera->lookY, 0.0f);
    EXPECT_TRUE(gCamera->verticalFollow);
    frames(60);
    EXPECT_TRUE(o->onGround);

    // Back under the bar: grabbed again; drop puts the top one unit below it.
    o->placeX(0.0f);
    o->placeY(40.0f);
    frames();
    ASSERT_EQ(o->specialMode, 2);
    tap(platform::kKeyEscape);
    EXPECT_EQ(o->specialMode, 0);
    EXPECT_FLOAT_EQ(o->boxTop, bar->boxBottom + 1.0f);
    EXPECT_EQ(scriptLog(), "hang;hang;let;");
    frames(60);
    EXPECT_TRUE(o->onGround);
    EXPECT_EQ(scriptLog(), "hang;hang;let;");
}

TEST_F(PlayerControlTest, LookAroundPansTheCameraInStepsWhileTheHoldKeyIsDown) {
    Object* o = load(16, 108);
    ASSERT_TRUE(o);
    frames(4);
    // Without a camera target no look starts.
    key(platform::kKeyLeftControl, true);
    frames();
    EXPECT_TRUE(o->controllable);
    key(platform::kKeyLeftControl, false);
    frames();

    gCamera->target = o;
    key(platform::kKeyLeftControl, true);
    frames();
    EXPECT_FALSE(o->controllable);
    EXPECT_EQ(gCamera->target.get(), nullptr);
    EXPECT_EQ(gCamera->mode, Camera::kPan);
    // Goals carry the camera's look offsets.
    const float lookX = gCamera->lookX;
    EXPECT_EQ(gCamera->goalX, 16.0f + lookX);
    EXPECT_EQ(gCamera->goalY, 108.0f + gCamera->lookY);
    EXPECT_EQ(scriptLog(), "lb;");
    // One step of 100 per press, at most one step each way; the arrows do
    // not walk the hero meanwhile.
    const float x = o->x;
    const float goals[] = {116.0f, 116.0f, 16.0f, -84.0f};
    const uint8_t keys[] = {platform::kKeyRight, platform::kKeyRight, platform::kKeyLeft, platform::kKeyLeft};
    for (int i = 0; i < 4; ++i) {
        tap(keys[i]);
        frames();
        EXPECT_EQ(gCamera->goalX, goals[i] + lookX) << i;
    }
    tap(platform::kKeyUp);
    EXPECT_EQ(gCamera->goalY, 8.0f + gCamera->lookY);
    EXPECT_EQ(o->x, x);
    key(platform::kKeyLeftControl, false);
    frames();
    EXPECT_TRUE(o->controllable);
    EXPECT_EQ(gCamera->target.get(), o);
    EXPECT_EQ(gCamera->mode, Camera::kPlatform);
    EXPECT_EQ(scriptLog(), "lb;le;");

    // A new look starts on the hero; the steps are kept (x at -1).
    key(platform::kKeyLeftControl, true);
    frames();
    const float lookX2 = gCamera->lookX;
    EXPECT_EQ(gCamera->goalX, 16.0f + lookX2);
    tap(platform::kKeyRight);
    EXPECT_EQ(gCamera->goalX, 16.0f + lookX2);
    // Disabled during the look: it ends, control stays off.
    resolveVar("%look", o, o)->setValue("0");
    frames();
    EXPECT_EQ(gCamera->target.get(), o);
    EXPECT_EQ(gCamera->mode, Camera::kPlatform);
    EXPECT_FALSE(o->controllable);
    EXPECT_EQ(scriptLog(), "lb;le;lb;le;");
    key(platform::kKeyLeftControl, false);
    frames(2);
    EXPECT_FALSE(o->controllable);
    EXPECT_EQ(scriptLog(), "lb;le;lb;le;");
}

}  // namespace
