// Levels read from written content: the order of "onInit" and "onCreate",
// the slot table, run-time ids, groups and lookups, the layer kinds whose
// records are read but hold nothing yet, the item layer's walk (dead items
// deleted after the layer's update), frozen levels and layer order, drawing
// under the camera, the teardown before "onEnd", and two levels alive at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_video.h"
#include "platform/matrix.h"
#include "platform/system.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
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
#include "ui/gui.h"
#include "world/camera.h"
#include "world/layer.h"
#include "world/layer_collision.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace {

using cmd::logGroup;

// onInit and onCreate that log "<tag>.init;" and "<tag>.create;".
std::vector<GroupSpec> traced(const std::string& tag) {
    // The tag goes into the shared script log, so a test can compare one string and see which
    // script ran which event and in what order.
    return {logGroup("onInit", tag + ".init;"), logGroup("onCreate", tag + ".create;")};
}

// Appends a test command to a group of a handler set (the group is made
// when missing).
void appendTo(ScriptData* set, const char* group, TestCommand* command) {
    // The lookup comes first so that a group the set already holds keeps its commands and the new
    // one runs after them. The "onEnd" test relies on this: its hook joins the group that already
    // logs "end;".
    ScriptGroupData* g = set->findGroup(group);
    if (!g) {
        g = new ScriptGroupData(group, 0);
        set->appendGroup(g);
    }
    g->appendCommand(command);
}

// The body is copied into the command, but whatever it captures by reference is not, so those
// locals must still be alive whenever the command can run.
TestCommand* hook(const char* name, std::function<void(Script*)> body) {
    return (new TestCommand(name))->onExecute([body](TestAction&, Script* self) { body(self); });
}

// An update-list entry that runs body on every update and stays.
void addUpdateHook(Script* script, const char* name, std::function<void()> body) {
    // The records are static because a script's update list goes on using the action made from
    // them. They last until the program ends, so a script deleted late in teardown still has its
    // command. Locals captured by reference in a body must outlive the last update of that script.
    static std::vector<std::unique_ptr<TestCommand>> records;
    auto* record = new TestCommand(name, {1});
    record->onUpdate({true}, [body](TestAction&) { body(); });
    records.emplace_back(record);
    script->addToUpdateList(record->createAction(script));
}

// Fixture that gives each test fresh video state, a fixed clock, its own content directory and
// ownership of the levels it loads. A test fills a ContentWriter, calls write() and then
// loadLevel(), in that order, since a level is read from the written files.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        // The world matrix is global video state and rendering changes it, so it starts from
        // identity and no earlier test's camera leaks in.
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        // Time and frame step are fixed, so update results do not depend on how fast the machine
        // runs.
        game.clock = 100.0;
        game.frameDelta = 0.02f;
        resetAllRegisters();
        gTestTrace.clear();
    }
    void TearDown() override {
        // Deleting a level can still run "onEnd" and touch object data, so the levels go first,
        // while the session and gGame exist. Retired objects are deleted next, then the content.
        // The trace is cleared last because the earlier steps may add to it.
        levels.clear();
        deleteRetired();
        session.reset();
        gGame = nullptr;
        gTestTrace.clear();
    }

    // Object type 0 "Crate" (group 0, extents 10, a 16 x 16 static view of
    // image 0) and type 1 "Ghost" (no views, no group).
    ContentWriter baseContent() {
        ContentWriter w;
        // No type belongs to "Others", which lets a test tell an existing but empty group (index
        // 1) from an index out of range (2 or -1).
        w.groups = {"Crates", "Others"};
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        // The 32 x 16 picture is cut into 16 x 16 cells, giving two frames, 0 and 1.
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        ObjectTypeSpec crate;
        crate.typeName = "Crate";
        crate.group = 0;
        imagew::ObjectViewBase view;
        view.name = "main";
        view.image = 0;
        view.w = 16;
        view.h = 16;
        // The view shows frame 1 rather than 0, so a draw that merely fell back to the first frame
        // would fail the frame check in the drawing test.
        crate.views = {imagew::objectStaticView(view, 1)};
        crate.handlers = traced("crate");
        ObjectTypeSpec ghost;
        ghost.typeName = "Ghost";
        ghost.handlers = traced("ghost");
        w.objects = {ContentSlot(objectTypeRecord(crate)), ContentSlot(objectTypeRecord(ghost))};
        return w;
    }
    void write(ContentWriter w) {
        // The writer was passed by value, so completing it here leaves the caller's copy as it
        // was. The session is made after the files are written because it works from them.
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
    }
    Level* loadLevel(const char* name, Level* level = nullptr) {
        // A test may pass a level it has already prepared, for instance with extra handlers that
        // must be in place before load() runs "onInit".
        if (!level) level = new Level();
        // The fixture owns the level from before the load, so teardown frees it even when the test
        // stops early. The returned pointer is valid until release() or TearDown().
        levels.emplace_back(level);
        level->load(name);
        return level;
    }
    void release(Level* level) {
        // Resetting the pointer destroys the level here, "onEnd" included. The emptied entry stays
        // in the vector, so the loop's iterators remain valid.
        for (auto& l : levels)
            if (l.get() == level) l.reset();
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the
    // session and the levels that use its files.
    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::vector<std::unique_ptr<Level>> levels;
};

TEST_F(LevelTest, InitRunsWhileLoadingInStreamOrderAndCreateInTheFirstUpdate) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.handlers = traced("level");
    std::vector<GroupSpec> replaced = traced("second");
    // Mode 1 makes these groups replace those of the type, which is why the log shows "second" and
    // nowhere "ghost".
    for (GroupSpec& g : replaced) g.mergeMode = 1;
    // Mode 0 leaves a group of the type unchanged; new names are added.
    replaced.push_back(logGroup("onInit", "ignored;"));
    level.layers = {backgroundLayer("Sky", 64, 64, 2, 1, {-1, -1}, true, false, 2.0f, 1.0f, 0, 0, traced("sky")),
                    itemLayer("Items", 800, 600, {placed(0, 0, 10, 20), placed(1, 1, 30, 40, replaced)},
                              traced("items")),
                    roadLayer("Roads", 100, 100, {}, {}, {}, traced("roads"))};
    w.levels = {{"L.mv", levelBody(level)}};
    w.guis = {{"Interface.mv", plainScreen(traced("ui"))}};
    write(w);

    Level* l = loadLevel("L.mv");
    // The placed object's own block replaced its type's handlers.
    const std::string loaded = "level.init;sky.init;items.init;crate.init;second.init;roads.init;ui.init;";
    // The order follows the stream: the level first, then each layer followed by the objects
    // placed in it, and the interface last.
    EXPECT_EQ(scriptLog(), loaded);
    l->update();
    const std::string created = loaded + "level.create;items.create;crate.create;second.create;ui.create;";
    // The log has no "sky.create;" or "roads.create;", although both layers ran their "onInit".
    EXPECT_EQ(scriptLog(), created);
    // Layers that do not step their lists never run their "onCreate".
    l->update();
    // A second update adds nothing, so "onCreate" runs once per script and is not repeated each
    // frame.
    EXPECT_EQ(scriptLog(), created);
}

TEST_F(LevelTest, LevelInitSeesNoLayerAndItsVariablesReachTheObjects) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Items", 800, 600, {placed(0, 0, 10, 20), placed(0, 1, 30, 40)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);

    std::vector<std::string> seen;
    // The hook goes into the handler set of object type 0, not into one object, so both placed
    // crates run it. It has to be added before the level loads, as "onInit" runs during loading.
    // The id is already set by then, hence "obj0" and "obj1".
    appendTo(gData->getObjectData(0)->script.get(), "onInit", hook("objectInit", [&](Script* self) {
                 seen.push_back(std::string("obj") + std::to_string(self->id) + "=" + resolveValue("#score", self, self));
             }));
    --gData->getObjectData(0)->useCount;

    auto* l = new Level();
    // The level is made by hand so its handler set can be extended before load(). At the time the
    // hook runs the camera exists, but layers, slots and interface do not.
    appendTo(l->handlerSet.get(), "onInit", hook("levelInit", [&](Script* self) {
                 Level* lv = static_cast<Level*>(self);
                 EXPECT_EQ(lv->layerCount, 0);
                 EXPECT_EQ(lv->findLayer("Items"), nullptr);
                 EXPECT_EQ(lv->findObject(0), nullptr);
                 EXPECT_EQ(lv->gui, nullptr);
                 EXPECT_EQ(gCamera, lv->camera);
                 auto* var = new Var();
                 var->set("#score", "7");
                 // The variable is created with the level as its script. The objects then read
                 // "#score" with themselves as the script and still get 7, so the name is looked
                 // up beyond the object.
                 createScopedVar(var, self);
             }));
    loadLevel("L.mv", l);
    EXPECT_EQ(seen, (std::vector<std::string>{"obj0=7", "obj1=7"}));
    // The level's command has both its entries before the first object's command starts, so
    // variables set in the level's "onInit" are ready for objects.
    EXPECT_EQ(takeTrace(), "levelInit ~levelInit objectInit ~objectInit objectInit ~objectInit");
}

TEST_F(LevelTest, SizeCameraBoundsSlotsAndGroups) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.width = 2001;
    level.height = 999;
    level.slotCount = 4;
    // The arguments of placed() are type, id, x and y. Ids 0, 3 and 2 are used in a table of four,
    // so slot 1 stays empty, and id 3 is read before id 2 to show that the id picks the slot, not
    // the reading order.
    level.layers = {itemLayer("Items", 800, 600, {placed(0, 0, 10, 20), placed(1, 3, 0, 0), placed(0, 2, 5, 5)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);

    Level* l = loadLevel("L.mv");
    // The half width keeps its fraction, 2001 / 2 = 1000.5, while the camera bounds are whole
    // numbers cut toward zero: -1000 to 1000, and for the height 999 / 2 = 499.5 gives -499 to
    // 499.
    EXPECT_EQ(l->halfWidth, 1000.5f);
    EXPECT_EQ(l->camera->minX, -1000);
    EXPECT_EQ(l->camera->maxX, 1000);
    EXPECT_EQ(l->camera->minY, -499);
    EXPECT_EQ(l->camera->maxY, 499);
    EXPECT_EQ(l->maxStep, 49.0f);
    EXPECT_TRUE(l->inputEnabled);
    EXPECT_TRUE(l->layersForward);
    EXPECT_FALSE(l->frozen);
    ASSERT_EQ(l->slotCount, 4);
    EXPECT_EQ(l->findObject(1), nullptr);
    auto* first = dynamic_cast<Object*>(l->findObject(0));
    auto* third = dynamic_cast<Object*>(l->findObject(2));
    ASSERT_TRUE(first && third);
    EXPECT_EQ(first->x, 10.0f);
    EXPECT_EQ(l->findObject(3)->id, 3);
    EXPECT_EQ(l->findObject(4), nullptr);
    // The crates joined their group in load order; the ghost has none.
    ASSERT_EQ(l->groupCount, 2);
    PtrList<Object>* crates = l->groupList(0);
    ASSERT_EQ(crates->count, 2);
    EXPECT_EQ(crates->first->value, first);
    EXPECT_EQ(crates->last->value, third);
    EXPECT_EQ(l->groupList(1)->count, 0);
    EXPECT_EQ(l->groupList(2), nullptr);
    EXPECT_EQ(l->groupList(-1), nullptr);
    // Membership is also recorded on the object's side, one entry for the single group it joined.
    EXPECT_EQ(first->groups.count, 1);
}

TEST_F(LevelTest, LookupsAndObjectReferences) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.slotCount = 13;
    level.layers = {itemLayer("Twice", 10, 10, {placed(1, 12, 0, 0)}), itemLayer("Other", 10, 10, {}),
                    itemLayer("Twice", 20, 20, {})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");

    // Two layers share this name and the first one in layer order is found. The comparison is
    // case-sensitive, and a null name finds nothing.
    EXPECT_EQ(l->findLayer("Twice"), l->layers[0]);
    EXPECT_EQ(l->findLayer("Other"), l->layers[1]);
    EXPECT_EQ(l->findLayer("twice"), nullptr);
    EXPECT_EQ(l->findLayer(nullptr), nullptr);

    // Run-time ids count down from -2 and are never reused.
    auto* layer = static_cast<LayerItem*>(l->layers[1]);
    auto* runtime = new Object();
    // An object made at run time is assembled by hand: initialised from type 1, finished, put in
    // the layer's list, given an id and then registered. The id is set before addDynamicObject()
    // so that a lookup by id can find it.
    ASSERT_TRUE(runtime->initFromData(1, layer));
    runtime->finishInit();
    layer->items.pushBack(runtime);
    // This id is taken and given to no object, so -2 must resolve to nothing below although it has
    // been issued.
    EXPECT_EQ(l->takeRuntimeId(), -2);
    runtime->id = l->takeRuntimeId();
    EXPECT_EQ(runtime->id, -3);
    l->addDynamicObject(runtime);
    auto* anonymous = new Object();
    ASSERT_TRUE(anonymous->initFromData(1, layer));
    anonymous->finishInit();
    layer->items.pushBack(anonymous);

    Item* twelve = l->findObject(12);
    ASSERT_NE(twelve, nullptr);
    Object self, other;
    auto* var = new Var();
    // A reference may be a variable name: "%target" is read from self as "12" and then resolved
    // like the plain number.
    var->set("%target", "12");
    self.variables.pushBack(var);
    // Words name the two scripts passed in or nothing, numbers from 0 up name slots and numbers
    // from -2 down name run-time objects. With 13 slots, "12" is the last valid one and "13" is
    // just past the end. The whole text must be a number, so "12x" and " 12" find nothing instead
    // of object 12.
    struct Case {
        const char* text;
        Item* expected;
    } cases[] = {{"none", nullptr}, {"n", nullptr}, {"nobody", nullptr}, {"other", &other}, {"o", &other},
                 {"this", &self},   {"t", &self},   {"12", twelve},       {"-3", runtime},  {"-2", nullptr},
                 {"-1", nullptr},   {"13", nullptr}, {"%target", twelve}, {"", nullptr},    {"12x", nullptr},
                 {"abc", nullptr},  {"-", nullptr},  {" 12", nullptr}};
    for (const Case& c : cases) EXPECT_EQ(l->resolveObjectRef(c.text, &self, &other), c.expected) << c.text;
    // Through gLevel, and a script that is no item names none.
    EXPECT_EQ(resolveObjectRef("12", &self, &other), twelve);
    // The level is a script but not an item, so even the word for the other script gives null when
    // a level is passed there.
    EXPECT_EQ(resolveObjectRef("o", &self, l), nullptr);

    // The anonymous item is in no table but still updated and deleted.
    anonymous->dead = true;
    runtime->dead = true;
    // One walk deletes both objects and also takes the registered one out of the run-time table.
    // Neither pointer may be used after this call.
    layer->update();
    EXPECT_EQ(layer->items.count, 0);
    EXPECT_EQ(l->findObject(-3), nullptr);
    EXPECT_EQ(l->runtimeObjects.count, 0);
}

TEST_F(LevelTest, NoSlotTableFindsNothing) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.slotCount = 0;
    level.layers = {itemLayer("Items", 10, 10, {placed(0, 0, 0, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");
    // With a count of 0 no table is allocated, so a lookup has to check the range before it
    // touches the pointer.
    EXPECT_EQ(l->slots, nullptr);
    for (int32_t id : {0, 1, 100}) EXPECT_EQ(l->findObject(id), nullptr);
    // Not registered, logged, and still owned and updated by its layer.
    EXPECT_EQ(static_cast<LayerItem*>(l->layers[0])->items.count, 1);
    auto lines = consoleLines(dir.dataHome() + "/MarvenneTest");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Object id [0] is outside the level's table [0]"), lines.end());
}

TEST_F(LevelTest, PlacedObjectOutsideTheTableOrWithoutATypeIsNotEntered) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.slotCount = 3;
    // The type does not exist, but the record still carries extents and handlers. They must be
    // read past before the object is dropped, or the next record would start at the wrong place.
    PlacedObjectSpec unknown = placed(9, 1, 0, 0, traced("unknown"));
    unknown.extents = Extents{1, 2, 3, 4};
    PlacedObjectSpec after = placed(0, 2, 7, 8);
    after.extents = Extents{4, 6, 1, 9};
    level.layers = {itemLayer("Items", 10, 10, {placed(1, 3, 0, 0), placed(1, -5, 0, 0), unknown, after})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");

    auto* layer = static_cast<LayerItem*>(l->layers[0]);
    // The type-less object was read to its end and dropped; the one after it loaded.
    EXPECT_EQ(layer->items.count, 3);
    EXPECT_EQ(l->findObject(1), nullptr);
    auto* last = dynamic_cast<Object*>(l->findObject(2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x, 7.0f);
    // The box is the position widened by the object's own extents, not by the type's 10: left is 7
    // - 4 = 3 and bottom is 8 + 9 = 17.
    EXPECT_EQ(last->boxLeft, 3.0f);
    EXPECT_EQ(last->boxBottom, 17.0f);
    EXPECT_EQ(l->findObject(-5), nullptr);
    // The dropped object's handlers do not run, not even "onInit".
    EXPECT_EQ(scriptLog().find("unknown"), std::string::npos);
    auto lines = consoleLines(dir.dataHome() + "/MarvenneTest");
    auto has = [&](const char* line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Object id [3] is outside the level's table [3]"));
    EXPECT_TRUE(has("Object id [-5] is outside the level's table [3]"));
    EXPECT_TRUE(has("Object type [9] not found: object [1] skipped"));
}

TEST_F(LevelTest, EveryLayerKindReadsItsRecordInStep) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {
        backgroundLayer("Back", 32, 32, 3, 2, {0, -1, 1, -1, -1, 2}, true, true, 0.0f, 3.0f, 5.0f, 6.0f),
        tileLayer("Tiles", 16, 8, 2, 2, {4, 5, -1, 6}),
        collisionLayer("Walls", 32, 32, 10, 8, {{0, 5}, {-1, 0}, {3, 1}}),
        roadLayer("Roads", 500, 400,
                  {{1, 2, "a", 1, 1, 1, 1, {1}}, {3, 4, "+b", 2, 2, 2, 2, {0}}}, {0, 1}, {{0, 1}, {0, 1}}),
        itemLayer("Items", 10, 10, {placed(0, 0, 1, 2)})};
    // The collision grid's remaining cells are empty.
    std::vector<CollisionCell> cells = {{0, 5}, {-1, 0}, {3, 1}};
    // A grid of 10 x 8 needs 80 cells, and three are given. The full list then replaces the short
    // collision layer, since the item layer behind it is read correctly only if the record has the
    // size its grid states.
    cells.resize(80);
    level.layers[2] = collisionLayer("Walls", 32, 32, 10, 8, cells);
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");

    ASSERT_EQ(l->layerCount, 5);
    const int32_t types[] = {Layer::kBackground, Layer::kTile, Layer::kCollision, Layer::kRoad, Layer::kItem};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l->layers[i]->type, types[i]);
    // Layer sizes come from cell size times cell count: 2 columns of 16 give 32 here, and 10
    // columns of 32 give the 320 of the collision layer.
    EXPECT_EQ(l->findLayer("Tiles")->width, 32.0f);
    EXPECT_EQ(l->findLayer("Roads")->halfHeight, 200.0f);
    ASSERT_EQ(l->collisionLayer, l->layers[2]);
    EXPECT_EQ(l->collisionLayer->width, 320.0f);
    // The item layer after them is read in step.
    EXPECT_NE(l->findObject(0), nullptr);

    // Camera bounds on a block of the grid (10 x 8 cells of 32, centred).
    l->camera->setBoundsCells(-3, 99, 0, 0);
    // Columns -3 to 99 are limited to the grid, so x spans its full 320 units, -160 to 160. Row 0
    // alone is 32 high, starting at the top edge -128 and ending at -96.
    EXPECT_EQ(l->camera->minX, -160);
    EXPECT_EQ(l->camera->maxX, 160);
    EXPECT_EQ(l->camera->minY, -128);
    EXPECT_EQ(l->camera->maxY, -96);
}

TEST_F(LevelTest, UnknownLayerTypeIsFatal) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Items", 10, 10, {}), LayerSpec{7, "Odd", {}, {}}};
    w.levels = {{"L.mv", levelBody(level)}};
    // The write() helper is not used because it would open a session in this process. The content
    // is loaded inside the exit statement instead, as the load ends the process it runs in.
    completeForLevels(w);
    w.write();
    EXPECT_EXIT(
        {
            loadContentOnly();
            Level* l = new Level();
            l->load("L.mv");
        },
        ::testing::ExitedWithCode(1), "");
    // The exiting process wrote its log to disk, so the message can be read here. It must be the
    // last line, with nothing logged after the fatal error.
    auto lines = consoleLines(dir.dataHome() + "/MarvenneTest");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Error: Unknown layer type [7]!");
}

TEST_F(LevelTest, DeadItemsLeaveTheirLayerInTheWalkThatReachesThem) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Items", 10, 10, {placed(1, 0, 0, 0), placed(1, 1, 0, 0), placed(1, 2, 0, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");
    auto* layer = static_cast<LayerItem*>(l->layers[0]);
    Item* a = l->findObject(0);
    Item* b = l->findObject(1);
    Item* c = l->findObject(2);
    std::vector<std::string> updated;
    addUpdateHook(b, "b", [&] { updated.push_back("b"); });
    addUpdateHook(c, "c", [&] { updated.push_back("c"); });
    // a flags c (later in the list) and, from c, c flags a (earlier).
    addUpdateHook(a, "a", [&] {
        updated.push_back("a");
        // Setting the flag deletes nothing by itself. The item goes when the walk reaches it, and
        // c is still ahead of a in this one.
        c->dead = true;
    });
    // Weak references show whether the items were deleted without touching pointers that may
    // already be freed.
    WeakRef<Script> cRef(c), aRef(a);
    l->update();
    // c is gone in this frame, without another update.
    EXPECT_EQ(updated, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(cRef);
    EXPECT_EQ(l->findObject(2), nullptr);
    EXPECT_EQ(layer->items.count, 2);

    // Flagged after the walk passed it: found until the next frame's walk.
    static_cast<Object*>(a)->dead = true;
    // Lookups do not test the flag, so code that finds an item by id can still get one that is
    // about to be deleted.
    EXPECT_EQ(l->findObject(0), a);
    updated.clear();
    l->update();
    EXPECT_FALSE(aRef);
    EXPECT_EQ(l->findObject(0), nullptr);
    // The flagged item is deleted without a last update of its own, so this frame records b alone.
    EXPECT_EQ(updated, (std::vector<std::string>{"b"}));
}

TEST_F(LevelTest, DeathOfAParentFlagsItsChildren) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Items", 10, 10, {placed(0, 0, 0, 0), placed(0, 1, 5, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");
    auto* parent = static_cast<Object*>(l->findObject(0));
    auto* child = static_cast<Object*>(l->findObject(1));
    // The child comes after the parent in the list, which is why one update is enough for both. A
    // child placed before its parent would already have been passed and would wait for the next
    // walk.
    ASSERT_TRUE(child->attachTo(parent, 5, 0, 0));
    parent->dead = true;
    l->update();
    // The parent went first and flagged its child, which the same walk reached.
    EXPECT_EQ(l->findObject(0), nullptr);
    EXPECT_EQ(l->findObject(1), nullptr);
    // Both crates had joined group 0 on loading, and deletion takes them out again, so the group
    // holds no stale pointers.
    EXPECT_EQ(l->groupList(0)->count, 0);
}

TEST_F(LevelTest, LayerOrderFrozenLevelsAndDrawingUnderTheCamera) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Front", 10, 10, {placed(0, 0, 100, 50)}),
                    itemLayer("Back", 10, 10, {placed(0, 1, -20, 10)})};
    w.levels = {{"L.mv", levelBody(level)}};
    w.guis = {{"Interface.mv", plainScreen(traced("ui"))}};
    write(w);
    Level* l = loadLevel("L.mv");
    gData->images.at(0)->load();
    std::vector<std::string> order;
    addUpdateHook(l->findObject(0), "front", [&] { order.push_back("front"); });
    addUpdateHook(l->findObject(1), "back", [&] { order.push_back("back"); });

    // Frozen: the interface still runs; the level's lists, camera and objects stand still.
    l->frozen = true;
    // In this mode an update moves the camera by its shift, so x tells whether the camera was
    // stepped: 0 while frozen, 10 after one normal update.
    l->camera->mode = Camera::kShift;
    l->camera->shiftX = 10.0f;
    l->update();
    // The crates' "onCreate" is missing here because their layers were not walked. It is delayed,
    // not lost, and appears after the first update that is not frozen.
    EXPECT_EQ(scriptLog(), "crate.init;crate.init;ui.init;ui.create;");
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(l->camera->x, 0.0f);

    l->frozen = false;
    // The walk over the layers now starts with the last one, so "back" is updated before "front".
    l->layersForward = false;
    l->update();
    EXPECT_EQ(order, (std::vector<std::string>{"back", "front"}));
    EXPECT_EQ(l->camera->x, 10.0f);
    EXPECT_EQ(scriptLog(), "crate.init;crate.init;ui.init;ui.create;crate.create;crate.create;");

    // Drawn first layer to last whatever the update order, under the camera.
    l->camera->x = 30.0f;
    l->camera->y = -5.0f;
    // Draws recorded so far are taken and dropped, so that the next list holds those of this
    // render alone.
    rendertest::takeDraws();
    l->render();
    auto draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Object 0 at (100, 50) with a 16 x 16 frame: centre (70, -55) in view units.
    EXPECT_FLOAT_EQ((draws[0].x[0] + draws[0].x[1]) / 2, 70.0f);
    EXPECT_FLOAT_EQ((draws[0].y[0] + draws[0].y[2]) / 2, -55.0f);
    EXPECT_FLOAT_EQ((draws[0].x[1] - draws[0].x[0]), 16.0f);
    // Object 1 at (-20, 10) is placed the same way: x is -20 - 30 = -50, and y is 10 + 5 = 15,
    // negated to -15 because view units point up.
    EXPECT_FLOAT_EQ((draws[1].x[0] + draws[1].x[1]) / 2, -50.0f);
    EXPECT_FLOAT_EQ((draws[1].y[0] + draws[1].y[2]) / 2, -15.0f);
    EXPECT_EQ(draws[0].frame, 1);
    // The interface drew last, in screen space.
    const platform::Matrix& world = platform::video().world();
    // Zero translation shows that the camera's offset of (30, -5) was removed from the world
    // matrix by the end of the render.
    EXPECT_EQ(world.m[3][0], 0.0f);
    EXPECT_EQ(world.m[3][1], 0.0f);
}

TEST_F(LevelTest, InvisibleAndOffScreenObjectsAreNotDrawnAndDrawOrderFollowsTheFlag) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.layers = {itemLayer("Items", 10, 10,
                              {placed(0, 0, 0, 0), placed(0, 1, 40, 0), placed(0, 2, 2000, 0), placed(0, 3, 80, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");
    gData->images.at(0)->load();
    // The update is needed before the checks because it works out which objects are on screen, and
    // the one at x = 2000 is not.
    l->update();
    auto* far = static_cast<Object*>(l->findObject(2));
    EXPECT_FALSE(far->onScreen);
    // The flag changes after the update and must still hold the object back, so drawing reads it
    // at render time.
    static_cast<Object*>(l->findObject(3))->visible = false;
    auto* layer = static_cast<LayerItem*>(l->layers[0]);
    rendertest::takeDraws();
    l->render();
    auto draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Objects 0 and 1 are left, at x = 0 and x = 40. Forward drawing follows the list, and with
    // the flag off the same two come in reverse.
    EXPECT_LT(draws[0].x[0], draws[1].x[0]);
    layer->drawForward = false;
    l->render();
    draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_GT(draws[0].x[0], draws[1].x[0]);
}

TEST_F(LevelTest, OnEndFindsEverythingGoneAndGLevelEmptiesAfterIt) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.handlers = {logGroup("onEnd", "end;")};
    level.layers = {itemLayer("Items", 10, 10, {placed(0, 0, 0, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* l = loadLevel("L.mv");
    // The checks sit inside the hook, so the test would pass without testing anything if "onEnd"
    // did not run. This flag rules that out.
    bool ran = false;
    appendTo(l->handlerSet.get(), "onEnd", hook("checkEnd", [&](Script* self) {
                 ran = true;
                 Level* lv = static_cast<Level*>(self);
                 // The global still names the dying level during "onEnd", so script code there can
                 // reach it. It is cleared once the handler has finished.
                 EXPECT_EQ(gLevel, lv);
                 EXPECT_EQ(lv->findLayer("Items"), nullptr);
                 EXPECT_EQ(lv->findObject(0), nullptr);
                 EXPECT_EQ(resolveObjectRef("0", self, self), nullptr);
                 EXPECT_EQ(lv->layerCount, 0);
                 EXPECT_EQ(lv->camera, nullptr);
                 EXPECT_EQ(gCamera, nullptr);
                 EXPECT_EQ(lv->gui, nullptr);
                 EXPECT_EQ(lv->collisionLayer, nullptr);
                 EXPECT_EQ(lv->groupList(0), nullptr);
             }));
    // Destroying the level runs "onEnd", after its layers, tables, camera and interface have been
    // taken down.
    release(l);
    EXPECT_TRUE(ran);
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(scriptLog(), "crate.init;end;");
}

TEST_F(LevelTest, TwoLevelsAliveKeepTheirOwnTables) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.slotCount = 2;
    level.layers = {itemLayer("Items", 10, 10, {placed(0, 0, 0, 0), placed(0, 1, 0, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    Level* older = loadLevel("L.mv");
    // gCamera moves to the newer level with the next load, so the older camera is kept by pointer.
    Camera* olderCamera = older->camera;
    Level* newer = loadLevel("L.mv");
    EXPECT_EQ(gLevel, newer);
    EXPECT_EQ(gCamera, newer->camera);
    Item* newerZero = newer->findObject(0);
    // Both cameras follow an object of their own level. When the older level's object dies, its
    // camera's target must become null while the newer target stays.
    newer->camera->target = static_cast<Object*>(newerZero);
    olderCamera->target = static_cast<Object*>(older->findObject(1));

    // The older level's deaths touch only its own slots, groups and camera.
    static_cast<Object*>(older->findObject(0))->dead = true;
    static_cast<Object*>(older->findObject(1))->dead = true;
    older->update();
    EXPECT_EQ(older->findObject(0), nullptr);
    EXPECT_EQ(older->groupList(0)->count, 0);
    EXPECT_EQ(olderCamera->target.get(), nullptr);
    EXPECT_EQ(newer->findObject(0), newerZero);
    EXPECT_EQ(newer->groupList(0)->count, 2);
    EXPECT_EQ(newer->camera->target.get(), newerZero);

    // Deleting the older level leaves gLevel and gCamera on the newer one.
    release(older);
    EXPECT_EQ(gLevel, newer);
    EXPECT_EQ(gCamera, newer->camera);
    // A numeric reference needs neither self nor other, so both may be null. It is looked up in
    // the newer level, which gLevel names.
    EXPECT_EQ(resolveObjectRef("0", nullptr, nullptr), newerZero);
    release(newer);
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gCamera, nullptr);
}

TEST_F(LevelTest, ShutDownEndsTheLevelAtOnceAndFreesLater) {
    ContentWriter w = baseContent();
    LevelSpec level;
    level.handlers = {logGroup("onEnd", "end;")};
    level.layers = {itemLayer("Items", 10, 10, {placed(0, 0, 0, 0)})};
    w.levels = {{"L.mv", levelBody(level)}};
    write(w);
    // This test deletes the level itself, so it must not go through loadLevel(), which would give
    // the fixture ownership and free it twice.
    auto* l = new Level();
    l->load("L.mv");
    WeakRef<Script> object(l->findObject(0));
    l->shutDown();
    EXPECT_EQ(scriptLog(), "crate.init;end;");
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gCamera, nullptr);
    // The lookup already fails although the object is still allocated, because shutting down
    // empties the tables without freeing the items.
    EXPECT_EQ(l->findObject(0), nullptr);
    // Still allocated until the level itself goes; "onEnd" does not run twice.
    EXPECT_TRUE(object);
    l->shutDown();
    // The destructor ends a level that is still running, as in the tests above, but here the work
    // is already done, so it just frees the objects and logs nothing more.
    delete l;
    EXPECT_FALSE(object);
    EXPECT_EQ(scriptLog(), "crate.init;end;");
}

}  // namespace
