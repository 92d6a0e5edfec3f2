// Object motion and fade commands read from written records and run on
// objects of an in-memory level, frame by frame with deltas that float sums
// hold exactly: Jump, MultiplyMove, MoveTo and Turn act once; Move, Rotate,
// Flicker and Fade run from the running list that holds them, with their end
// events, wait flags, cleared lists and objects deleted part-way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "services/render/color.h"
#include "services/render/object_view.h"
#include "support/test_objects.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

using namespace cmd;

namespace {

constexpr float kStep = 1.0f / 64.0f;

OperandSpec real(float value) {
    OperandSpec o;
    o.real = value;
    return o;
}

CommandSpec jump(const std::string& object, int32_t speed) { return make(19, {text(object), num(speed)}); }
CommandSpec multiplyMove(const std::string& object, float fx, float fy) {
    return make(46, {text(object), real(fx), real(fy)});
}
CommandSpec moveTo(const std::string& object, const std::string& target, int32_t ox, int32_t oy) {
    return make(20, {text(object), text(target), num(ox), num(oy)});
}
CommandSpec turn(const std::string& object, int32_t mode) { return make(54, {text(object), num(mode)}); }
CommandSpec move(const std::string& object, int32_t ms, int32_t dirX, int32_t dx, int32_t dirY, int32_t dy,
                 const std::string& endEvent = "") {
    return make(50, {text(object), num(ms), num(dirX), num(dx), num(dirY), num(dy), text(endEvent)});
}
CommandSpec rotate(const std::string& object, bool wait, const std::string& ms, const std::string& angle,
                   int32_t ease, const std::string& endEvent = "") {
    return make(15, {text(object), flag(wait), text(ms), text(angle), num(ease), text(endEvent)});
}
CommandSpec flicker(const std::string& object, bool wait, int32_t ms, int32_t halfMs, float a, float b) {
    return make(25, {text(object), flag(wait), num(ms), num(halfMs), real(a), real(b)});
}
CommandSpec fade(const std::string& object, bool wait, int32_t ms, float from, float to) {
    return make(26, {text(object), flag(wait), num(ms), real(from), real(to)});
}

// A level with one item layer and a slot table of 8, as gLevel; objects are
// placed by hand and each frame runs the level's update.
class MotionCommands : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        game.clock = 10.0;
        game.frameDelta = kStep;
        resetAllRegisters();
        gScriptDepth = -1;
        level = new Level();
        layer = new LayerItem();
        layer->level = level;
        level->layers = new Layer*[1]{layer};
        level->layerCount = 1;
        level->slotCount = 8;
        level->slots = new Object*[8]();
    }
    void TearDown() override {
        delete level;
        deleteRetired();
        gGame = nullptr;
    }

    // An object with id (its slot) at (x, y): box 10 either side, 20 up, 0
    // down (so its box bottom is y), a variable %tag and these handlers.
    Object* add(int32_t id, float x, float y, const std::vector<GroupSpec>& groups, const char* tag = "") {
        return placeTestObject(level, layer, id, x, y, groups, tag);
    }
    void frame(float dt = kStep) {
        game.frameDelta = dt;
        game.clock += dt;
        level->update();
        deleteRetired();
    }
    void frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    TempDir dir;
    Game game;
    Level* level = nullptr;
    LayerItem* layer = nullptr;
};

float alphaOf(const Object* o) { return o->view->color->a; }

TEST_F(MotionCommands, JumpMultiplyMoveAndMissingReferences) {
    Object* o = add(0, 100, 50,
                    {{"jump", 0, {jump("t", 900)}},
                     {"scale", 0, {multiplyMove("t", 0.5f, -2.0f)}},
                     {"nothing", 0, {jump("n", 5), jump("7", 5), multiplyMove("none", 0, 0), turn("3", 1)}}});
    o->speedX = 300;
    o->fireEvent("jump");
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedY, 900.0f);
    EXPECT_EQ(o->speedX, 300.0f);
    o->dirX = 1;
    o->fireEvent("scale");
    EXPECT_EQ(o->dirX, 1);
    EXPECT_EQ(o->dirY, -1);
    EXPECT_EQ(o->speedX, 150.0f);
    EXPECT_EQ(o->speedY, -1800.0f);
    o->fireEvent("nothing");
    EXPECT_EQ(o->speedX, 150.0f);
    EXPECT_EQ(o->speedY, -1800.0f);
    EXPECT_EQ(o->facing, -1);
    EXPECT_TRUE(o->runningList.count == 0);
}

TEST_F(MotionCommands, MoveToPutsXAndBoxBottomOnTheTargetAndStops) {
    Object* target = add(1, 300, 200, {});
    Object* o = add(0, 100, 50,
                    {{"go", 0, {moveTo("t", "1", 0, 0)}},
                     {"offset", 0, {moveTo("t", "o", 5, -7)}},
                     {"noTarget", 0, {moveTo("t", "6", 0, 0)}}});
    o->setExtents(10, 10, 20, 4);  // box bottom 54
    o->speedX = 40;
    o->speedY = 60;
    o->fireEvent("go");
    EXPECT_EQ(o->x, 300.0f);
    EXPECT_EQ(o->boxBottom, 200.0f);
    EXPECT_EQ(o->y, 196.0f);
    EXPECT_EQ(o->speedX, 0.0f);
    EXPECT_EQ(o->speedY, 0.0f);
    EXPECT_TRUE(o->movedX && o->movedY);
    EXPECT_EQ(o->frameDeltaX, 200.0f);
    EXPECT_EQ(o->frameDeltaY, 146.0f);
    o->fireEventWith("offset", target);
    EXPECT_EQ(o->x, 305.0f);
    EXPECT_EQ(o->boxBottom, 193.0f);
    o->speedX = 1;
    o->fireEvent("noTarget");
    EXPECT_EQ(o->x, 305.0f);
    EXPECT_EQ(o->speedX, 1.0f);
}

TEST_F(MotionCommands, TurnSetsOrReversesDirectionAndFacing) {
    Object* o = add(0, 100, 0, {{"left", 0, {turn("t", 0)}},
                                {"right", 0, {turn("t", 1)}},
                                {"reverse", 0, {turn("t", 2)}},
                                {"bad", 0, {turn("t", 3)}}});
    o->fireEvent("reverse");
    EXPECT_EQ(o->dirX, 1);
    EXPECT_EQ(o->facing, 1);
    o->fireEvent("reverse");
    EXPECT_EQ(o->dirX, -1);
    EXPECT_EQ(o->facing, -1);
    EXPECT_EQ(o->x, 100.0f);  // mirrored twice: back in place
    o->fireEvent("right");
    EXPECT_EQ(o->dirX, 1);
    EXPECT_EQ(o->facing, 1);
    o->fireEvent("bad");
    EXPECT_EQ(o->dirX, 1);
    EXPECT_EQ(o->facing, 1);
    o->fireEvent("left");
    EXPECT_EQ(o->dirX, -1);
    EXPECT_EQ(o->facing, -1);
}

TEST_F(MotionCommands, MoveIsLinearRelativeAndExactWithItsEndEventFromTheOtherObject) {
    // A runs the Move on B; the end event is A's group, run on B with A as other.
    Object* a = add(0, 0, 0,
                    {{"go", 0, {move("1", 1000, 1, 100, 1, 32, "onArrived")}},
                     {"onArrived", 0, {logValue("%tag"), logText(">"), logValue("@tag"), logText(";")}}},
                    "A");
    Object* b = add(1, 10, 20, {{"onArrived", 0, {logText("wrong;")}}}, "B");
    a->fireEvent("go");
    // The first execute already counts one frame.
    EXPECT_EQ(b->x, 10.0f + 100.0f / 64.0f);
    EXPECT_EQ(b->y, 20.0f + 0.5f);
    frames(31);
    EXPECT_EQ(b->x, 60.0f);
    EXPECT_EQ(b->y, 36.0f);
    // Other motion meanwhile adds to it.
    b->moveByX(-7);
    // Uneven deltas that still sum to the duration exactly.
    frame(0.25f);
    frame(0.0625f);
    EXPECT_EQ(scriptLog(), "");
    frame(0.1875f);  // elapsed reaches 1 s
    EXPECT_EQ(b->x, 110.0f - 7.0f);
    EXPECT_EQ(b->y, 52.0f);
    EXPECT_EQ(scriptLog(), "B>A;");
    EXPECT_EQ(a->runningList.count, 0);
    frame();
    EXPECT_EQ(b->x, 103.0f);
}

TEST_F(MotionCommands, MoveDirectionsAndZeroDuration) {
    struct Case {
        int32_t dirX, dx, objectDirX;
        float expectedX;
    };
    const Case cases[] = {
        {0, 40, -1, 60},   // 0 takes the object's direction
        {0, 40, 1, 140},
        {1, 40, -1, 140},  // given: regardless of the object's
        {-1, 40, 1, 60},
        {2, 40, 1, 180},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        Object* o = add(id++, 100, 0,
                        {{"go", 0, {move("t", 0, c.dirX, c.dx, 0, 10, "onDone")}}, {"onDone", 0, {logText("done;")}}});
        o->dirX = c.objectDirX;
        o->dirY = -1;
        o->fireEvent("go");
        // Duration 0: the whole offset and the end event in the first call.
        EXPECT_EQ(o->x, c.expectedX) << c.dirX << " " << c.objectDirX;
        EXPECT_EQ(o->y, -10.0f);
        EXPECT_EQ(o->runningList.count, 0);
        EXPECT_EQ(scriptLog(), "done;");
        std::remove("Log.txt");
    }
}

TEST_F(MotionCommands, ClearedListStopsAMoveAndADeletedObjectEndsIt) {
    Object* a = add(0, 0, 0,
                    {{"go", 0, {move("1", 1000, 1, 64, 1, 0, "onDone"), move("2", 1000, 1, 64, 1, 0, "onDone")}},
                     {"onDone", 0, {logText("done;")}}});
    Object* b = add(1, 0, 0, {});
    Object* c = add(2, 0, 0, {});
    a->fireEvent("go");
    frames(15);
    EXPECT_EQ(b->x, 16.0f);
    EXPECT_EQ(c->x, 16.0f);
    EXPECT_EQ(a->runningList.count, 2);
    // B goes: its Move ends without touching it, C's goes on.
    b->dead = true;
    frames(48);
    EXPECT_EQ(level->slots[1], nullptr);
    EXPECT_EQ(c->x, 64.0f);
    EXPECT_EQ(scriptLog(), "done;");
    EXPECT_EQ(a->runningList.count, 0);

    // Clearing the list stops a Move where it is: no remainder, no event.
    std::remove("Log.txt");
    a->fireEvent("go");
    frames(7);  // 0.125 s
    ASSERT_EQ(a->runningList.count, 1);  // the Move on the missing B ended at once
    EXPECT_EQ(c->x, 72.0f);
    a->clearRunningList();
    frames(70);
    EXPECT_EQ(c->x, 72.0f);
    EXPECT_EQ(scriptLog(), "");
}

TEST_F(MotionCommands, MoveRunOnAnotherListSkipsTheEndEventOfADeletedOther) {
    Object* a = add(0, 0, 0, {{"onDone", 0, {logText("done;")}}});
    Object* b = add(1, 0, 0, {{"go", 0, {move("t", 500, 1, 32, 1, 0, "onDone")}}});
    b->fireEventWith("go", a);  // B runs it, A is its other
    frames(10);
    a->dead = true;
    frames(30);
    EXPECT_EQ(b->x, 32.0f);
    EXPECT_EQ(b->runningList.count, 0);
    EXPECT_EQ(scriptLog(), "");
}

TEST_F(MotionCommands, RotateLinearEasedAndWaiting) {
    Object* o = add(0, 0, 0,
                    {{"linear", 0, {rotate("t", false, "1000", "90", 0, "onTurned")}},
                     {"eased", 0, {rotate("t", false, "%ms", "%angle", 1)}},
                     {"waiting", 0, {rotate("t", true, "500", "360", 0), logText("after;")}},
                     {"now", 0, {rotate("t", false, "0", "-45", 0, "onTurned"), logText("next;")}},
                     {"onTurned", 0, {logText("turned;")}}});
    o->fireEvent("linear");
    frames(31);  // 0.5 s
    EXPECT_EQ(o->rotation, 45.0f);
    frames(31);
    EXPECT_EQ(scriptLog(), "");
    frame();
    EXPECT_EQ(o->rotation, 90.0f);
    EXPECT_EQ(scriptLog(), "turned;");

    // Duration and angle are resolved when it starts; a variable changed
    // later does not matter.
    auto* ms = new Var();
    ms->set("%ms", "1000");
    o->variables.pushBack(ms);
    auto* angle = new Var();
    angle->set("%angle", "190");
    o->variables.pushBack(angle);
    o->fireEvent("eased");
    angle->setValue("0");
    frames(31);
    // From 90 to 190, 0.5 + 0.5 x 0.5^1.6 of the way.
    EXPECT_NEAR(o->rotation, 90.0f + 100.0f * 0.66494f, 0.01f);
    frames(32);
    EXPECT_EQ(o->rotation, 190.0f);

    // Wait: the commands after it wait; the angle is not wrapped.
    std::remove("Log.txt");
    o->rotation = 0;
    o->fireEvent("waiting");
    frames(30);
    EXPECT_EQ(scriptLog(), "");
    EXPECT_EQ(o->rotation, 360.0f * 31.0f / 32.0f);
    frame();
    EXPECT_EQ(o->rotation, 360.0f);
    EXPECT_EQ(scriptLog(), "after;");

    // Duration 0: the angle and the end event at once.
    std::remove("Log.txt");
    o->fireEvent("now");
    EXPECT_EQ(o->rotation, -45.0f);
    EXPECT_EQ(scriptLog(), "turned;next;");
}

TEST_F(MotionCommands, FlickerIsATriangleWaveAndEndsOpaque) {
    Object* o = add(0, 0, 0,
                    {{"go", 0, {flicker("t", true, 1000, 250, 0.0f, 1.0f), logText("after;")}},
                     {"forever", 0, {flicker("t", false, 0, 250, 0.25f, 0.75f)}},
                     {"flat", 0, {flicker("t", false, 500, 0, 0.0f, 0.3f)}}});
    o->fireEvent("go");
    EXPECT_EQ(alphaOf(o), 1.0f - 1.0f / 16.0f);
    struct Sample {
        int frames;
        float alpha;
    };
    // Elapsed after each sample: 0.125, 0.25, 0.375, 0.5, 0.75.
    const Sample samples[] = {{7, 0.5f}, {8, 0.0f}, {8, 0.5f}, {8, 1.0f}, {16, 0.0f}};
    for (const Sample& s : samples) {
        frames(s.frames);
        EXPECT_EQ(alphaOf(o), s.alpha);
    }
    EXPECT_EQ(scriptLog(), "");
    frames(15);
    EXPECT_EQ(alphaOf(o), 1.0f / 16.0f * 15.0f);
    frame();  // 1 s: opaque, done
    EXPECT_EQ(alphaOf(o), 1.0f);
    EXPECT_EQ(scriptLog(), "after;");

    // Duration 0 never ends; clearing the list leaves the last alpha.
    o->fireEvent("forever");
    frames(640);
    EXPECT_EQ(o->runningList.count, 1);
    frames(16);  // 10.25 s + 1/64: just past an odd half period
    const float last = alphaOf(o);
    EXPECT_EQ(last, 0.25f + 0.5f / 16.0f);
    o->clearRunningList();
    frames(5);
    EXPECT_EQ(alphaOf(o), last);

    // A half period of 0 holds alphaB with no division.
    o->fireEvent("flat");
    frames(3);
    EXPECT_EQ(alphaOf(o), 0.3f);
    frames(30);
    EXPECT_EQ(alphaOf(o), 1.0f);
}

TEST_F(MotionCommands, FadeRunsFromToAndEndsExactly) {
    Object* o = add(0, 0, 0,
                    {{"go", 0, {fade("t", true, 2000, 1.0f, 0.0f), logText("after;")}},
                     {"now", 0, {fade("t", false, 0, 1.0f, 0.3f), logText("next;")}},
                     {"missing", 0, {fade("5", true, 2000, 1.0f, 0.0f), logText("missing;")}}});
    o->fireEvent("go");
    frames(63);
    EXPECT_EQ(alphaOf(o), 0.5f);
    EXPECT_EQ(scriptLog(), "");
    frames(64);
    EXPECT_EQ(alphaOf(o), 0.0f);
    EXPECT_EQ(scriptLog(), "after;");
    o->fireEvent("now");
    EXPECT_EQ(alphaOf(o), 0.3f);
    // A missing object ends it at once: the list goes on.
    o->fireEvent("missing");
    EXPECT_EQ(scriptLog(), "after;next;missing;");
}

TEST_F(MotionCommands, FadeOfAnObjectDeletedPartWayEndsQuietly) {
    Object* a = add(0, 0, 0, {{"go", 0, {fade("1", true, 1000, 1.0f, 0.0f), logText("after;")}}});
    Object* b = add(1, 0, 0, {});
    a->fireEvent("go");
    frames(10);
    EXPECT_LT(alphaOf(b), 1.0f);
    b->dead = true;
    frame();  // the layer deletes B before A's next step sees it
    frame();
    EXPECT_EQ(scriptLog(), "after;");
    EXPECT_EQ(a->runningList.count, 0);
}

}  // namespace
