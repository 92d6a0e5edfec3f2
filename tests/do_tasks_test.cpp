// Scripted movement tasks (Do) on a written level, stepped at exactly 1/64 s
// through the walker's movement slot: walking to an x, using and standing
// beside the object that started the task, climbing onto it, pushing a crate
// to an x or over an edge, the begin and end events and their order, goals
// changed from "onDoBegin", a task replaced from its own end events, a
// partner deleted mid-task, unresolved objects and unknown tasks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/tasks/do_task.h"
#include "services/core/lifetime.h"
#include "support/collision_writer.h"
#include "support/headless_runner.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/tile_writer.h"
#include "world/level.h"
#include "world/object.h"

namespace {

using cmd::logGroup;

constexpr float kFrame = 1.0f / 64.0f;

enum : int32_t { kWalkerId = 0, kPostId = 1, kCrateId = 2, kRedirectPostId = 3 };

CommandSpec doTask(const std::string& object, int32_t task, std::vector<std::string> arguments) {
    return cmd::make(108, {cmd::text(object), cmd::num(task), cmd::list(std::move(arguments))});
}
// A handler logging "text:" and the other object's %name.
GroupSpec logOther(const std::string& name, const std::string& text, std::vector<CommandSpec> more = {}) {
    GroupSpec g{name, 0, {cmd::logText(text + ":"), cmd::logValue("@name"), cmd::logText(";")}};
    for (CommandSpec& c : more) g.commands.push_back(std::move(c));
    return g;
}

// A 16 x 4 grid of 32-unit cells (x -256 to 256): the floor in row 2 (y 0
// to 32) with a gap at columns 12 and 13 (x 128 to 192). The walker (id 0,
// extents 10, 1 unit a frame) stands at x 0; the post (id 1, extents 10)
// at x 40 starts the tasks; a crate (id 2, extents 16) and a second post
// whose "onUse" sends the walker on elsewhere (id 3) wait out of the way.
class DoTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        ContentWriter w;
        w.collisions = standardCollisionRecords();
        ObjectTypeSpec walker;
        walker.typeName = "Walker";
        walker.handlers = {
            {"onInit", 0, {cmd::addVar("%name", "walker"), cmd::addVar("%goal", "-20")}},
            // Runs before the goal is worked out: an "@goal" task goes to -5.
            {"onDoBegin", 0, {cmd::logText("doBegin;"), cmd::setVar({"%goal"}, 0, {"-5"})}},
            logGroup("onDoEnd", "doEnd;"),
        };
        ObjectTypeSpec post;
        post.typeName = "Post";
        post.handlers = {
            {"onInit", 0, {cmd::addVar("%name", "post")}},
            {"walkLeft", 0, {doTask("0", 0, {"-20"})}},
            {"walkToGoalVar", 0, {doTask("0", 0, {"@goal"})}},
            {"walkMissing", 0, {doTask("9", 0, {"5"})}},
            {"climbMe", 0, {doTask("0", 1, {})}},
            {"useMe", 0, {doTask("0", 2, {})}},
            {"besideMe", 0, {doTask("0", 3, {})}},
            {"pushCrate", 0, {doTask("0", 4, {"60", "2"})}},
            {"pushCrateFar", 0, {doTask("0", 4, {"200", "2"})}},
            {"oddTask", 0, {doTask("0", 7, {"5"})}},
            logOther("onUse", "use"),
            logOther("onMoved", "moved"),
        };
        ObjectTypeSpec crate;
        crate.typeName = "Crate";
        crate.extentLeft = crate.extentRight = crate.extentUp = crate.extentDown = 16;
        crate.handlers = {logGroup("onPushBeginWalker", "pushBegin;"), logGroup("onPushDownWalker", "pushDown;")};
        w.objects = {ContentSlot(objectTypeRecord(walker)), ContentSlot(objectTypeRecord(post)),
                     ContentSlot(objectTypeRecord(crate))};
        PlacedObjectSpec walkerAt, postAt, crateAt, redirectAt;
        walkerAt.y = -10;
        postAt.type = 1;
        postAt.id = kPostId;
        postAt.x = 40;
        postAt.y = -10;
        crateAt.type = 2;
        crateAt.id = kCrateId;
        crateAt.y = 500;
        redirectAt.type = 1;
        redirectAt.id = kRedirectPostId;
        redirectAt.x = 40;
        redirectAt.y = -10;
        redirectAt.overrides = {logOther("onUse", "use", {doTask("o", 0, {"-30"})})};
        redirectAt.overrides.front().mergeMode = 1;  // replaces the type's group
        loaded = std::make_unique<LoadedLevel>(
            w, levelOf({collisionLayer("Walls", 32, 32, 16, 4, collisionCells(16, {"", "", "############..##", "################"})),
                        itemLayer("Items", 512, 128, {walkerAt, postAt, crateAt, redirectAt})}));
        walker_ = object(kWalkerId);
        post_ = object(kPostId);
        ASSERT_TRUE(walker_ && post_);
        walker_->decelX = 0;
        walker_->maxSpeedX = 64;  // 1 unit a frame
        walker_->onGround = true;
        takeScriptLog();
    }
    void TearDown() override {
        loaded.reset();
        deleteRetired();
    }

    Object* object(int32_t id) { return static_cast<Object*>(loaded->level->findObject(id)); }
    // The level's frame, then what the walker's UpdateBehaviour does.
    void frame() {
        clock.step(kFrame);
        loaded->level->update();
        if (Object* w = object(kWalkerId)) w->stepMovementAction();
        deleteRetired();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the log holds the text (at most `limit`): the log, and
    // how many frames that took.
    std::string runUntil(const std::string& text, int limit, int* taken) {
        std::string log;
        for (*taken = 1; *taken <= limit; ++*taken) {
            frame();
            log += takeScriptLog();
            if (log.find(text) != std::string::npos) break;
        }
        return log;
    }

    TempDir dir;
    rendertest::ClockScope clock{100.0, kFrame};
    std::unique_ptr<LoadedLevel> loaded;
    Object* walker_ = nullptr;
    Object* post_ = nullptr;
};

TEST_F(DoTaskTest, WalkToXTurnsWalksWithGravityAndEndsOnce) {
    walker_->onGround = false;  // the first step falls too
    post_->fireEvent("walkLeft");
    EXPECT_EQ(takeScriptLog(), "doBegin;");
    EXPECT_EQ(walker_->dirX, -1);
    EXPECT_EQ(walker_->facing, -1);
    ASSERT_NE(dynamic_cast<ActionDo*>(walker_->movementAction), nullptr);
    frame();
    EXPECT_GT(walker_->y, -10.0f);
    walker_->onGround = true;
    frames(19);
    EXPECT_EQ(walker_->x, -20.0f);
    EXPECT_EQ(takeScriptLog(), "");
    frame();  // at the goal: done, no step
    EXPECT_EQ(walker_->x, -20.0f);
    EXPECT_EQ(takeScriptLog(), "doEnd;");
    EXPECT_FALSE(walker_->hasMovementAction);
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(DoTaskTest, OnDoBeginRunsBeforeTheGoalIsRead) {
    post_->fireEvent("walkToGoalVar");  // the walker's %goal was -20 until "onDoBegin"
    frames(5);
    EXPECT_EQ(walker_->x, -5.0f);
    EXPECT_EQ(takeScriptLog(), "doBegin;");
    frame();
    EXPECT_EQ(takeScriptLog(), "doEnd;");
}

TEST_F(DoTaskTest, UseWalksToThePartnerThenFiresOnUseThenOnDoEnd) {
    post_->fireEvent("useMe");
    frames(40);
    EXPECT_EQ(walker_->x, 40.0f);
    EXPECT_EQ(takeScriptLog(), "doBegin;");
    frame();
    // "onUse" on the post with the walker as other, then the walker's end.
    EXPECT_EQ(takeScriptLog(), "use:walker;doEnd;");
}

TEST_F(DoTaskTest, BesideStopsWithTheBoxesTouchingWithinOneStep) {
    walker_->maxSpeedX = 96;  // 1.5 units a frame: the goal 20 is passed at 21
    post_->fireEvent("besideMe");
    int taken = 0;
    const std::string log = runUntil("doEnd;", 100, &taken);
    EXPECT_EQ(log, "doBegin;moved:walker;doEnd;");
    EXPECT_EQ(taken, 15);
    const float reach = walker_->boxRight - post_->boxLeft;
    EXPECT_GE(reach, 0.0f);
    EXPECT_LT(reach, 1.5f);
}

TEST_F(DoTaskTest, ClimbWalksUnderThePartnerDropsOneUnitAndClimbsAtOneHundred) {
    post_->placeX(10);
    post_->placeY(-30);  // box top -40; the walker stands lower
    post_->fireEvent("climbMe");
    frames(11);  // ten steps to x 10, then the drop
    EXPECT_EQ(walker_->x, 10.0f);
    EXPECT_EQ(walker_->y, -9.0f);
    EXPECT_EQ(walker_->prevBoxBottom, 1.0f);
    EXPECT_EQ(takeScriptLog(), "doBegin;");
    // Speed 100 less one frame of gravity: 925/1024 units a frame. The box
    // bottom is within 1 unit of the top (-39) after 45 climbing frames.
    frames(44);
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(takeScriptLog(), "doEnd;");
    EXPECT_EQ(walker_->boxBottom, 1.0f - 45 * (925.0f / 1024.0f));
}

TEST_F(DoTaskTest, PushToXMovesTheCrateToTheGoalInPushMode) {
    Object* crate = object(kCrateId);
    crate->placeY(-16);
    crate->placeX(30);  // 14 .. 46
    crate->resetMotion();
    post_->fireEvent("pushCrate");
    EXPECT_EQ(takeScriptLog(), "doBegin;pushBegin;");
    EXPECT_EQ(walker_->boxRight, 14.0f);  // flush
    EXPECT_EQ(walker_->specialMode, 3);
    int taken = 0;
    EXPECT_EQ(runUntil("doEnd;", 200, &taken), "doEnd;");
    EXPECT_LT(taken, 200);
    EXPECT_GE(walker_->x, 60.0f);
    EXPECT_LT(walker_->x, 61.1f);
    EXPECT_EQ(crate->boxLeft, walker_->boxRight);
    EXPECT_EQ(walker_->specialMode, 3);  // the push is the scripts' to end
}

TEST_F(DoTaskTest, APushThatEndsBeforeTheGoalEndsTheTaskInThatFrame) {
    Object* crate = object(kCrateId);
    crate->placeY(-16);
    crate->placeX(30);
    crate->resetMotion();
    post_->fireEvent("pushCrateFar");
    takeScriptLog();
    int taken = 0;
    // The crate tips into the gap at 128, long before the goal 200.
    EXPECT_EQ(runUntil("pushDown;", 300, &taken), "pushDown;doEnd;");
    EXPECT_EQ(crate->boxLeft, 128.0f);
    EXPECT_LT(walker_->x, 200.0f);
    EXPECT_EQ(walker_->specialMode, 0);
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
}

TEST_F(DoTaskTest, ATaskStartedFromTheUseEventTakesOverAndStillGetsItsOwnEnd) {
    Object* redirect = object(kRedirectPostId);
    redirect->fireEvent("useMe");
    Action* first = walker_->movementAction;
    frames(40);
    takeScriptLog();
    frame();
    // The old task's end still follows; the new task keeps the slot, running.
    EXPECT_EQ(takeScriptLog(), "use:walker;doBegin;doEnd;");
    EXPECT_NE(walker_->movementAction, first);
    EXPECT_TRUE(walker_->hasMovementAction);
    frames(70);
    EXPECT_EQ(walker_->x, -30.0f);
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(takeScriptLog(), "doEnd;");
}

TEST_F(DoTaskTest, APartnerDeletedMidTaskEndsItWithoutThePartnersEvent) {
    post_->fireEvent("besideMe");
    frames(5);
    takeScriptLog();
    post_->dead = true;  // the item layer deletes it in its next walk
    frame();
    EXPECT_EQ(object(kPostId), nullptr);
    EXPECT_EQ(takeScriptLog(), "doEnd;");
    EXPECT_EQ(walker_->x, 5.0f);
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
    EXPECT_EQ(walker_->x, 5.0f);
}

TEST_F(DoTaskTest, UnresolvedObjectsKeepTheOldTaskAndUnknownTasksHoldStill) {
    post_->fireEvent("walkLeft");
    Action* walking = walker_->movementAction;
    post_->fireEvent("walkMissing");
    EXPECT_EQ(walker_->movementAction, walking);
    takeScriptLog();
    post_->fireEvent("oddTask");
    EXPECT_NE(walker_->movementAction, walking);
    EXPECT_TRUE(walker_->hasMovementAction);
    frames(5);
    EXPECT_EQ(walker_->x, 0.0f);
    EXPECT_EQ(takeScriptLog(), "");
}

}  // namespace
