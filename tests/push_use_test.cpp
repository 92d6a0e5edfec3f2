// Pushing, pulling and using on a written level, stepped at exactly 1/64 s
// through the level's update with the keyboard driven by hand: grabbing
// (ground, facing, level and reach), pushing under the acceleration cap,
// walls, chained objects, stoppers, precipices while pulling, tipping over
// an edge, the pushed object deleted mid-push, presses consumed between the
// controls, and items picked up and used with the "Got"/"Used" confirmations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/push/push_controls.h"
#include "platform/headless/headless_input.h"
#include "platform/keycodes.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "services/devices/input.h"
#include "support/collision_writer.h"
#include "support/devices_writer.h"
#include "support/headless_runner.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/level.h"
#include "world/object.h"

namespace {

using cmd::logGroup;

constexpr float kFrame = 1.0f / 64.0f;

// Groups of the level.
enum : int32_t { kCrates = 0, kChain = 1, kStoppers = 2, kLevers = 3, kKeys = 4, kDoors = 5 };
// Placed objects.
enum : int32_t { kPusherId = 0, kCrateId = 1, kChainId = 2, kStopperId = 3, kLeverId = 4, kKeyId = 5, kDoorId = 6,
                 kOtherKeyId = 7 };

OperandSpec real(float v) {
    OperandSpec o;
    o.real = v;
    return o;
}
GroupSpec named(const std::string& name) { return {"onInit", 0, {cmd::addVar("%name", name)}}; }

// A 16 x 4 grid of 32-unit cells (x -256 to 256, y -64 to 64): walls in row
// 1 (y -32 to 0) at columns 0 and 15 (x 224 to 256); the floor in row 2 with
// a gap at columns 4 and 5 (x -128 to -64).
//
// The pusher (extents 10) runs ControlPush (push group kCrates, chain kChain,
// stop kStoppers, factor 0.5), ControlUseObject (levers, on the grab binding,
// handler "pull") and ControlUseItem (keys into %inv, doors by %key, on the
// use binding), in that order. Crates have extents 16.
class PushUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::installInputDevices(&devices);
        ContentWriter w;
        w.collisions = standardCollisionRecords();
        w.groups = {"Crates", "Chain", "Stoppers", "Levers", "Keys", "Doors"};
        w.inputBindings = inputBindingBlock({{"grab", {{0, 4}}}, {"left", {{0, 0}}}, {"right", {{0, 1}}},
                                             {"use", {{0, 6}}}});
        ObjectTypeSpec pusher;
        pusher.typeName = "Pusher";
        pusher.handlers = {
            {"onInit", 0, {cmd::addVar("%name", "pusher"), cmd::addVar("%inv", "")}},
            {"goControls",
             0,
             {cmd::make(83, {cmd::text("t"), cmd::num(kCrates), cmd::num(kChain), cmd::num(kStoppers), real(0.5f),
                             cmd::text("grab"), cmd::text("left"), cmd::text("right")}),
              cmd::make(89, {cmd::text("t"), cmd::num(kLevers), cmd::text("grab"), cmd::text("pull")}),
              cmd::make(90, {cmd::text("t"), cmd::num(kKeys), cmd::num(kDoors), cmd::text("%inv"), cmd::text("%key"),
                             cmd::text("use")})}},
            // Scripted pushes of the crate (a Do task) to x -20 and to x 100.
            {"pushTo-20", 0, {cmd::make(108, {cmd::text("t"), cmd::num(4), cmd::list({"-20", "1"})})}},
            {"pushTo100", 0, {cmd::make(108, {cmd::text("t"), cmd::num(4), cmd::list({"100", "1"})})}},
            {"pushChainedTo100", 0, {cmd::make(108, {cmd::text("t"), cmd::num(4), cmd::list({"100", "2"})})}},
        };
        ObjectTypeSpec crate;
        crate.typeName = "Crate";
        crate.group = kCrates;
        crate.extentLeft = crate.extentRight = crate.extentUp = crate.extentDown = 16;
        crate.handlers = {
            named("crate"),
            {"onPushBeginPusher", 0, {cmd::logText("pushBegin:"), cmd::logValue("%name"), cmd::logValue("@name"),
                                      cmd::logText(";")}},
            logGroup("onPushEndPusher", "pushEnd;"),
            logGroup("onPushDownPusher", "pushDown;"),
            logGroup("onMovingBegin", "movingBegin;"),
            logGroup("onMovingEnd", "movingEnd;"),
            {"onPushPrecipice", 0, {cmd::logText("precipice:"), cmd::logValue("%name"), cmd::logValue("@name"),
                                    cmd::logText(";")}},
        };
        ObjectTypeSpec chained = crate;
        chained.typeName = "Chained";
        chained.group = kChain;
        chained.handlers = {named("chained"), logGroup("onPushing", "pushing;"), logGroup("onSquash", "squash;")};
        ObjectTypeSpec stopper;
        stopper.typeName = "Stopper";
        stopper.group = kStoppers;
        ObjectTypeSpec lever;
        lever.typeName = "Lever";
        lever.group = kLevers;
        lever.handlers = {named("lever"), {"pull", 0, {cmd::logText("pull:"), cmd::logValue("%name"),
                                                        cmd::logValue("@name"), cmd::logText(";")}}};
        // Keys hand themselves over when their %give says "Got".
        ObjectTypeSpec key;
        key.typeName = "Key";
        key.group = kKeys;
        key.handlers = {
            {"onInit", 0, {cmd::addVar("%key", "red"), cmd::addVar("%give", "Got")}},
            {"onGetItem", 0, {cmd::logText("getItem;"), cmd::setVar({"vs"}, 0, {"%give"})}},
            {"onUseItem", 0, {cmd::logText("useItem:"), cmd::logValue("@name"), cmd::logText(";")}},
        };
        // Doors open for a matching key when their %answer says "Used".
        ObjectTypeSpec door;
        door.typeName = "Door";
        door.group = kDoors;
        door.handlers = {
            {"onInit", 0, {cmd::addVar("%key", "red"), cmd::addVar("%answer", "Used")}},
            {"onUse", 0, {cmd::logText("use;"), cmd::setVar({"vs"}, 0, {"%answer"})}},
        };
        w.objects = {ContentSlot(objectTypeRecord(pusher)), ContentSlot(objectTypeRecord(crate)),
                     ContentSlot(objectTypeRecord(chained)), ContentSlot(objectTypeRecord(stopper)),
                     ContentSlot(objectTypeRecord(lever)), ContentSlot(objectTypeRecord(key)),
                     ContentSlot(objectTypeRecord(door))};
        std::vector<PlacedObjectSpec> placed;
        const int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 5};
        for (int32_t id = 0; id < 8; ++id) {
            PlacedObjectSpec p;
            p.type = types[id];
            p.id = id;
            p.y = 500 + 100 * id;  // out of everyone's way until a test places it
            placed.push_back(p);
        }
        const std::vector<CollisionCell> cells = collisionCells(
            16, {"", "#..............#", "####..##########", "################"});
        loaded = std::make_unique<LoadedLevel>(
            w, levelOf({collisionLayer("Walls", 32, 32, 16, 4, cells), itemLayer("Items", 512, 128, placed)}));
        gInput = new Input();
        gInput->init();
        p = object(kPusherId);
        crate_ = object(kCrateId);
        ASSERT_TRUE(p && crate_);
        p->controllable = true;
        p->onGround = true;
        p->maxSpeedX = 64;  // capped at 32 by the factor
        p->decelX = 0;
        p->dirX = 1;
        p->fireEvent("goControls");
        ASSERT_EQ(p->updateList.count, 3);
        control = dynamic_cast<ActionControlPush*>(p->updateList.first->value);
        ASSERT_NE(control, nullptr);
        takeScriptLog();
    }
    void TearDown() override {
        loaded.reset();
        deleteRetired();
        delete gInput;
        gInput = nullptr;
        platform::installInputDevices(nullptr);
    }

    Object* object(int32_t id) { return static_cast<Object*>(loaded->level->findObject(id)); }
    // Standing with its box bottom at y (the floor's top is 0), as if it
    // had stood there in the previous frame too.
    void put(Object* o, float x, float bottom = 0.0f) {
        o->placeX(x);
        o->placeY(bottom - static_cast<float>(o->extentDown));
        o->resetMotion();
    }
    // The input of a frame, every binding judged as a game's controls do.
    void input() {
        clock.step(kFrame);
        gInput->update();
        for (const char* name : {"grab", "left", "right", "use"}) binding(name)->isDown();
    }
    // The level's frame, then the pusher's scripted task, if any.
    void frame() {
        input();
        loaded->level->update();
        if (Object* pusher = object(kPusherId)) pusher->stepMovementAction();
        deleteRetired();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Pressed for one frame, then seen released (without moving anything);
    // whether a control used the press up in its frame.
    bool tap(uint8_t key) {
        devices.setKey(key, true);
        frame();
        const bool consumed = !binding(key == platform::kKeySpace ? "grab" : "use")->notConsumed();
        devices.setKey(key, false);
        input();
        return consumed;
    }
    void hold(uint8_t key, int n) {
        devices.setKey(key, true);
        frames(n);
        devices.setKey(key, false);
    }
    InputEvent* binding(const char* name) { return gInput->findEvent(name); }

    TempDir dir;
    rendertest::ClockScope clock{100.0, kFrame};
    platform::HeadlessInput devices;
    std::unique_ptr<LoadedLevel> loaded;
    Object* p = nullptr;
    Object* crate_ = nullptr;
    ActionControlPush* control = nullptr;
};

TEST_F(PushUseTest, GrabNeedsGroundFacingTheSameLevelAndFiveUnitsReach) {
    struct Case {
        const char* what;
        float gap;  // pusher's right edge to the crate's left edge
        int32_t dirX;
        float crateBottom;
        bool onGround, controllable;
        bool grabs;
    };
    const Case cases[] = {
        {"five units away", 5, 1, 0, true, true, true},
        {"overlapping by three", -3, 1, 0, true, true, true},
        {"five and a half away", 5.5f, 1, 0, true, true, false},
        {"facing away", 2, -1, 0, true, true, false},
        {"a hair higher", 2, 1, -0.002f, true, true, false},
        {"in the air", 2, 1, 0, false, true, false},
        {"not controllable", 2, 1, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(crate_, 0, c.crateBottom);
        put(p, -16 - c.gap - 10);
        p->dirX = c.dirX;
        p->onGround = c.onGround;
        p->controllable = c.controllable;
        p->specialMode = 0;
        const bool consumed = tap(platform::kKeySpace);
        EXPECT_EQ(consumed, c.grabs);
        if (!c.grabs) {
            EXPECT_EQ(p->specialMode, 0);
            EXPECT_EQ(takeScriptLog(), "");
            continue;
        }
        EXPECT_EQ(p->specialMode, 3);
        EXPECT_FLOAT_EQ(p->boxRight, crate_->boxLeft);  // moved flush
        // Run on the pusher with the crate as other.
        EXPECT_EQ(takeScriptLog(), "pushBegin:pushercrate;");
    }
}

TEST_F(PushUseTest, PushAcceleratesToTheCappedSpeedAndStopsWhenTheInputStops) {
    put(crate_, 0);
    put(p, -26);
    tap(platform::kKeySpace);
    takeScriptLog();
    // 900 units/s^2 at 1/64 s: 14.0625, 28.125, 42.1875 (one step past the
    // cap of 32), then 32: steps of 0.2197265625, 0.439453125, 0.6591796875,
    // then 0.5.
    hold(platform::kKeyRight, 6);
    const float moved = 0.2197265625f + 0.439453125f + 0.6591796875f + 3 * 0.5f;
    EXPECT_EQ(crate_->x, moved);
    EXPECT_EQ(p->x, -26 + moved);
    EXPECT_EQ(control->push.speed, 32.0f);
    EXPECT_EQ(control->push.side, 1);
    EXPECT_EQ(takeScriptLog(), "movingBegin;");
    frame();  // no input: standing still ends the moving state
    EXPECT_EQ(takeScriptLog(), "movingEnd;");
    EXPECT_EQ(control->push.speed, 0.0f);
    EXPECT_EQ(crate_->x, moved);
    // Grab again: the push ends and the press is used up.
    EXPECT_TRUE(tap(platform::kKeySpace));
    EXPECT_EQ(takeScriptLog(), "pushEnd;");
    EXPECT_EQ(p->specialMode, 0);
    EXPECT_EQ(p->dirX, -1);  // the facing its view shows
}

TEST_F(PushUseTest, APushedCrateInTheChainAndStopGroupsIsNeitherDraggedNorStoppedByItself) {
    control->push.chainGroup = kCrates;
    control->push.stopGroup = kCrates;
    crate_->collisionType = 3;
    put(crate_, 0);
    put(p, -26);
    tap(platform::kKeySpace);
    hold(platform::kKeyRight, 6);
    EXPECT_EQ(crate_->x, 0.2197265625f + 0.439453125f + 0.6591796875f + 3 * 0.5f);
    EXPECT_EQ(p->boxRight, crate_->boxLeft);
}

TEST_F(PushUseTest, PushModeBegunElsewhereMovesNothingHereAndGrabEndsIt) {
    enum How { kSet, kSetAfterAPushOfItsOwn, kScriptedPushAtItsGoal, kScriptedPushUnderWay };
    const struct Case {
        const char* what;
        How how;
        const char* grabLog;
    } cases[] = {
        {"set by hand", kSet, ""},
        // The crate it pushed before is not dragged along, nor told of the end.
        {"set by hand after a push of its own", kSetAfterAPushOfItsOwn, ""},
        {"a scripted push that reached its goal", kScriptedPushAtItsGoal, ""},
        // The scripted push stops where it is and its task ends.
        {"a scripted push under way", kScriptedPushUnderWay, "movingEnd;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(crate_, 0);
        put(p, -26);
        p->dirX = 1;
        p->specialMode = 0;
        switch (c.how) {
            case kSet: p->specialMode = 3; break;
            case kSetAfterAPushOfItsOwn:
                tap(platform::kKeySpace);
                hold(platform::kKeyRight, 2);
                tap(platform::kKeySpace);
                p->specialMode = 3;
                break;
            case kScriptedPushAtItsGoal:
                p->fireEvent("pushTo-20");
                frames(30);
                ASSERT_FALSE(p->hasMovementAction);
                ASSERT_GE(p->x, -20.0f);
                break;
            case kScriptedPushUnderWay:
                p->fireEvent("pushTo100");
                frames(3);
                ASSERT_TRUE(p->hasMovementAction);
                ASSERT_GT(crate_->x, 0.0f);
                break;
        }
        ASSERT_EQ(p->specialMode, 3);
        takeScriptLog();
        const float pusherX = p->x, crateX = crate_->x;
        if (c.how != kScriptedPushUnderWay) {
            hold(platform::kKeyRight, 3);
            EXPECT_EQ(p->specialMode, 3);
            EXPECT_EQ(takeScriptLog(), "");
        }
        EXPECT_TRUE(tap(platform::kKeySpace));
        EXPECT_EQ(p->specialMode, 0);
        EXPECT_FALSE(p->hasMovementAction);
        EXPECT_EQ(takeScriptLog(), c.grabLog);
        frames(2);
        EXPECT_EQ(p->x, pusherX);
        EXPECT_EQ(crate_->x, crateX);
    }
}

TEST_F(PushUseTest, AScriptedPushBegunMidPushTakesThePusherOver) {
    Object* chained = object(kChainId);
    std::vector<float> alone;
    for (bool midPush : {false, true}) {
        SCOPED_TRACE(midPush ? "begun while the control pushes the crate" : "alone");
        p->specialMode = 0;
        p->dirX = 1;
        put(crate_, 0);
        put(p, -26);
        put(chained, 80);
        if (midPush) {
            tap(platform::kKeySpace);
            hold(platform::kKeyRight, 2);
            ASSERT_EQ(takeScriptLog(), "pushBegin:pushercrate;movingBegin;");
        }
        const float crateX = crate_->x;
        // The player keeps pushing right all along.
        devices.setKey(platform::kKeyRight, true);
        p->fireEvent("pushChainedTo100");
        EXPECT_EQ(p->boxRight, chained->boxLeft);
        std::vector<float> path;
        std::string log;
        for (int i = 0; i < 12; ++i) {
            frame();
            path.push_back(p->x);
            log += takeScriptLog();
            EXPECT_EQ(chained->boxLeft, p->boxRight);
        }
        devices.setKey(platform::kKeyRight, false);
        // The crate let go of stays where it was and hears its moving end once.
        EXPECT_EQ(crate_->x, crateX);
        EXPECT_EQ(log, midPush ? "movingEnd;" : "");
        if (!midPush) alone = path;
        else EXPECT_EQ(path, alone);
    }
}

TEST_F(PushUseTest, AGrabDuringAScriptedPushTakesThePusherOverAndEndsTheTask) {
    put(crate_, 0);
    put(p, -26);
    p->fireEvent("pushTo100");
    frames(3);
    ASSERT_TRUE(p->hasMovementAction);
    // A script lets the pusher out of push mode; the player grabs the crate
    // the task was pushing, before the task's next step.
    p->specialMode = 0;
    takeScriptLog();
    const float crateX = crate_->x;
    EXPECT_TRUE(tap(platform::kKeySpace));
    EXPECT_EQ(takeScriptLog(), "pushBegin:pushercrate;movingEnd;");
    EXPECT_FALSE(p->hasMovementAction);
    EXPECT_EQ(p->specialMode, 3);
    // Only the control pushes it now, from standing.
    hold(platform::kKeyRight, 6);
    EXPECT_EQ(crate_->x, crateX + 0.2197265625f + 0.439453125f + 0.6591796875f + 3 * 0.5f);
    EXPECT_EQ(p->boxRight, crate_->boxLeft);
}

TEST_F(PushUseTest, PushIntoAWallStopsFlushAndDoesNotAccelerateWhileBlocked) {
    put(crate_, 206);  // right edge 222, the wall at 224
    put(p, 180);
    tap(platform::kKeySpace);
    hold(platform::kKeyRight, 5);
    // 2.318359375 moved, 0.318359375 of it into the wall and put back.
    EXPECT_EQ(crate_->boxRight, 224.0f);
    EXPECT_EQ(p->boxRight, crate_->boxLeft);
    EXPECT_EQ(p->speedX, 0.0f);
    hold(platform::kKeyRight, 1);
    EXPECT_EQ(crate_->boxRight, 224.0f);
    // Blocked on that side (as the world collision reports): no speed-up.
    crate_->blockedRight = true;
    control->push.speed = 20.0f;
    hold(platform::kKeyRight, 3);
    EXPECT_EQ(control->push.speed, 20.0f);
    EXPECT_EQ(crate_->boxRight, 224.0f);
    EXPECT_EQ(p->specialMode, 3);
}

TEST_F(PushUseTest, PullingOverAGapHoldsThePusherAtTheEdgeEveryStep) {
    put(p, -50);  // centre 14 units right of the gap's edge at -64
    put(crate_, -24);
    tap(platform::kKeySpace);
    takeScriptLog();
    // 1.318359375 in three steps, then 0.5 a step: the 29th step takes the
    // centre to -64.318359375, over the gap, and it is put back on -64.
    hold(platform::kKeyLeft, 28);
    EXPECT_EQ(p->x, -63.818359375f);
    EXPECT_EQ(takeScriptLog(), "movingBegin;");
    hold(platform::kKeyLeft, 1);
    EXPECT_EQ(p->x, -64.0f);
    EXPECT_EQ(takeScriptLog(), "precipice:pushercrate;");  // from the crate's set, run on the pusher
    hold(platform::kKeyLeft, 2);
    EXPECT_EQ(p->x, -64.0f);
    EXPECT_EQ(crate_->x, -38.0f);
    EXPECT_EQ(takeScriptLog(), "precipice:pushercrate;precipice:pushercrate;");
    EXPECT_EQ(p->specialMode, 3);
}

TEST_F(PushUseTest, PullingFarPastTheLastColumnStillFindsThePrecipice) {
    // Both far enough right that every column probe saturates at the last
    // int32 column, whose right edge must still be computed.
    put(p, 1e11f);
    put(crate_, 1e11f + 8192.0f);
    control->push.pushed = crate_;
    control->push.beginPush();
    put(p, 1e11f);
    takeScriptLog();
    hold(platform::kKeyLeft, 1);
    EXPECT_EQ(takeScriptLog(), "precipice:pushercrate;movingBegin;");
    EXPECT_EQ(p->specialMode, 3);
}

TEST_F(PushUseTest, ACrateLosingBothFloorEdgesIsAlignedAndLetGo) {
    put(crate_, -150);  // left edge -166: 38 units from the gap at -128
    put(p, -176);
    tap(platform::kKeySpace);
    takeScriptLog();
    devices.setKey(platform::kKeyRight, true);
    // 1.318359375 + 74 x 0.5 takes the left edge past -128 in the 77th step.
    frames(76);
    EXPECT_EQ(p->specialMode, 3);
    EXPECT_EQ(takeScriptLog(), "movingBegin;");
    frame();
    EXPECT_EQ(p->specialMode, 0);
    EXPECT_EQ(crate_->boxLeft, -128.0f);  // aligned to the gap column's edge
    EXPECT_EQ(p->boxRight, -128.0f);
    // The step still marks the crate moving; the next frame ends that.
    EXPECT_EQ(takeScriptLog(), "movingEnd;pushDown;movingBegin;");
    EXPECT_FALSE(binding("grab")->notConsumed());
    frame();
    devices.setKey(platform::kKeyRight, false);
    EXPECT_EQ(takeScriptLog(), "movingEnd;");
    EXPECT_EQ(crate_->boxLeft, -128.0f);
}

TEST_F(PushUseTest, AChainedCrateThatHitsTheWallStopsTheWholeRow) {
    Object* chained = object(kChainId);
    chained->collisionType = 3;
    put(crate_, 174);   // 158 .. 190
    put(chained, 206);  // 190 .. 222, touching
    put(p, 148);
    tap(platform::kKeySpace);
    takeScriptLog();
    hold(platform::kKeyRight, 4);
    EXPECT_EQ(chained->boxLeft, crate_->boxRight);
    EXPECT_EQ(takeScriptLog(), "pushing;movingBegin;pushing;pushing;pushing;");
    hold(platform::kKeyRight, 2);
    EXPECT_EQ(chained->boxRight, 224.0f);
    EXPECT_EQ(crate_->boxRight, 192.0f);
    EXPECT_EQ(p->boxRight, 160.0f);
    EXPECT_EQ(takeScriptLog(), "pushing;squash;pushing;squash;");
    // Objects of no collision type are not dragged.
    chained->collisionType = 0;
    hold(platform::kKeyRight, 2);
    EXPECT_EQ(chained->boxRight, 224.0f);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(PushUseTest, AStopperHoldsThePushedCrate) {
    Object* stopper = object(kStopperId);
    stopper->collisionType = 1;
    put(stopper, 60);  // 50 .. 70
    put(crate_, 30);   // 14 .. 46
    put(p, 4);
    tap(platform::kKeySpace);
    hold(platform::kKeyRight, 12);
    EXPECT_EQ(crate_->boxRight, 50.0f);
    EXPECT_EQ(p->boxRight, crate_->boxLeft);
    EXPECT_EQ(p->specialMode, 3);
}

TEST_F(PushUseTest, GrabPressesAreUsedOnceBetweenPushAndUse) {
    Object* lever = object(kLeverId);
    put(crate_, 0);
    put(p, -26);
    put(lever, -26);  // overlapping the pusher all along
    tap(platform::kKeySpace);
    EXPECT_EQ(p->specialMode, 3);
    tap(platform::kKeySpace);
    EXPECT_EQ(p->specialMode, 0);
    // Neither press reached the lever.
    EXPECT_EQ(takeScriptLog(), "pushBegin:pushercrate;pushEnd;");
    // Now facing away from the crate (its view shows left): the lever gets
    // it, its handler run on the pusher with the lever as other.
    EXPECT_TRUE(tap(platform::kKeySpace));
    EXPECT_EQ(takeScriptLog(), "pull:pusherlever;");
    // An inactive lever is not there to use.
    lever->active = false;
    tap(platform::kKeySpace);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(PushUseTest, ThePushedCrateDeletedMidPushLetsThePusherGo) {
    put(crate_, 0);
    put(p, -26);
    tap(platform::kKeySpace);
    hold(platform::kKeyRight, 2);
    crate_->dead = true;  // the item layer deletes it in its next walk
    hold(platform::kKeyRight, 2);
    EXPECT_EQ(object(kCrateId), nullptr);
    EXPECT_EQ(p->specialMode, 0);
    EXPECT_EQ(control->push.pushed.get(), nullptr);
    EXPECT_FALSE(control->push.moving);
    // Nothing left to grab.
    tap(platform::kKeySpace);
    EXPECT_EQ(p->specialMode, 0);
}

TEST_F(PushUseTest, ItemsArePickedUpOnlyWhenTheirHandlerSaysGot) {
    Object* key = object(kKeyId);
    Var* inventory = resolveVar("%inv", p, p);
    ASSERT_NE(inventory, nullptr);
    put(p, 0);
    put(key, 4);
    resolveVar("%give", key, key)->setValue("not yet");
    EXPECT_FALSE(tap(platform::kKeyLeftShift));
    EXPECT_EQ(takeScriptLog(), "getItem;");
    EXPECT_EQ(inventory->children.count, 0);
    // Only standing on the ground.
    resolveVar("%give", key, key)->setValue("Got");
    p->onGround = false;
    tap(platform::kKeyLeftShift);
    EXPECT_EQ(takeScriptLog(), "");
    p->onGround = true;
    EXPECT_TRUE(tap(platform::kKeyLeftShift));
    EXPECT_EQ(takeScriptLog(), "getItem;");
    ASSERT_EQ(inventory->children.count, 1);
    EXPECT_STREQ(inventory->children.first->value->name, "item");
    EXPECT_STREQ(inventory->children.first->value->value, "5");
}

TEST_F(PushUseTest, AMatchingItemIsUsedOnlyWhenTheTargetSaysUsedAndOnlyTheFirst) {
    Object* door = object(kDoorId);
    Var* inventory = resolveVar("%inv", p, p);
    resolveVar("%key", object(kOtherKeyId), object(kOtherKeyId))->setValue("blue");
    inventory->addChild("item", "7");  // a blue key: no match, skipped
    inventory->addChild("item", "5");
    inventory->addChild("item", "5");
    put(p, 0);
    put(door, 0);
    put(object(kKeyId), 0);  // overlapping too: a use attempt still picks nothing up
    p->speedX = 40;
    // The door refuses: the item and the press stay, nothing is picked up.
    resolveVar("%answer", door, door)->setValue("no");
    EXPECT_FALSE(tap(platform::kKeyLeftShift));
    EXPECT_EQ(takeScriptLog(), "use;");
    EXPECT_EQ(inventory->children.count, 3);
    EXPECT_EQ(p->speedX, 0.0f);
    // It accepts: the first matching entry is used and removed, the item
    // hears of it with the user as other.
    resolveVar("%answer", door, door)->setValue("Used");
    EXPECT_TRUE(tap(platform::kKeyLeftShift));
    EXPECT_EQ(takeScriptLog(), "use;useItem:pusher;");
    ASSERT_EQ(inventory->children.count, 2);
    EXPECT_STREQ(inventory->children.first->value->value, "7");
    EXPECT_STREQ(inventory->children.last->value->value, "5");
}

}  // namespace

namespace {

// A crate pushed into the low end of a two-cell slope (1 then 3 rising to
// the right, 4 then 2 falling to the right) stops where its leading edge,
// at the height of its reference point, meets the slope's surface: with the
// reference at its centre that is where the upper cell begins, with the
// reference on the floor where the lower cell begins. It never goes past
// that point into the solid part, and it rests there.
struct SlopeCase {
    const char* what;
    float crateX;
    int32_t dir;
    int32_t extentDown;  // 16: the reference point at the centre; 0: on the floor
    float contact;       // the leading edge at rest
};

}  // namespace

TEST(PushIntoSlopes, TheCrateStopsWhereItsLeadingEdgeMeetsTheSurface) {
    const SlopeCase cases[] = {
        {"rising, reference at the centre", 40, 1, 16, 128},
        {"rising, reference on the floor", 40, 1, 0, 96},
        {"falling, reference at the centre", -80, -1, 16, -160},
        {"falling, reference on the floor", -80, -1, 0, -128},
    };
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        rendertest::freshVideo();
        rendertest::ClockScope clock{100.0, kFrame};
        ContentWriter w;
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec pusher, crate;
        pusher.typeName = "Pusher";
        crate.typeName = "Crate";
        w.objects = {ContentSlot(objectTypeRecord(pusher)), ContentSlot(objectTypeRecord(crate))};
        PlacedObjectSpec pusherAt, crateAt;
        crateAt.type = 1;
        crateAt.id = 1;
        // 16 x 4 cells of 32 (x -256 to 256): the slopes in row 1 (y -32 to
        // 0), 4 2 at x -192 to -128, 1 3 at x 96 to 160, on a floor from y 0.
        LoadedLevel loaded(w, levelOf({collisionLayer("Walls", 32, 32, 16, 4,
                                                      collisionCells(16, {"", "..42.......13...", "################",
                                                                          "################"})),
                                       itemLayer("Items", 512, 128, {pusherAt, crateAt})}));
        Object* p = static_cast<Object*>(loaded.level->findObject(0));
        Object* q = static_cast<Object*>(loaded.level->findObject(1));
        ASSERT_TRUE(p && q);
        auto standAt = [](Object* o, float x) {
            o->placeX(x);
            o->placeY(-static_cast<float>(o->extentDown));
            o->resetMotion();
        };
        q->setExtents(16, 16, 32 - c.extentDown, c.extentDown);
        standAt(q, c.crateX);
        standAt(p, c.crateX - static_cast<float>(c.dir) * 26.0f);
        p->onGround = true;
        p->maxSpeedX = 64;  // at most 1 unit a frame
        p->decelX = 0;
        p->dirX = c.dir;
        ControlPush push;
        push.pusher = p;
        push.pushed = q;
        push.beginPush();
        float deepest = -1000.0f;
        for (int frame = 0; frame < 150; ++frame) {
            clock.step(kFrame);
            push.step(c.dir);
            const float past = c.dir > 0 ? q->boxRight - c.contact : c.contact - q->boxLeft;
            deepest = std::max(deepest, past);
        }
        EXPECT_LE(deepest, 0.0f);
        EXPECT_EQ(c.dir > 0 ? q->boxRight : q->boxLeft, c.contact);
        EXPECT_EQ(p->specialMode, 3);
        deleteRetired();
    }
}
