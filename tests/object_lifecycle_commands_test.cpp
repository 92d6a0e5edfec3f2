// Object lifecycle commands run as real command records in a written level:
// Create and Fire (ids, placement, the order of their handlers, aiming, the
// layer's walk), Remove, RemoveUpdate and ClearObject (including from inside
// the behaviour they remove), WaitEndAnim, Attach, Dettach and Group.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// The operands are passed as text, since the command resolves them when it runs: "@dx" is looked
// up as a variable, "o" as an object. The result operand receives the id of the new object.
CommandSpec create(const std::string& anchor, const std::string& type, const std::string& layer,
                   const std::string& x, const std::string& y, const std::string& result) {
    return cmd::make(97, {cmd::text(anchor), cmd::text(type), cmd::text(layer), cmd::text(x), cmd::text(y),
                          cmd::text(result)});
}
// The insert operand picks the place in the source's layer: 0 puts the shot just before the
// source, 1 just after it, 2 into no layer. With aim 0 the shot heads for the target, with 1 it
// takes over the source's directions.
CommandSpec fire(const std::string& source, const std::string& target, int32_t type, int32_t insert,
                 int32_t offsetX, int32_t offsetY, int32_t aim) {
    return cmd::make(107, {cmd::text(source), cmd::text(target), cmd::num(type), cmd::num(insert),
                           cmd::num(offsetX), cmd::num(offsetY), cmd::num(aim)});
}
CommandSpec remove(const std::string& object) { return cmd::make(12, {cmd::text(object)}); }
// The second operand is not the kind of behaviour itself but an index that the command maps to
// one, for example 1 to kind 9.
CommandSpec removeUpdate(const std::string& object, int32_t which) {
    return cmd::make(17, {cmd::text(object), cmd::num(which)});
}
// Here "what" selects the part to clear: 0 the running list, update list and movement action
// together, 1 to 3 each of these alone in that order, 4 the motion of the frame, 5 the contact
// flags.
CommandSpec clearObject(const std::string& object, int32_t what) {
    return cmd::make(67, {cmd::text(object), cmd::num(what)});
}
CommandSpec waitEndAnim(const std::string& object) { return cmd::make(68, {cmd::text(object)}); }
// The holder comes first and the object to be attached second; x and y are the offset from the
// holder's centre.
CommandSpec attach(const std::string& holder, const std::string& attached, int32_t x, int32_t y) {
    return cmd::make(113, {cmd::text(holder), cmd::text(attached), cmd::num(x), cmd::num(y)});
}
CommandSpec dettach(const std::string& holder, const std::string& attached) {
    return cmd::make(114, {cmd::text(holder), cmd::text(attached)});
}
// Mode 0 joins the numbered group and mode 1 leaves it; the number is the index into the content's
// group names.
CommandSpec group(const std::string& object, int32_t mode, int32_t number) {
    return cmd::make(59, {cmd::text(object), cmd::num(mode), cmd::num(number)});
}
CommandSpec get(const std::string& object, int32_t property, const std::string& destination) {
    return cmd::make(104, {cmd::text(object), cmd::num(property), cmd::text(destination)});
}
using cmd::set;

// Logs "tag:x,y;" of the running object.
std::vector<CommandSpec> logPosition(const std::string& tag) {
    // Properties 1 and 2 are x and y. They pass through registers v5 and v6, which these handlers
    // overwrite whenever they run, so the tests below keep their own results in other registers.
    return {get("t", 1, "v5"), get("t", 2, "v6"), cmd::logText(tag + ":"), cmd::logValue("v5"), cmd::logText(","),
            cmd::logValue("v6"), cmd::logText(";")};
}

class ObjectLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        // The global must point at this fixture's game before the content and level are loaded
        // further down. The registers and the trace are global as well, so they are reset here to
        // keep one test's values out of the next.
        gGame = &game;
        game.startClock();
        game.frameDelta = 0.02f;
        resetAllRegisters();
        gTestTrace.clear();

        ContentWriter w;
        w.groups = {"Boxes", "Others"};
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        // A 48 x 16 sheet cut into 16 x 16 cells gives the three frames, 0 to 2, that the animated
        // type plays.
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(48, 16), imagew::frameTable(3, imagew::gridFrames(48, 16, 16, 16)))}};
        imagew::ObjectViewBase view;
        view.w = view.h = 16;
        // Type 0: a box in group 0 with a static view.
        ObjectTypeSpec box;
        box.typeName = "Box";
        box.group = 0;
        box.views = {imagew::objectStaticView(view, 0)};
        // Type 1: a shot that reports where its handlers see it and sets its
        // configured speed to 100 in "onInit".
        ObjectTypeSpec shot;
        shot.typeName = "Shot";
        shot.extentLeft = shot.extentRight = shot.extentUp = shot.extentDown = 2;
        // The position is logged first, so the "init" entry shows where the object stood when its
        // handler began; property 8 with a single value then sets the speed of both axes.
        std::vector<CommandSpec> init = logPosition("init");
        init.push_back(set("t", 8, {"100"}));
        shot.handlers = {{"onInit", 0, init}, {"onCreate", 0, logPosition("create")}};
        // Type 2: three frames of 20 ms once.
        ObjectTypeSpec anim;
        anim.typeName = "Anim";
        anim.views = {imagew::objectAnimatedView(view, {0, 1, 2}, 20, false, false, 0)};
        w.objects = {ContentSlot(objectTypeRecord(box)), ContentSlot(objectTypeRecord(shot)),
                     ContentSlot(objectTypeRecord(anim))};

        LevelSpec level;
        // The first two numbers of a placed object are its type and its id, followed by its
        // position: objects 0 and 1 are boxes and object 2 is the animated one. "Sky" exists to
        // give Create a layer that is found by name but holds no items.
        level.layers = {backgroundLayer("Sky", 64, 64, 1, 1, {-1}, false, false, 1, 1, 0, 0),
                        itemLayer("Items", 800, 600, {placed(0, 0, 100, 50), placed(0, 1, 300, 200), placed(2, 2, 0, 0)})};
        // An object whose "onCreate" makes another while its layer walks its list.
        LevelSpec maker;
        // The maker stands at (10, 20) ahead of the second box. Its handler creates a shot at (5,
        // 6) relative to itself, which joins the list behind that box while the walk is still at
        // the maker.
        maker.layers = {itemLayer(
            "Items", 800, 600,
            {placed(0, 0, 10, 20,
                    {{"onCreate", 0, {cmd::logText("maker;"), create("t", "1", "Items", "5", "6", "v0")}}}),
             placed(0, 1, 0, 0, {{"onCreate", 0, {cmd::logText("box;")}}})})};
        w.levels = {{"L.mv", levelBody(level)}, {"M.mv", levelBody(maker)}};
        completeForLevels(w);
        // The files have to be on disk before the session is constructed, and the session has to
        // exist before a level can load from it.
        w.write();
        session = std::make_unique<ContentSession>();
        load("L.mv");
    }
    void TearDown() override {
        // Teardown goes from user to used: the level with its objects, then pending actions, then
        // whatever was retired for later deletion, and only then the content and the global game
        // pointer. The test records are fixture members, so they outlive the actions created from
        // them.
        level_.reset();
        game.clearAllActions();
        deleteRetired();
        session.reset();
        gGame = nullptr;
        gTestTrace.clear();
    }

    void load(const char* name) {
        // The old level is dropped in a step of its own, because reset(new Level()) would
        // construct the new one while the old one still exists. Retired objects of the old level
        // are freed before the next load.
        level_.reset();
        deleteRetired();
        level_.reset(new Level());
        level_->load(name);
    }
    // The cast is unchecked; it holds because both written levels have an item layer of this name.
    LayerItem* items() const { return static_cast<LayerItem*>(level_->findLayer("Items")); }
    // Gives null for an unknown id, which is how the tests see that an object has been deleted.
    Object* object(int32_t id) const { return dynamic_cast<Object*>(level_->findObject(id)); }
    // Builds a one-group handler set from the records and runs it at once, with "t" meaning self
    // and "o" meaning other. The set is released on return, while commands that wait stay in
    // self's running list and go on with its updates.
    void run(Script* self, Script* other, const std::vector<CommandSpec>& commands) {
        std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, commands}}));
        self->runGroup(set->findGroup("go"), other);
    }
    // Without explicit objects, "t" is the box at (100, 50) and "o" the box at (300, 200).
    void run(const std::vector<CommandSpec>& commands) { run(object(0), object(1), commands); }
    // Items of the layer after the placed ones, head to tail.
    std::vector<Object*> layerObjects() const {
        // The walk starts at the first node, so the three objects placed in "L.mv" are counted
        // too: one created object makes the size 4. An item that is not an Object would appear as
        // null.
        std::vector<Object*> all;
        for (PtrListNode<Item>* n = items()->items.first; n; n = n->next) all.push_back(dynamic_cast<Object*>(n->value));
        return all;
    }
    // A test behaviour of that kind that stays in the update list.
    TestAction* behaviour(Object* o, const std::string& name, int32_t kind, std::function<void()> body = {}) {
        // The record goes into the fixture's list because the action made from it is used long
        // after this call. The kind is overwritten before the action enters the update list, so
        // that RemoveUpdate can find it by any kind a test asks for.
        auto* record = new TestCommand(name, {1});
        if (body) record->onUpdate({true}, [body](TestAction&) { body(); });
        else record->onUpdate({true});
        records.emplace_back(record);
        auto* action = static_cast<TestAction*>(record->createAction(o));
        action->kind = kind;
        o->addToUpdateList(action);
        return action;
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Level> level_;
    std::vector<std::unique_ptr<TestCommand>> records;
};

// Ids come from a counter that is lowered before use, so it holds the last id given: it starts at
// -1 and three objects get -2, -3 and -4. The third command names no register as its result, yet
// its object still takes an id.
TEST_F(ObjectLifecycleTest, CreateGivesRunTimeIdsAndPlacesBeforeOnInit) {
    Image* image = gData->images.at(0);
    EXPECT_FALSE(image->pixelsLoaded);
    run({create("n", "1", "Items", "40", "30", "v1"), create("n", "1", "Items", "41", "31", "v2"),
         create("n", "1", "Items", "0", "0", "none")});
    EXPECT_STREQ(valueRegister(1), "-2");
    EXPECT_STREQ(valueRegister(2), "-3");
    EXPECT_EQ(level_->nextRuntimeId, -4);
    ASSERT_NE(object(-2), nullptr);
    EXPECT_EQ(object(-2)->x, 40.0f);
    // The shot's extents are 2, so its box starts at 40 - 2 = 38; the box already follows the new
    // position without an update.
    EXPECT_EQ(object(-2)->boxLeft, 38.0f);
    EXPECT_EQ(object(-3)->y, 31.0f);
    EXPECT_EQ(layerObjects().back(), object(-4));
    // "onInit" saw the final place; "onCreate" waits for the object's update.
    EXPECT_EQ(scriptLog(), "init:40,30;init:41,31;init:0,0;");
    // The loading pass loaded what the level's objects use.
    EXPECT_TRUE(image->pixelsLoaded);
    // Updating a single object runs the waiting "onCreate" of that one only; the other two add
    // nothing to the log.
    object(-2)->update();
    EXPECT_EQ(scriptLog(), "init:40,30;init:41,31;init:0,0;create:40,30;");
}

TEST_F(ObjectLifecycleTest, CreateResolvesAgainstTheAnchorOrSelf) {
    // Both objects carry a variable of the same name with different values, so the resulting x
    // tells which object a text was resolved with.
    run(object(0), nullptr, {cmd::addVar("%dx", "7")});
    run(object(1), nullptr, {cmd::addVar("%dx", "9")});
    // With an anchor the texts resolve with the other object, without one with self.
    run({create("n", "1", "Items", "@dx", "3", "v1"), create("0", "1", "Items", "@dx", "-5", "v2"),
         create("o", "1", "Items", "0", "0", "v3")});
    EXPECT_EQ(object(-2)->x, 7.0f);
    EXPECT_EQ(object(-2)->y, 3.0f);
    EXPECT_EQ(object(-3)->x, 109.0f);
    EXPECT_EQ(object(-3)->y, 45.0f);
    EXPECT_EQ(object(-4)->x, 300.0f);
    EXPECT_EQ(object(-4)->y, 200.0f);

    // Not an item layer, or no layer of that name: no object, no id taken.
    const size_t before = layerObjects().size();
    // The layer is checked before an id is taken, so a failed Create leaves no gap in the
    // numbering and does not write its result register.
    run({create("n", "1", "Sky", "0", "0", "v4"), create("n", "1", "Nope", "0", "0", "v4")});
    EXPECT_EQ(level_->nextRuntimeId, -4);
    EXPECT_EQ(layerObjects().size(), before);
    EXPECT_STREQ(valueRegister(4), "");
}

// Loading alone runs no "onCreate", so the log is still empty before the first walk. The shot's
// "onInit" runs inside the maker's handler at (10 + 5, 20 + 6); its "onCreate" follows after the
// second box, because the walk reaches the appended tail.
TEST_F(ObjectLifecycleTest, AnObjectMadeWhileTheLayerWalksRunsItsOnCreateInTheSameWalk) {
    load("M.mv");
    EXPECT_EQ(scriptLog(), "");
    level_->update();
    EXPECT_EQ(scriptLog(), "maker;init:15,26;box;create:15,26;");
    EXPECT_STREQ(valueRegister(0), "-2");
    // Its removal in a later walk takes it out of the run-time list.
    run({remove("-2")});
    EXPECT_NE(object(-2), nullptr);
    level_->update();
    EXPECT_EQ(object(-2), nullptr);
    EXPECT_EQ(layerObjects().size(), 2u);
}

// Unlike Create, Fire runs "onInit" before placing the shot, hence 0,0 in the log, and runs
// "onCreate" at once instead of waiting for an update. The source moves left, so the offset 20
// gives x = 100 - 20 = 80.
TEST_F(ObjectLifecycleTest, FireAimsAtTheTargetWithItsSpeedsInProportion) {
    Object* source = object(0);  // at (100, 50), facing and moving left
    Object* target = object(1);
    target->placeX(110);
    target->placeY(10);
    run({fire("t", "o", 1, 1, 20, 0, 0)});
    // The offset is mirrored by the source's direction.
    EXPECT_EQ(scriptLog(), "init:0,0;create:80,50;");
    std::vector<Object*> all = layerObjects();
    ASSERT_EQ(all.size(), 4u);
    Object* shot = all[1];
    EXPECT_EQ(all[0], source);
    // A fired object keeps id -1 and leaves the run-time counter alone, so it cannot be looked up
    // by an id of its own; the test reaches it through its place in the list, directly after the
    // source.
    EXPECT_EQ(shot->id, -1);
    EXPECT_EQ(level_->nextRuntimeId, -1);
    EXPECT_EQ(shot->x, 80.0f);
    EXPECT_EQ(shot->y, 50.0f);
    // 30 right and 40 up: the larger axis keeps the speed.
    EXPECT_EQ(shot->maxSpeedX, 75.0f);
    EXPECT_EQ(shot->maxSpeedY, 100.0f);
    EXPECT_EQ(shot->dirX, 1);
    EXPECT_EQ(shot->dirY, -1);
    EXPECT_FALSE(shot->movedX);

    // Before the source; along the source's directions; facing it.
    source->dirX = 1;
    source->dirY = -1;
    // With dirX now 1 the offset is added: 100 + 20 = 120. The vertical offset is not mirrored:
    // dirY is -1 and y is still 50 + 5 = 55.
    run({fire("t", "o", 1, 0, 20, 5, 1)});
    all = layerObjects();
    ASSERT_EQ(all.size(), 5u);
    Object* along = all[0];
    EXPECT_EQ(all[1], source);
    EXPECT_EQ(along->x, 120.0f);
    EXPECT_EQ(along->y, 55.0f);
    EXPECT_EQ(along->facing, 1);
    EXPECT_EQ(along->dirX, 1);
    EXPECT_EQ(along->dirY, -1);

    // A target on the spot leaves the speeds as "onInit" set them.
    target->placeX(120);
    target->placeY(50);
    run({fire("t", "o", 1, 1, 20, 0, 0)});
    Object* close = layerObjects()[2];
    EXPECT_EQ(close->maxSpeedX, 100.0f);
    EXPECT_EQ(close->maxSpeedY, 100.0f);

    // Nothing without a source or a target.
    run({fire("n", "o", 1, 1, 0, 0, 0), fire("t", "99", 1, 1, 0, 0, 0)});
    EXPECT_EQ(layerObjects().size(), 6u);
}

TEST_F(ObjectLifecycleTest, FireIntoNoLayerRunsTheHandlersAndFreesTheObject) {
    run({fire("t", "o", 1, 2, 0, 0, 0)});
    EXPECT_EQ(scriptLog(), "init:0,0;create:100,50;");
    EXPECT_EQ(layerObjects().size(), 3u);
    // These calls have no expectation of their own. The shot is freed and the level walked once
    // more, which would touch freed memory if a list still held it.
    deleteRetired();
    level_->update();
}

TEST_F(ObjectLifecycleTest, RemoveFlagsTheObjectAndItsLayerDeletesItLater) {
    // An object may remove itself in the middle of its own handler. The commands after Remove
    // still run and property 0 still reads its id, because the deletion is left to the layer's
    // walk.
    run(object(1), nullptr, {remove("t"), cmd::logText("still;"), get("t", 0, "v1")});
    EXPECT_EQ(scriptLog(), "still;");
    EXPECT_STREQ(valueRegister(1), "1");
    ASSERT_NE(object(1), nullptr);
    EXPECT_TRUE(object(1)->dead);
    items()->update();
    EXPECT_EQ(object(1), nullptr);
    EXPECT_EQ(layerObjects().size(), 2u);
}

TEST_F(ObjectLifecycleTest, RemoveUpdateTakesTheFirstBehaviourOfTheChosenKind) {
    struct Case {
        int32_t which, kind;
    };
    // Each pair is the command's index and the kind it removes. Indexes 10 and 13 both lead to
    // kind 0, as does -1, which lies below the table.
    const std::vector<Case> cases = {{0, 53},  {1, 9},    {2, 74},  {3, 2},  {4, 128}, {5, 4},  {6, 1},
                                     {7, 13},  {8, 69},   {9, 98},  {10, 0}, {11, 106}, {12, 111}, {13, 0},
                                     {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        Object* o = object(0);
        o->clearUpdateList();
        takeTrace();
        // The decoy in front must differ from the wanted kind, so it is 9 except when 9 itself is
        // being looked for. Removing "first" and not "second" then shows that the search matches
        // by kind and stops at the first hit.
        behaviour(o, "other", c.kind == 9 ? 2 : 9);
        behaviour(o, "first", c.kind);
        behaviour(o, "second", c.kind);
        run({removeUpdate("t", c.which)});
        EXPECT_EQ(takeTrace(), "~first");
        EXPECT_EQ(o->updateList.count, 2);
    }
    object(0)->clearUpdateList();
    takeTrace();
    // No match: nothing.
    behaviour(object(0), "kept", 9);
    // Index 0 looks for kind 53 and finds only kind 9. The second command would match that kind,
    // but its object reference names nothing.
    run({removeUpdate("t", 0), removeUpdate("n", 1)});
    EXPECT_EQ(object(0)->updateList.count, 1);
}

// A running behaviour cannot be deleted under its own call, so removal takes it off the list at
// once and postpones the deletion. That is why the same command, issued twice from b1, reaches b2
// the second time, and why the step can still continue with b3.
TEST_F(ObjectLifecycleTest, ABehaviourRemovedFromInsideItsOwnUpdateFinishesIt) {
    Object* o = object(0);
    behaviour(o, "b1", 9, [this, o] { run(o, o, {removeUpdate("t", 1), removeUpdate("t", 1)}); });
    behaviour(o, "b2", 9);
    behaviour(o, "b3", 9);
    takeTrace();
    o->stepUpdateList();
    // The first removal lets go of b1 (deleted once its update returns); the
    // second finds b2; b3 stays.
    EXPECT_EQ(takeTrace(), "b1.update ~b2 ~b1 b3.update");
    EXPECT_EQ(o->updateList.count, 1);
    deleteRetired();
}

TEST_F(ObjectLifecycleTest, ClearObjectTable) {
    struct Case {
        int32_t what;
        int running, updates;
        bool movement;
        bool motionReset, contactsCleared;
    };
    // After "what", a row gives the number of running actions left, the number of behaviours left,
    // whether the movement action stays, whether the motion is reset and whether the contacts are
    // cleared. Row 6 is past the last choice and changes nothing.
    const std::vector<Case> cases = {
        {0, 0, 0, false, false, false}, {1, 0, 1, true, false, false}, {2, 1, 0, true, false, false},
        {3, 1, 1, false, false, false}, {4, 1, 1, true, true, false},  {5, 1, 1, true, false, true},
        {6, 1, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("L.mv");
        Object* o = object(0);
        records.emplace_back(new TestCommand("pending", {2}));
        records.emplace_back(new TestCommand("patrol", {0}));
        // The two records just added are picked by position from the end. The call to behaviour()
        // has to come after this, since it appends a record too and would shift both positions.
        o->runningList.pushBack(records[records.size() - 2]->createAction(o));
        o->setMovementAction(records.back()->createAction(o));
        behaviour(o, "move", 0);
        // Moving by 5 sets movedX and a frame delta of 5, and the contact flags are raised by
        // hand, so that each part has something to lose.
        o->moveByX(5);
        o->onGround = o->onObject = o->onWorldGround = true;
        // The command runs on object 1 and names object 0 as "o", so the lists being counted are
        // not those of the object that runs the command.
        run(object(1), object(0), {clearObject("o", c.what)});
        EXPECT_EQ(o->runningList.count, c.running);
        EXPECT_EQ(o->updateList.count, c.updates);
        EXPECT_EQ(o->movementAction != nullptr, c.movement);
        EXPECT_EQ(o->hasMovementAction, c.movement);
        EXPECT_EQ(o->movedX, !c.motionReset);
        EXPECT_EQ(o->frameDeltaX, c.motionReset ? 0.0f : 5.0f);
        EXPECT_EQ(o->onGround, !c.contactsCleared);
        EXPECT_EQ(o->onObject, !c.contactsCleared);
        EXPECT_EQ(o->onWorldGround, !c.contactsCleared);
    }
}

TEST_F(ObjectLifecycleTest, ClearingTheUpdateListTwiceFromInsideABehaviourIsSafe) {
    Object* o = object(0);
    // The first clear deletes b2 and lets go of b1, which is still running. The next two commands
    // then meet an empty list, and b1 must still be deleted exactly once, after its update
    // returns.
    behaviour(o, "b1", 0, [this, o] { run(o, o, {clearObject("t", 2), clearObject("t", 0), removeUpdate("t", 10)}); });
    behaviour(o, "b2", 0);
    takeTrace();
    o->stepUpdateList();
    EXPECT_EQ(takeTrace(), "b1.update ~b2 ~b1");
    EXPECT_EQ(o->updateList.count, 0);
    deleteRetired();
}

TEST_F(ObjectLifecycleTest, WaitEndAnimBlocksUntilTheMainViewHasFinished) {
    Object* anim = object(2);
    // 25 ms per update exceeds the 20 ms of one frame, so three updates play the three frames and
    // the wait ends in the third.
    game.frameDelta = 0.025f;  // one frame of the animation per update
    // "o" names the running object itself, not the other object (whose
    // static view never finishes).
    run(anim, object(0), {waitEndAnim("o"), cmd::logText("ended;")});
    anim->update();
    anim->update();
    EXPECT_EQ(scriptLog(), "");
    anim->update();
    EXPECT_EQ(scriptLog(), "ended;");
    EXPECT_EQ(anim->runningList.count, 0);

    // A static view never reports an end.
    Object* box = object(0);
    run(box, nullptr, {waitEndAnim("t"), cmd::logText("never;")});
    for (int i = 0; i < 5; ++i) box->update();
    // The two entries are the wait itself and the log command held back behind it.
    EXPECT_EQ(box->runningList.count, 2);
    // A missing object ends the wait at once.
    run(object(1), nullptr, {waitEndAnim("99"), cmd::logText("none;")});
    EXPECT_EQ(scriptLog(), "ended;none;");
}

TEST_F(ObjectLifecycleTest, WaitEndAnimOnAnObjectThatIsDeletedEnds) {
    Object* waiter = object(1);
    // Object 0 has a static view, so only its deletion can end this wait. It also stands before
    // the waiter in the layer, so one walk first deletes it and then updates the waiter, which
    // notices in the same pass.
    run(waiter, nullptr, {waitEndAnim("0"), cmd::logText("gone;")});
    waiter->update();
    EXPECT_EQ(scriptLog(), "");
    object(0)->dead = true;
    items()->update();  // deletes it, then the waiter's wait ends
    EXPECT_EQ(object(0), nullptr);
    EXPECT_EQ(scriptLog(), "gone;");
}

TEST_F(ObjectLifecycleTest, AttachMeasuresFromTheHolderCentreAndMirrorsForTheFacing) {
    Object* o = object(0);
    Object* holder = object(1);  // (300, 200), centre offset 0
    // The object's old position plays no part: 300 + 10 = 310 and 200 - 4 = 196.
    run(o, holder, {attach("o", "t", 10, -4)});
    EXPECT_EQ(o->parent, holder);
    EXPECT_EQ(o->x, 310.0f);
    EXPECT_EQ(o->y, 196.0f);
    EXPECT_EQ(o->offsetX, 10.0f);
    o->setFacing(1);
    // "o" as the attached object names the running object itself.
    run(o, holder, {attach("o", "o", 10, 0)});
    EXPECT_EQ(o->x, 290.0f);
    holder->moveByX(5);
    EXPECT_EQ(o->x, 295.0f);

    // A holder with centre offset 10 (extents 0 and 20), attached facing left.
    Object* anim = object(2);
    // Property 7 sets the extents left, right, up and down. With 0 and 20 the centre lies (20 - 0)
    // / 2 = 10 right of the holder's x, so an offset of 10 ends at x + 20.
    run(holder, nullptr, {set("t", 7, {"0", "20", "10", "10"})});
    ASSERT_EQ(holder->centreOffsetX, 10.0f);
    run(anim, holder, {attach("o", "t", 10, 0)});
    EXPECT_EQ(anim->x, holder->x + 20.0f);

    // What a holder holds cannot become its holder.
    run(holder, o, {attach("o", "t", 0, 0)});
    EXPECT_EQ(holder->parent, nullptr);
    EXPECT_EQ(holder->children.count, 2);
}

TEST_F(ObjectLifecycleTest, DettachLeavesTheActualParent) {
    Object* a = object(0);
    Object* b = object(1);
    Object* c = object(2);
    run(a, b, {attach("o", "t", 0, 0)});
    ASSERT_EQ(a->parent, b);
    const float x = a->x;
    // The holder operand names another object: a still leaves b.
    run(a, nullptr, {dettach("2", "t")});
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(b->children.count, 0);
    EXPECT_EQ(a->x, x);

    // "o" in the attached operand names the holder.
    run(b, c, {attach("o", "t", 0, 0)});
    ASSERT_EQ(b->parent, c);
    // The holder operand "1" is b, and "o" as the attached object means that same holder, so b
    // leaves c although a runs the command. The second command has neither a holder nor a parent
    // to leave and does nothing.
    run(a, a, {dettach("1", "o"), dettach("n", "t")});
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(c->children.count, 0);
}

TEST_F(ObjectLifecycleTest, GroupJoinsOnceLeavesAndIsLeftOnDeletion) {
    Object* o = object(0);
    PtrList<Object>* others = level_->groupList(1);
    ASSERT_NE(others, nullptr);
    // Joining twice counts once. Group 7 does not exist and mode 2 is neither joining nor leaving,
    // so the last two commands change nothing.
    run({group("t", 0, 1), group("t", 0, 1), group("t", 0, 7), group("t", 2, 1)});
    EXPECT_EQ(others->count, 1);
    EXPECT_EQ(o->groups.count, 2);  // its type's group and this one
    run({group("t", 1, 1), group("t", 1, 1)});
    EXPECT_EQ(others->count, 0);
    EXPECT_EQ(o->groups.count, 1);
    EXPECT_EQ(level_->groupList(0)->count, 2);

    // The object is in both groups when it is deleted, and each group list must drop it; otherwise
    // the list would keep a pointer to a freed object.
    run({group("t", 0, 1), remove("t")});
    items()->update();
    EXPECT_EQ(others->count, 0);
    EXPECT_EQ(level_->groupList(0)->count, 1);
}

}  // namespace
