// Per-frame object behaviours read from written records and run on objects
// of an in-memory level, frame by frame with exact 1/64 s steps: joining the
// update list, motion by speeds, the movement action, the order of the
// update list, idle and moving reports, following, sensing a target of a
// group, and the pointer claims.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/loading/pointer_claims.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/render/object_view.h"
#include "support/test_objects.h"
#include "support/headless_runner.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "world/camera.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

using namespace cmd;

namespace {

constexpr float kStep = 1.0f / 64.0f;

CommandSpec updateBehaviour(const std::string& object) { return make(9, {text(object)}); }
CommandSpec updateFly(const std::string& object) { return make(13, {text(object)}); }
CommandSpec updateAI(const std::string& object, int32_t group, const std::string& state, int32_t hearMs,
                     int32_t seeMs, int32_t lostMs) {
    return make(53, {text(object), num(group), text(state), num(hearMs), num(seeMs), num(lostMs)});
}
CommandSpec updateFollow(const std::string& object, const std::string& target, int32_t distance,
                         int32_t intervalMs, int32_t offset) {
    return make(69, {text(object), text(target), num(distance), num(intervalMs), num(offset)});
}
CommandSpec updateBoring(const std::string& object, int32_t idleMs) { return make(74, {text(object), num(idleMs)}); }
CommandSpec updateInput(const std::string& object, const std::string& binding, int32_t mode, bool route) {
    return make(98, {text(object), text(binding), num(mode), flag(route)});
}
CommandSpec updateMoving(const std::string& object) { return make(106, {text(object)}); }

// Handlers that log "<tag> <what>;" for each named event.
std::vector<GroupSpec> logging(std::vector<std::string> events) {
    std::vector<GroupSpec> groups;
    for (const std::string& e : events) groups.push_back({e, 0, {logValue("%tag"), logText(" " + e + ";")}});
    return groups;
}

std::vector<GroupSpec> plus(std::vector<GroupSpec> a, const std::vector<GroupSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A level with one item layer, a slot table of 8 and one object group, as
// gLevel; objects are placed by hand and each frame runs the level's update.
class BehaviourCommands : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        game.clock = 10.0;
        game.frameDelta = kStep;
        resetAllRegisters();
        gScriptDepth = -1;
        gHoverObject = nullptr;
        gHoverGuiItem = nullptr;
        level = new Level();
        layer = new LayerItem();
        layer->level = level;
        level->layers = new Layer*[1]{layer};
        level->layerCount = 1;
        level->slotCount = 8;
        level->slots = new Object*[8]();
        level->groupCount = 1;
        level->groupLists = new PtrList<Object>*[1]{new PtrList<Object>()};
    }
    void TearDown() override {
        delete level;
        deleteRetired();
        delete gCursor;
        gCursor = nullptr;
        delete gInput;
        gInput = nullptr;
        gHoverObject = nullptr;
        gHoverGuiItem = nullptr;
        gGame = nullptr;
    }

    // An object with id (its slot) at (x, y): box 10 either side, 20 up, 0
    // down, a variable %tag and these handlers.
    Object* add(int32_t id, float x, float y, const std::vector<GroupSpec>& groups, const char* tag = "") {
        return placeTestObject(level, layer, id, x, y, groups, tag);
    }
    static Var* addVariable(Script* s, const char* name, const char* value) {
        auto* v = new Var();
        v->set(name, value);
        s->variables.pushBack(v);
        return v;
    }
    void joinGroup(Object* o) {
        level->groupLists[0]->pushBack(o);
        o->groups.pushBack(level->groupLists[0]);
    }
    void frame() {
        game.clock += kStep;
        level->update();
        deleteRetired();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    TempDir dir;
    Game game;
    Level* level = nullptr;
    LayerItem* layer = nullptr;
    std::vector<std::unique_ptr<TestCommand>> records;
};

TEST_F(BehaviourCommands, EachJoinsItsObjectWithItsKindOrNothingJoins) {
    struct Case {
        int32_t kind;
        CommandSpec onSelf, onMissing;
    };
    const Case cases[] = {
        {0, updateMove("t"), updateMove("5")},
        {9, updateBehaviour("o"), updateBehaviour("n")},
        {13, updateFly("t"), updateFly("5")},
        {53, updateAI("t", 0, "%state", 0, 0, 0), updateAI("t", 0, "%missing", 0, 0, 0)},
        {69, updateFollow("t", "1", 10, 0, 0), updateFollow("5", "1", 10, 0, 0)},
        {74, updateBoring("t", 0), updateBoring("5", 0)},
        {98, updateInput("t", "click", 0, false), updateInput("5", "click", 0, false)},
        {106, updateMoving("t"), updateMoving("5")},
    };
    for (const Case& c : cases) {
        Object* o = add(0, 0, 0, {{"join", 0, {c.onSelf}}, {"miss", 0, {c.onMissing}}});
        addVariable(o, "%state", "x");
        o->fireEvent("miss");
        EXPECT_EQ(o->updateList.count, 0) << c.kind;
        o->fireEvent("join");
        ASSERT_EQ(o->updateList.count, 1) << c.kind;
        EXPECT_EQ(o->updateList.first->value->kind, c.kind);
        EXPECT_EQ(o->runningList.count, 0);
        o->dead = true;
        frame();
    }
}

TEST_F(BehaviourCommands, UpdateMoveStepsSpeedsThenGravityAndUpdateFlyItsMaxSpeeds) {
    Object* walker = add(0, 100, 50, {{"go", 0, {updateMove("t")}}});
    walker->speedX = 320;
    walker->decelX = 1024;
    walker->dirX = 1;
    Object* standing = add(1, 100, 50, {{"go", 0, {updateMove("t")}}});
    standing->onGround = true;
    Object* flier = add(2, 0, 0, {{"go", 0, {updateFly("t")}}});
    flier->maxSpeedX = 64;
    flier->maxSpeedY = 128;
    flier->gravity = 5000;  // not used by flight
    for (Object* o : {walker, standing, flier}) o->fireEvent("go");
    frame();
    // Speed decreased before it is applied: (320 - 16) / 64.
    EXPECT_EQ(walker->x, 104.75f);
    EXPECT_EQ(walker->speedX, 304.0f);
    // Falling from rest: 2700 / 64 per second gained, over 1/64 s.
    EXPECT_EQ(walker->speedY, 42.1875f);
    EXPECT_EQ(walker->y, 50.0f + 42.1875f / 64.0f);
    EXPECT_EQ(standing->y, 50.0f);
    EXPECT_EQ(flier->x, -1.0f);
    EXPECT_EQ(flier->y, 2.0f);
    frames(3);
    EXPECT_EQ(flier->x, -4.0f);
    EXPECT_EQ(flier->y, 8.0f);
    EXPECT_TRUE(flier->movedX && flier->movedY);
    EXPECT_EQ(flier->frameDeltaX, -1.0f);
}

TEST_F(BehaviourCommands, UpdateBehaviourStepsTheMovementActionOncePerBehaviour) {
    Object* twice = add(0, 0, 0, {{"go", 0, {updateBehaviour("t"), updateBehaviour("t")}}});
    Object* none = add(1, 0, 0, {});
    auto* walk = new TestCommand("walk");
    walk->onUpdate({true});
    records.emplace_back(walk);
    auto* idle = new TestCommand("idle");
    idle->onUpdate({true});
    records.emplace_back(idle);
    twice->setMovementAction(walk->createAction(twice));
    none->setMovementAction(idle->createAction(none));
    twice->fireEvent("go");
    gTestTrace.clear();
    frame();
    EXPECT_EQ(takeTrace(), "walk.update walk.update");
    // Without the flag the action is held but not stepped.
    twice->hasMovementAction = false;
    frames(2);
    EXPECT_EQ(takeTrace(), "");
    EXPECT_NE(twice->movementAction, nullptr);
}

TEST_F(BehaviourCommands, UpdateMovingSeesTheWalkOnlyAfterTheMotion) {
    const auto events = logging({"onMovingBegin", "onMovingEnd"});
    Object* after = add(0, 0, 0, plus({{"go", 0, {updateMove("t"), updateMoving("t")}}}, events), "after");
    Object* before = add(1, 0, 0, plus({{"go", 0, {updateMoving("t"), updateMove("t")}}}, events), "before");
    for (Object* o : {after, before}) {
        o->onGround = true;
        o->speedX = 64;
        o->decelX = 1024;  // 16 less per frame: moves for three frames
        o->fireEvent("go");
    }
    frame();
    EXPECT_EQ(takeScriptLog(), "after onMovingBegin;");
    frames(2);
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(after->speedX, 0.0f);
    EXPECT_EQ(takeScriptLog(), "after onMovingEnd;");
    // Walking in the air does not count.
    after->onGround = false;
    after->speedX = 640;
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
    EXPECT_EQ(before->x, -1.5f);  // it did walk, unreported
}

TEST_F(BehaviourCommands, UpdateBoringWaitsForAnIdleControllableObject) {
    const auto events = logging({"onBoring", "onEndBoring"});
    Object* o = add(0, 0, 0, plus({{"go", 0, {updateBoring("t", 100)}}}, events), "slow");
    Object* quick = add(1, 0, 0, plus({{"go", 0, {updateBoring("t", 0)}}}, events), "quick");
    Object* loose = add(2, 0, 0, plus({{"go", 0, {updateBoring("t", 0)}}}, events), "free");
    o->controllable = quick->controllable = true;
    for (Object* x : {o, quick, loose}) x->fireEvent("go");
    frame();
    EXPECT_EQ(takeScriptLog(), "quick onBoring;");
    frames(5);  // 6/64 s is not above 0.1 s
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(takeScriptLog(), "slow onBoring;");
    // Losing control does not end it; a state other than 0 does.
    o->controllable = false;
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
    o->animIndex = 1;
    frame();
    EXPECT_EQ(takeScriptLog(), "slow onEndBoring;");
    // A state other than 0 keeps the timer at 0.
    o->controllable = true;
    frames(3);
    o->animIndex = 0;
    frames(6);
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(takeScriptLog(), "slow onBoring;");
}

TEST_F(BehaviourCommands, UpdateFollowTurnsTowardAPassingTargetWithStrictTests) {
    Object* target = add(1, 110, 0, {});
    Object* o = add(0, 100, 0, {});
    Object* runner = add(2, 0, 0, {{"follow", 0, {updateFollow("o", "1", 50, 0, 10)}}});
    runner->fireEventWith("follow", o);  // the object is the stored other
    ASSERT_EQ(o->updateList.count, 1);
    frame();
    // Exactly offset units past: nothing.
    EXPECT_EQ(o->dirX, -1);
    EXPECT_EQ(o->x, 100.0f);
    target->x = 111;
    frame();
    EXPECT_EQ(o->dirX, 1);
    EXPECT_EQ(o->facing, 1);
    EXPECT_EQ(o->x, 110.0f);
    // Side 1 now: a target still right does nothing; one passed left turns it back.
    target->x = 160;  // exactly the distance away: nothing either way
    frame();
    target->x = 99;
    frame();
    EXPECT_EQ(o->dirX, -1);
    EXPECT_EQ(o->facing, -1);
    EXPECT_EQ(o->x, 100.0f);
    // Out of range (the test is strict): nothing.
    target->x = 150;
    frame();
    EXPECT_EQ(o->dirX, -1);
}

TEST_F(BehaviourCommands, UpdateFollowTicksOnItsIntervalWithTheRemainderCarried) {
    Object* target = add(1, 200, 0, {});
    Object* o = add(0, 100, 0, {{"follow", 0, {updateFollow("t", "1", 1000, 100, 5)}}});
    o->fireEvent("follow");
    frames(6);
    EXPECT_EQ(o->dirX, -1);
    frame();  // 7/64 s: the first tick
    EXPECT_EQ(o->dirX, 1);
    target->x = 0;
    frames(5);
    EXPECT_EQ(o->dirX, 1);
    frame();  // 0.009375 carried + 6/64: the second tick
    EXPECT_EQ(o->dirX, -1);
}

TEST_F(BehaviourCommands, UpdateAISeesHearsAndLosesWithDelays) {
    Object* o = add(0, 100, 0,
                    plus(logging({"onSee", "onLost"}),
                         {{"onHear", 0, {logText("hear "), logValue("@tag"), logText(";")}},
                          {"go", 0, {updateAI("t", 0, "%state", 50, 0, 100)}}}),
                    "ai");
    Object* p = add(1, 200, 0, {}, "p");
    joinGroup(p);
    Var* state = addVariable(o, "%state", "xyz");
    o->dirX = 1;
    o->groundValue = 5;
    p->groundValue = 5;
    o->fireEvent("go");
    EXPECT_STREQ(state->value, "n");
    // In front, see delay 0: the letter at once, no event.
    frame();
    EXPECT_STREQ(state->value, "s");
    EXPECT_EQ(takeScriptLog(), "");
    // Behind: "h" is written now, the event waits out 50 ms.
    p->setXOnly(0);
    frame();
    EXPECT_STREQ(state->value, "h");
    frames(3);
    EXPECT_EQ(takeScriptLog(), "");
    frame();  // 4/64 s >= 0.05 s
    EXPECT_EQ(takeScriptLog(), "hear p;");
    frames(8);  // settled: no repeat
    EXPECT_EQ(takeScriptLog(), "");
    // Another ground value: no target, lost after 100 ms, with no other.
    p->groundValue = 4;
    frames(7);
    EXPECT_STREQ(state->value, "n");
    EXPECT_EQ(takeScriptLog(), "");
    frame();
    EXPECT_EQ(takeScriptLog(), "ai onLost;");
    // Off: nothing runs.
    state->setValue("x");
    p->groundValue = 5;
    frames(3);
    EXPECT_STREQ(state->value, "x");
}

TEST_F(BehaviourCommands, UpdateAIAttacksOnRequestKeepingTheTailAndCanPickItself) {
    Object* o = add(0, 100, 0, plus(logging({"onAttack", "onSee"}), {{"go", 0, {updateAI("t", 0, "%state", -1, 0, 0)}}}),
                    "ai");
    Object* p = add(1, 50, 0, {}, "p");
    joinGroup(p);
    Var* state = addVariable(o, "%state", "");
    o->dirX = -1;
    o->groundValue = p->groundValue = 2;
    o->fireEvent("go");
    state->setValue("abc");
    frame();
    EXPECT_STREQ(state->value, "wbc");
    EXPECT_EQ(takeScriptLog(), "ai onAttack;");
    frames(3);  // attacking with a target: nothing more
    EXPECT_STREQ(state->value, "wbc");
    // Behind with a hear delay below 0: lost, at once (lost delay 0).
    o->dirX = 1;
    state->setValue("sbc");
    frame();
    EXPECT_STREQ(state->value, "nbc");
    EXPECT_EQ(takeScriptLog(), "");

    // An object in its own target group, first in the list, is its own target.
    Object* self = add(2, 0, 0, {{"go", 0, {updateAI("t", 0, "%state", 0, 0, 0)}}});
    level->groupLists[0]->clear();
    joinGroup(self);
    joinGroup(p);
    Var* selfState = addVariable(self, "%state", "");
    self->groundValue = 7;
    self->fireEvent("go");
    frame();
    EXPECT_STREQ(selfState->value, "h");  // found, not in front of itself

    // A target deleted meanwhile is dropped: lost at once (lost delay 0).
    Object* watcher = add(3, 0, 0, {{"go", 0, {updateAI("t", 0, "%state", 0, 0, 0)}}});
    Var* watcherState = addVariable(watcher, "%state", "");
    watcher->groundValue = p->groundValue = 9;
    watcher->fireEvent("go");
    frame();
    EXPECT_STREQ(watcherState->value, "h");
    p->dead = true;
    frame();
    EXPECT_STREQ(watcherState->value, "n");
}

// The pointer over objects at (1000, 490) in world units, with the camera at
// (1000, 500) and a mouse-button binding "click".
class PointerClaims : public BehaviourCommands {
protected:
    void SetUp() override {
        BehaviourCommands::SetUp();
        gInput = new Input();
        gInput->hasMouse = true;
        auto click = std::make_unique<InputEvent>();
        click->name = "click";
        click->pairCount = 1;
        click->devices = {kInputMouse};
        click->codes = {0};
        click->owner = gInput;
        gInput->bindings.push_back(std::move(click));
        gCursor = new Cursor();
        gCursor->enabled = true;
        level->camera = new Camera();
        level->camera->mode = 99;  // stays where it is put
        level->camera->x = 1000;
        level->camera->y = 500;
        level->gui = new Gui();
    }
    void point(float worldX, float worldY, bool button = false) {
        gInput->pointerX = worldX - 1000;
        gInput->pointerY = worldY - 500;
        gInput->mouseState.buttons[0] = button ? 0x80 : 0;
    }
    // What the level-input command does after the objects' updates.
    void clearClaims() {
        gHoverObject = nullptr;
        gHoverGuiItem = nullptr;
    }
    Object* clickable(int32_t id, const char* tag, int32_t mode, const std::string& binding = "click",
                      bool route = false) {
        Object* o = add(id, 1000, 500,
                        plus(logging({"onOver", "onOut", "onClick"}), {{"go", 0, {updateInput("t", binding, mode, route)}}}),
                        tag);
        o->fireEvent("go");
        return o;
    }
};

TEST_F(PointerClaims, TheFirstObjectInUpdateOrderTakesTheClaim) {
    Object* first = clickable(0, "first", 0);
    Object* second = clickable(1, "second", 0);
    // Only the second is under the pointer: it is hovered.
    first->x = 0;
    first->setXOnly(0);
    point(1000, 490);
    frame();
    EXPECT_EQ(takeScriptLog(), "second onOver;");
    EXPECT_EQ(gHoverObject, second);
    clearClaims();
    // Both now: the first takes the claim, the second leaves its hover.
    first->setXOnly(1000);
    frame();
    EXPECT_EQ(takeScriptLog(), "first onOver;second onOut;");
    clearClaims();
    point(1000, 490, true);
    frame();
    EXPECT_EQ(takeScriptLog(), "first onClick;");
    clearClaims();
    frame();  // still held: no second press
    EXPECT_EQ(takeScriptLog(), "");
    // Nobody clears the claim: the claiming object itself leaves its hover,
    // and nobody is hovered again.
    point(1000, 490, false);
    frame();
    EXPECT_EQ(takeScriptLog(), "first onOut;");
    point(1000, 490, true);
    frames(2);
    EXPECT_EQ(takeScriptLog(), "");
    // Deleting the claiming object clears the claim: the next one takes it.
    first->dead = true;
    frame();
    EXPECT_EQ(gHoverObject, second);
    EXPECT_EQ(takeScriptLog(), "second onOver;");  // the button is still held: no click
}

TEST_F(PointerClaims, InputOffKeepsTheHoverAndAHoveredInterfaceWidgetLeavesIt) {
    Object* o = clickable(0, "o", 0);
    point(1000, 490);
    frame();
    EXPECT_EQ(takeScriptLog(), "o onOver;");
    clearClaims();
    level->inputEnabled = false;
    point(0, 0, true);
    frames(2);
    EXPECT_EQ(takeScriptLog(), "");
    level->inputEnabled = true;
    gCursor->enabled = false;
    frame();
    EXPECT_EQ(takeScriptLog(), "");
    gCursor->enabled = true;
    point(1000, 490);
    auto* widget = new GuiItem();
    asGui(level->gui)->root = widget;
    asGui(level->gui)->hovered = widget;
    frame();
    EXPECT_EQ(takeScriptLog(), "o onOut;");
    EXPECT_EQ(gHoverObject, nullptr);
    asGui(level->gui)->hovered = nullptr;
    frame();
    EXPECT_EQ(takeScriptLog(), "o onOver;");
    EXPECT_EQ(o->updateList.count, 1);
}

TEST_F(PointerClaims, ModesAndAnUndefinedBinding) {
    clickable(0, "clicks", 1);
    clickable(1, "unbound", 0, "nope");
    Object* routing = clickable(2, "routing", 2);
    // Mode 1 takes the claim with no over event and clicks; the others leave
    // their hover (never entered).
    point(1000, 490, true);
    frame();
    EXPECT_EQ(takeScriptLog(), "clicks onClick;");
    clearClaims();
    level->slots[0]->active = false;  // out of the way: not updated at all
    point(1000, 490, false);
    frame();
    EXPECT_EQ(takeScriptLog(), "unbound onOver;");
    clearClaims();
    point(1000, 490, true);
    frame();
    EXPECT_EQ(takeScriptLog(), "");  // hovered, but never clicked
    clearClaims();
    level->slots[1]->active = false;
    frame();
    EXPECT_EQ(takeScriptLog(), "");
    EXPECT_EQ(gHoverObject, nullptr);  // mode 2 claims nothing itself
    EXPECT_EQ(routing->updateList.count, 1);
}

TEST_F(PointerClaims, AnObjectsOwnGuiTakesTheWidgetClaim) {
    Object* carrier = clickable(0, "carrier", 0, "click", true);
    Object* later = clickable(1, "later", 0);
    // Its GUI: a panel holding one "Full" widget 20 x 20 at the object's origin.
    auto* own = new Gui();
    auto* root = new GuiPanel();
    root->owner = own;
    root->pointerMode = kPointerCheck;
    root->setSize(200, 200);
    auto* widget = new GuiItem();
    widget->owner = own;
    widget->parent = root;
    widget->pointerMode = kPointerFull;
    widget->setSize(20, 20);
    root->children = new GuiItem*[1]{widget};
    root->childCount = 1;
    own->root = root;
    carrier->gui = own;
    point(1005, 495);
    frame();
    EXPECT_EQ(gHoverGuiItem.get(), widget);
    EXPECT_EQ(gHoverObject, nullptr);
    EXPECT_EQ(takeScriptLog(), "");
    // Off the widget but on the objects: the claim still holds until cleared.
    point(1000, 480 + 1);
    frame();
    EXPECT_EQ(takeScriptLog(), "");
    clearClaims();
    frame();
    EXPECT_EQ(takeScriptLog(), "carrier onOver;");
    EXPECT_EQ(gHoverObject, carrier);
    clearClaims();
    // Deleting the object deletes its GUI: the widget claim reads as none.
    point(1005, 495);
    frame();
    ASSERT_EQ(gHoverGuiItem.get(), widget);
    EXPECT_EQ(takeScriptLog(), "carrier onOut;");
    carrier->dead = true;
    frame();
    EXPECT_FALSE(gHoverGuiItem);
    EXPECT_EQ(takeScriptLog(), "later onOver;");
    EXPECT_EQ(gHoverObject, later);
}

}  // namespace
