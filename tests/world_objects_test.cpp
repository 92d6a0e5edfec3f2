// Items and objects: the motion operations and their bookkeeping, facing,
// boxes and hit tests, attachment (with its refusals), animation-name tables,
// named views, the type record loaded on first use and counted, the object's
// update and its drawing transform.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/script_data.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "services/render/object_view.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/camera.h"
#include "world/item.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace {

// An object at (x, y) with extents, as the loaders leave it.
void place(Object& o, float x, float y, int32_t left, int32_t right, int32_t up, int32_t down) {
    // The position goes in as bare fields, so it has to be there before setExtents, which derives
    // the box from it: x = 100 with extents 10 and 30 gives a box from 90 to 130.
    o.x = x;
    o.y = y;
    o.setExtents(left, right, up, down);
}

TEST(ObjectMotion, MovesKeepTheBoxAndCountTheFrame) {
    Object o;
    place(o, 100, 50, 10, 30, 5, 15);
    EXPECT_EQ(o.boxLeft, 90.0f);
    EXPECT_EQ(o.boxRight, 130.0f);
    EXPECT_EQ(o.boxTop, 45.0f);
    EXPECT_EQ(o.boxBottom, 65.0f);
    // The offset from the position to the box's middle is half the difference of the extents: (30
    // - 10) / 2 = 10 across and (15 - 5) / 2 = 5 down.
    EXPECT_EQ(o.centreOffsetX, 10.0f);
    EXPECT_EQ(o.centreOffsetY, 5.0f);

    // No motion, no flag and no delta; placing never counts.
    o.moveByX(0);
    // The target equals the current x, so the distance is zero and must count as no motion, just
    // like moveByX(0).
    o.moveToX(100);
    o.moveByY(0);
    o.moveToY(50);
    // Placing carries the box along although it sets no flag: 120 - 10 = 110 for the left side,
    // and 60 + 15 = 75 for the bottom.
    o.placeX(120);
    o.placeY(60);
    EXPECT_FALSE(o.movedX);
    EXPECT_FALSE(o.movedY);
    EXPECT_EQ(o.frameDeltaX, 0.0f);
    EXPECT_EQ(o.boxLeft, 110.0f);
    EXPECT_EQ(o.boxBottom, 75.0f);

    // Every move of the frame adds up.
    o.beginFrame();
    // From x = 120 this goes to 125, and the next move goes back to 110. The frame's delta is the
    // signed sum 5 - 15 = -10, not the distance travelled.
    o.moveByX(5);
    o.moveToX(110);
    o.moveByY(-2);
    EXPECT_TRUE(o.movedX);
    EXPECT_TRUE(o.movedY);
    EXPECT_EQ(o.frameDeltaX, -10.0f);
    EXPECT_EQ(o.frameDeltaY, -2.0f);
    EXPECT_EQ(o.boxLeft, 100.0f);
    EXPECT_EQ(o.boxTop, 53.0f);
    // Placing set no previous box: it is still the one of setExtents.
    EXPECT_EQ(o.prevBoxLeft, 90.0f);

    // Next frame: the deltas clear and the previous box takes the box.
    o.beginFrame();
    EXPECT_FALSE(o.movedX);
    EXPECT_EQ(o.frameDeltaX, 0.0f);
    EXPECT_EQ(o.prevBoxLeft, 100.0f);
    EXPECT_EQ(o.prevBoxTop, 53.0f);
    // A frame without motion keeps the older previous box.
    o.setXOnly(200);
    // setXOnly raised no movement flag, so this beginFrame leaves the previous box at 100 even
    // though the box itself now starts at 200 - 10 = 190.
    o.beginFrame();
    EXPECT_EQ(o.prevBoxLeft, 100.0f);
    EXPECT_EQ(o.boxLeft, 190.0f);
    // resetMotion brings the previous box up to the current one without needing a motion, which
    // suits a jump that must not look like travel.
    o.resetMotion();
    EXPECT_EQ(o.prevBoxLeft, 190.0f);
}

TEST(ObjectMotion, SetFacingMirrorsTheExtentsAndKeepsTheBox) {
    Object o;
    // setFacing passes the direction on to the view, so one is needed here: flip is 1 when facing
    // right and 0 when facing left.
    o.view = new ObjectViewEmpty();
    place(o, 100, 0, 10, 30, 0, 0);
    Object child;
    place(child, 0, 0, 1, 1, 1, 1);
    // Attaching moves the child to the parent's position plus the offset, 100 + 7 = 107, whatever
    // its position was before.
    ASSERT_TRUE(child.attachTo(&o, 7, 3, 0));
    EXPECT_EQ(child.x, 107.0f);
    o.setFacing(-1);
    EXPECT_EQ(o.extentLeft, 10);  // unchanged: already facing left
    o.setFacing(1);
    EXPECT_EQ(o.facing, 1);
    EXPECT_EQ(o.view->flip, 1);
    EXPECT_EQ(o.extentLeft, 30);
    EXPECT_EQ(o.extentRight, 10);
    EXPECT_EQ(o.centreOffsetX, -10.0f);
    // Swapping the extents alone would shift the box, so x moves to compensate: with 30 now on the
    // left, 90 + 30 = 120. That shift is not handed to the child, which goes from 107 to 107 - 14
    // = 93.
    EXPECT_EQ(o.x, 120.0f);
    EXPECT_EQ(o.boxLeft, 90.0f);
    EXPECT_EQ(o.boxRight, 130.0f);
    // The child moved by twice its attachment offset, to the other side.
    EXPECT_EQ(child.x, 93.0f);
    o.setFacing(-1);
    EXPECT_EQ(o.view->flip, 0);
    EXPECT_EQ(o.x, 100.0f);
    EXPECT_EQ(child.x, 107.0f);
}

// Motion travels down the chain as a distance, from parent to child to grandchild, and is not
// worked out again from the stored offsets. That is why the extra 2 given at attachment survives:
// 12 + 20 + 5 = 37, where the offset alone would give 25 + 10 = 35.
TEST(ObjectMotion, ChildrenFollowEveryMoveOfTheParent) {
    Object parent, child, grandchild;
    place(parent, 0, 0, 5, 5, 5, 5);
    place(child, 0, 0, 1, 1, 1, 1);
    place(grandchild, 0, 0, 1, 1, 1, 1);
    ASSERT_TRUE(child.attachTo(&parent, 10, 0, 2));
    ASSERT_TRUE(grandchild.attachTo(&child, 0, 4, 0));
    // The extra x is applied once and not remembered.
    EXPECT_EQ(child.x, 12.0f);
    EXPECT_EQ(child.offsetX, 10.0f);
    EXPECT_EQ(grandchild.y, 4.0f);
    parent.placeX(20);
    parent.moveToX(25);
    parent.moveByY(3);
    EXPECT_EQ(child.x, 37.0f);
    EXPECT_EQ(grandchild.x, 37.0f);
    EXPECT_EQ(grandchild.y, 7.0f);
    EXPECT_EQ(child.boxLeft, 36.0f);
    // Carried children count the motion as their own.
    EXPECT_TRUE(child.movedX);
    EXPECT_EQ(child.frameDeltaY, 3.0f);
}

TEST(ItemAttachment, RefusesCyclesAndMovesBetweenParents) {
    Object a, b, c;
    // Builds the chain a, b, c, so that the refusals below cover the item itself, a direct child
    // and a child's child.
    ASSERT_TRUE(b.attachTo(&a, 0, 0, 0));
    ASSERT_TRUE(c.attachTo(&b, 0, 0, 0));
    // Itself, a child or a deeper descendant: refused, nothing changes.
    EXPECT_FALSE(a.attachTo(&a, 1, 1, 0));
    EXPECT_FALSE(a.attachTo(&b, 1, 1, 0));
    EXPECT_FALSE(a.attachTo(&c, 1, 1, 0));
    EXPECT_FALSE(a.attachTo(nullptr, 1, 1, 0));
    // The refused calls carried offsets of 1, so a parent still null and x still 0 show that the
    // check comes before any change.
    EXPECT_EQ(a.parent, nullptr);
    EXPECT_EQ(a.x, 0.0f);
    // A second parent takes the item out of the first one's children.
    ASSERT_TRUE(c.attachTo(&a, 2, 0, 0));
    // The old parent's list has to lose the item as the new one gains it, otherwise c would be
    // moved by both b and a.
    EXPECT_EQ(b.children.count, 0);
    EXPECT_EQ(a.children.count, 2);
    EXPECT_EQ(c.parent, &a);
    c.detach();
    EXPECT_EQ(a.children.count, 1);
    EXPECT_EQ(c.parent, nullptr);
    // Detaching an item that has no parent must be harmless, so callers need not check first.
    c.detach();
}

// The items live on the heap so that the test can choose which end of a link goes first.
TEST(ItemAttachment, DeletingEitherEndLeavesNoDanglingLink) {
    auto* parent = new Object();
    auto* child = new Object();
    auto* other = new Object();
    ASSERT_TRUE(child->attachTo(parent, 0, 0, 0));
    ASSERT_TRUE(other->attachTo(parent, 0, 0, 0));
    // A deleted child takes itself out of its parent's list, so the count drops from 2 to 1 before
    // the parent goes.
    delete other;
    EXPECT_EQ(parent->children.count, 1);
    // Deleting a parent does not delete its children. They are marked dead and unlinked, and
    // whoever holds them still has to delete them, as is done with child below.
    delete parent;
    EXPECT_TRUE(child->dead);
    EXPECT_EQ(child->parent, nullptr);
    delete child;
}

TEST(ObjectBoxes, OverlapsIsStrictAndDeadOrInactiveOverlapNothing) {
    Object a, b;
    place(a, 0, 0, 10, 10, 10, 10);
    struct Case {
        float x, y;
        bool overlaps;
    } cases[] = {{19.9f, 0, true}, {20, 0, false}, {-20, 0, false}, {0, 20, false}, {0, -19.5f, true}};
    // Both boxes reach 10 from their centres, so they touch at a distance of exactly 20, which is
    // no overlap. At 19.9 they share a sliver and do overlap, and the answer must be the same from
    // either side.
    for (const Case& c : cases) {
        place(b, c.x, c.y, 10, 10, 10, 10);
        EXPECT_EQ(a.overlaps(b), c.overlaps) << c.x << "," << c.y;
        EXPECT_EQ(b.overlaps(a), c.overlaps);
    }
    place(b, 5, 5, 10, 10, 10, 10);
    // The state of the object that is asked decides: a dead b reports no overlap with a, while a
    // still reports one with b. Code that cares about both has to ask both.
    b.dead = true;
    EXPECT_FALSE(b.overlaps(a));
    EXPECT_TRUE(a.overlaps(b));
    b.dead = false;
    b.active = false;
    EXPECT_FALSE(b.overlaps(a));
    EXPECT_FALSE(b.containsPoint(5, 5));
}

TEST(ObjectBoxes, ContainsPointUsesTheViewsAreaOrTheBoxInterior) {
    Object o;
    place(o, 100, 100, 10, 10, 10, 10);
    // Without a view the box decides, here from 90 to 110 on both axes. Points on an edge are
    // outside, so 109 is in and 110 is out.
    EXPECT_TRUE(o.containsPoint(109, 91));
    EXPECT_FALSE(o.containsPoint(110, 100));
    EXPECT_FALSE(o.containsPoint(100, 90));
    ObjectViewStaticData description;
    // The area is a square of side 40 whose corner sits at the object plus this offset, so in
    // world terms it spans x from 105 to 145 and y from 100 to 140.
    description.offsetX = 5;
    description.offsetY = 0;
    description.area = new InputArea();
    for (auto [px, py] : std::vector<std::pair<float, float>>{{0, 0}, {40, 0}, {40, 40}, {0, 40}})
        description.area->addPoint(px, py);
    o.view = description.createView();
    // Relative to the object, shifted by the description's offset.
    EXPECT_TRUE(o.containsPoint(120, 120));
    EXPECT_FALSE(o.containsPoint(94, 120));
    // This point is outside the box, which ends at 110, but inside the area at (25, 30) relative
    // to its corner. The area replaces the box and is not limited by it.
    EXPECT_TRUE(o.containsPoint(130, 130));
    // Locals are destroyed in reverse order, so the description ends before the object. The view
    // made from it is therefore deleted by hand while the description still exists, and the
    // pointer is cleared so that the object keeps no stale view.
    delete o.view;
    o.view = nullptr;
}

// Both tables fill separate ranges of one array of names. The second call neither replaces nor
// completes the first, so slots of the other set stay null and a lookup must expect that.
TEST(ObjectAnimNames, WhicheverTableComesFirstStays) {
    Object platform;
    platform.initPlatformAnimNames();
    platform.initEightWayAnimNames();
    ASSERT_NE(platform.animNames, nullptr);
    EXPECT_STREQ(platform.animNames[kAnimStand], "Stand");
    EXPECT_STREQ(platform.animNames[kAnimCreeperStand], "CreeperStand");
    EXPECT_STREQ(platform.animNames[kAnimPullStand], "PullStand");
    for (int i = kAnimMoveUpRight; i < kAnimNameCount; ++i) EXPECT_EQ(platform.animNames[i], nullptr) << i;

    Object eightWay;
    eightWay.initEightWayAnimNames();
    eightWay.initPlatformAnimNames();
    // The eight-way names start after kAnimPullStand, so with that table every platform slot is
    // null, even for a name as basic as standing.
    for (int i = 0; i <= kAnimPullStand; ++i) EXPECT_EQ(eightWay.animNames[i], nullptr) << i;
    EXPECT_STREQ(eightWay.animNames[kAnimMoveUpRight], "MoveUpRight");
    EXPECT_STREQ(eightWay.animNames[kAnimStandDownLeft], "StandDownLeft");
    EXPECT_EQ(eightWay.animNames[21], nullptr);
}

// Writes content of those types with one item layer of those placements.
void writePlacedLevel(const std::vector<ObjectTypeSpec>& types, const std::vector<PlacedObjectSpec>& objects) {
    ContentWriter w;
    for (const ObjectTypeSpec& type : types) w.objects.push_back(ContentSlot(objectTypeRecord(type)));
    LevelSpec level;
    // One layer holds all the placements, so the objects of a level are loaded in the order of the
    // list, which the script logs below depend on.
    level.layers = {itemLayer("Items", 800, 600, objects)};
    w.levels = {{"L.mv", levelBody(level)}};
    completeForLevels(w);
    w.write();
}

// The placed objects of ids 0 to count - 1.
std::vector<Object*> placedObjects(const Level& world, int32_t count) {
    std::vector<Object*> objects;
    for (int32_t id = 0; id < count; ++id) {
        objects.push_back(dynamic_cast<Object*>(world.findObject(id)));
        // A fatal assertion can't be used in a function that returns a value, so a missing object
        // is recorded as a failure and kept as null. Callers check HasFailure before they use the
        // pointers.
        EXPECT_NE(objects.back(), nullptr) << id;
    }
    return objects;
}

TEST(ObjectHandlers, PlacedObjectsShareTheTypesHandlersAndOverridesChangeOnlyTheirOwn) {
    TempDir dir;
    Game game;
    gGame = &game;
    ObjectTypeSpec type;
    type.handlers = {{"onInit", 0, {cmd::logText("t;")}}, {"onHit", 0, {cmd::logText("hit;")}}};
    // The number in a placed group selects how it combines with the type's group. With 3 or 1 the
    // type's commands run first and then the object's own; with 2 the object's commands replace
    // them.
    writePlacedLevel({type}, {placed(0, 0, 0, 0), placed(0, 1, 0, 0, {{"onInit", 3, {cmd::logText("b;")}}}),
                              placed(0, 2, 0, 0, {{"onInit", 2, {cmd::logText("c;")}}}),
                              placed(0, 3, 0, 0, {{"onInit", 1, {cmd::logText("d;")}}}), placed(0, 4, 0, 0)});
    {
        ContentSession session;
        auto world = std::make_unique<Level>();
        // Loading runs onInit for the objects in order: t; for id 0, t;b; for id 1, c; for id 2,
        // t;d; for id 3, and t; again for id 4.
        world->load("L.mv");
        // The later plain object still runs the type's own group.
        EXPECT_EQ(scriptLog(), "t;t;b;c;t;d;t;");
        const std::vector<Object*> objects = placedObjects(*world, 5);
        if (HasFailure()) return;
        const ScriptData* typeSet = gData->objects.at(0)->script.get();
        EXPECT_EQ(objects[0]->handlerSet.get(), typeSet);
        EXPECT_EQ(objects[4]->handlerSet.get(), typeSet);
        for (int32_t id = 1; id <= 3; ++id) {
            // An override gets a merged set and a merged onInit group of its own, while the
            // untouched onHit group is the type's very pointer. Merging in place would change the
            // handlers of every other object of the type.
            EXPECT_NE(objects[id]->handlerSet.get(), typeSet) << id;
            EXPECT_NE(objects[id]->handlerSet->findGroup("onInit"), typeSet->findGroup("onInit")) << id;
            EXPECT_EQ(objects[id]->handlerSet->findGroup("onHit"), typeSet->findGroup("onHit")) << id;
        }
        for (Object* o : objects) o->fireEvent("onHit");
        EXPECT_EQ(scriptLog(), "t;t;b;c;t;d;t;hit;hit;hit;hit;hit;");
        // The level goes first, then the retired items, both while the session and its type data
        // still exist, because the objects refer to handler groups held there.
        world.reset();
        deleteRetired();
    }
    gGame = nullptr;
}

TEST(ObjectHandlers, ObjectsPlacedAlikeShareOneMergedSetAndKeepTheirOwnVariables) {
    TempDir dir;
    Game game;
    gGame = &game;
    ObjectTypeSpec first, second;
    first.handlers = {{"onHit", 0, {cmd::logText("first;")}}};
    second.handlers = {{"onHit", 0, {cmd::logText("second;")}}};
    // Each object counts in a variable of its own from the same start.
    const std::vector<GroupSpec> counts = {
        {"onInit", 0, {cmd::addVar("%n", "0"), cmd::setVar({"%n"}, 1, {"1"}), cmd::logValue("%n")}}};
    const std::vector<GroupSpec> other = {{"onInit", 0, {cmd::logText("other;")}}};
    writePlacedLevel({first, second},
                     {placed(0, 0, 0, 0, counts), placed(0, 1, 0, 0, counts), placed(0, 2, 0, 0, other),
                      placed(0, 3, 0, 0, counts), placed(1, 4, 0, 0, counts), placed(1, 5, 0, 0, counts)});
    {
        ContentSession session;
        auto world = std::make_unique<Level>();
        // Ids 0 and 1 log 1, id 2 logs other;, and ids 3 to 5 log 1 again. The shared handler set
        // holds the commands only, so the count of one object does not show up in the next.
        world->load("L.mv");
        EXPECT_EQ(scriptLog(), "11other;111");
        const std::vector<Object*> objects = placedObjects(*world, 6);
        if (HasFailure()) return;
        EXPECT_EQ(objects[0]->handlerSet, objects[1]->handlerSet);
        // Id 3 shares the set of id 0 although id 2 with different handlers was loaded in between,
        // so the match is not limited to the previous object.
        EXPECT_EQ(objects[0]->handlerSet, objects[3]->handlerSet);
        EXPECT_EQ(objects[4]->handlerSet, objects[5]->handlerSet);
        // The same override on another type must give another set, since the merged set also holds
        // the type's own onHit group.
        EXPECT_NE(objects[0]->handlerSet, objects[4]->handlerSet);
        EXPECT_EQ(objects[2]->handlerSet->findGroup("onInit")->commandCount(), 1);
        // Every object runs its own type's groups.
        for (Object* o : objects) o->fireEvent("onHit");
        EXPECT_EQ(scriptLog(), "11other;111first;first;first;first;second;second;");
        world.reset();
        deleteRetired();
    }
    gGame = nullptr;
}

// Content with object types for the tests below.
class ObjectTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        // The device's transform is state that outlasts a test, so each one starts from identity.
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.clock = 50.0;
        game.frameDelta = 0.02f;

        ContentWriter w;
        w.groups = {"Heroes"};
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        // One image of 32 by 16 cut into two frames of 16 by 16, which gives the views frames 0
        // and 1 to refer to.
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        ObjectTypeSpec hero;
        hero.extentLeft = 4;
        hero.extentRight = 6;
        hero.extentUp = 8;
        hero.extentDown = 2;
        hero.typeName = "Hero";
        hero.group = 0;
        hero.setPoints = {{1, 2}, {-3, 4}};
        hero.collideGroups = {0, 2};
        imagew::ObjectViewBase main, hat, cape;
        main.name = "main";
        main.w = main.h = 16;
        main.flip = 2;
        hat.name = "hat";
        hat.w = hat.h = 8;
        // Object coordinates grow downwards, so -10 puts the hat above the object's position.
        hat.offsetY = -10;
        cape.name = "cape";
        cape.w = cape.h = 4;
        hero.views = {imagew::objectStaticView(main, 0), imagew::objectStaticView(hat, 1),
                      imagew::objectAnimatedView(cape, {0, 1}, 100, true, false, 0)};
        hero.handlers = {{"onInit", 0, {cmd::logText("hero;")}}};
        ObjectTypeSpec bare;
        bare.typeName = "Bare";
        // The slot numbers are the type numbers used by the tests: 0 has views and handlers, 1 has
        // no views, and 2 is an empty slot that no object can be made from.
        w.objects = {ContentSlot(objectTypeRecord(hero)), ContentSlot(objectTypeRecord(bare)), ContentSlot::empty()};
        completeForLevels(w);
        w.write();
        // The session opens the content, so it can only be made once the writer has written it.
        session = std::make_unique<ContentSession>();
        gData->images.at(0)->load();
    }
    void TearDown() override {
        // A test's camera is a local that has ended by now, so the global pointer is dropped
        // first. Retired items are then deleted while the session's data still exists, and the
        // game goes last.
        gCamera = nullptr;
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    // Makes an object the way a spawn does, in two steps, and returns null when the type gives
    // nothing to build from. Letting go of the result also gives back its claim on the type
    // record.
    std::unique_ptr<Object> made(int32_t type) {
        auto o = std::make_unique<Object>();
        if (!o->initFromData(type, nullptr)) return nullptr;
        o->finishInit();
        return o;
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
};

TEST_F(ObjectTypeTest, TheRecordLoadsOnFirstUseAndIsCounted) {
    ObjectData* data = gData->objects.at(0);
    EXPECT_FALSE(data->loaded);
    {
        // Both objects live in this block only, so their claims on the record end at its closing
        // brace.
        auto a = made(0);
        auto b = made(0);
        ASSERT_TRUE(data->loaded);
        EXPECT_EQ(data->useCount, 2);
        EXPECT_STREQ(data->typeName, "Hero");
        EXPECT_EQ(data->group, 0);
        ASSERT_EQ(data->setPointCount, 2);
        EXPECT_EQ(data->setPointX[1], -3);
        EXPECT_EQ(data->setPointY[1], 4);
        ASSERT_EQ(data->collideGroupCount, 2);
        EXPECT_EQ(data->collideGroups[1], 2);
        ASSERT_EQ(data->viewCount, 3);
        EXPECT_EQ(data->views[2]->type, ObjectViewData::kAnimated);
        ASSERT_NE(data->script, nullptr);
        EXPECT_NE(data->script->findGroup("onInit"), nullptr);
        // Each object runs the type's handlers and takes its extents from the type.
        EXPECT_EQ(a->handlerSet.get(), data->script.get());
        EXPECT_EQ(b->handlerSet.get(), data->script.get());
        EXPECT_EQ(a->extentLeft, 4);
        EXPECT_EQ(a->boxTop, -8.0f);
        EXPECT_EQ(a->view->data, data->views[0]);
        EXPECT_EQ(a->view->flip, 2);
        // The record has two users, so a sweep for unused data must pass over it. Unloading here
        // would leave the objects with views and handlers that are gone.
        gData->unloadUnused();
        EXPECT_TRUE(data->loaded);
    }
    // The last user leaving only brings the count to 0. The record stays in memory until the next
    // unloadUnused, and its type name is null after that.
    EXPECT_EQ(data->useCount, 0);
    gData->unloadUnused();
    EXPECT_FALSE(data->loaded);
    EXPECT_EQ(data->typeName, nullptr);
    // Loaded again on its next use.
    auto again = made(0);
    EXPECT_TRUE(data->loaded);
    EXPECT_STREQ(data->typeName, "Hero");
    EXPECT_EQ(scriptLog(), "hero;hero;hero;");
}

TEST_F(ObjectTypeTest, NoTypeNoObject) {
    Object o;
    // Three ways to have no type: slot 2 exists but is empty, 7 is past the end of the three
    // slots, and -1 is before the start.
    EXPECT_FALSE(o.initFromData(2, nullptr));
    EXPECT_FALSE(o.initFromData(7, nullptr));
    EXPECT_FALSE(o.initFromData(-1, nullptr));
}

TEST_F(ObjectTypeTest, NamedViewsAreAddedOnceRemovedAndSwitched) {
    auto o = made(0);
    o->addNamedView("hat");
    // A view that is already there, an unknown name and a null name all leave the list as it is,
    // so the count after these calls is 1.
    o->addNamedView("hat");
    o->addNamedView("missing");
    o->addNamedView(nullptr);
    EXPECT_EQ(o->extraViews.count, 1);
    o->addNamedView("cape");
    EXPECT_EQ(o->extraViews.count, 2);
    o->removeNamedView("hat");
    o->removeNamedView("hat");
    ASSERT_EQ(o->extraViews.count, 1);
    EXPECT_STREQ(o->extraViews.first->value->data->name, "cape");

    // Switching keeps colour and flip; the same name or an unknown one keeps the view.
    ObjectView* before = o->view;
    o->view->color->r = 0.25f;
    o->view->color->a = 0.5f;
    o->view->flip = 1;
    o->switchView("main");
    EXPECT_EQ(o->view, before);
    o->switchView("nothing");
    EXPECT_EQ(o->view, before);
    // The new view would start with its own colour and flip, so the values set above have to be
    // copied over for the object to keep its look. The class follows the description, here an
    // animated one.
    o->switchView("cape");
    ASSERT_NE(o->view, nullptr);
    EXPECT_STREQ(o->view->data->name, "cape");
    EXPECT_EQ(o->view->color->r, 0.25f);
    EXPECT_EQ(o->view->color->a, 0.5f);
    EXPECT_EQ(o->view->flip, 1);
    EXPECT_NE(dynamic_cast<ObjectViewAnimated*>(o->view), nullptr);
}

TEST_F(ObjectTypeTest, ATypeWithoutViewsDrawsNothingAndIsOnScreenWhereItsPositionIs) {
    Camera camera;
    gCamera = &camera;
    auto o = made(1);
    // A type without views gets an empty view instead of a null pointer, so update and render can
    // use the view without a check.
    ASSERT_NE(dynamic_cast<ObjectViewEmpty*>(o->view), nullptr);
    struct Case {
        float x, y;
        bool onScreen;
    } cases[] = {{0, 0, true}, {512, 384, true}, {513, 0, false}, {0, -385, false}};
    for (const Case& c : cases) {
        o->x = c.x;
        o->y = c.y;
        // With nothing to draw, the position alone is tested against the camera's range, which
        // reaches 512 across and 384 down from the centre. The limits belong to the screen: 512 is
        // in, 513 is out.
        EXPECT_EQ(o->update(), c.onScreen) << c.x << "," << c.y;
        EXPECT_EQ(o->onScreen, c.onScreen);
    }
    // Taking the draws also clears the record, so the next take holds what this render produced
    // and nothing older.
    rendertest::takeDraws();
    o->render();
    EXPECT_TRUE(rendertest::takeDraws().empty());
    // Inactive: no update, the flag keeps its value.
    o->active = false;
    o->x = 0;
    EXPECT_FALSE(o->update());
    EXPECT_FALSE(o->onScreen);
    gCamera = nullptr;
}

TEST_F(ObjectTypeTest, DrawnTurnedAboutItsOriginThenMovedUnderTheCallersTransform) {
    auto o = made(0);
    o->addNamedView("hat");
    o->x = 50;
    o->y = 20;
    o->rotation = 90.0f;
    // The caller's shift of -10 is applied last: the object at x = 50 ends up at 40. Its y of 20
    // becomes -20, because the device's y axis points up.
    platform::video().setWorld(platform::translationMatrix(-10.0f, 0.0f, 0.0f));
    rendertest::takeDraws();
    o->render();
    auto draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    // The main view centred on the object.
    auto centre = [](const platform::RecordedDraw& d, float& cx, float& cy) {
        cx = (d.x[0] + d.x[1] + d.x[2] + d.x[3]) / 4;
        cy = (d.y[0] + d.y[1] + d.y[2] + d.y[3]) / 4;
    };
    float cx, cy;
    centre(draws[0], cx, cy);
    // The quarter turn goes through sine and cosine in floats, so the centres are compared with a
    // small tolerance.
    EXPECT_NEAR(cx, 40.0f, 1e-4);
    EXPECT_NEAR(cy, -20.0f, 1e-4);
    centre(draws[1], cx, cy);
    // The hat 10 above the object, turned a quarter clockwise: 10 to its right.
    EXPECT_NEAR(cx, 50.0f, 1e-4);
    EXPECT_NEAR(cy, -20.0f, 1e-4);
    // The caller's transform is back.
    EXPECT_EQ(platform::video().world().m[3][0], -10.0f);
    // Invisible: nothing.
    o->visible = false;
    o->render();
    EXPECT_TRUE(rendertest::takeDraws().empty());
}

// A view that keeps the world transform it is drawn under.
class WorldProbe : public ObjectView {
public:
    explicit WorldProbe(ObjectViewData* d) : ObjectView(d) {}
    void drawOn(platform::Video& device) override { seen = device.world(); }
    platform::Matrix seen{};
};

TEST_F(ObjectTypeTest, AnUnturnedObjectIsDrawnUnderExactlyTheFullProduct) {
    // The transform render() draws under against rotation x translation x
    // caller's transform, bit for bit: signed zeros, far and fractional
    // positions, callers' transforms that turn, scale or hold negative zeros.
    auto o = made(0);
    auto* probe = new WorldProbe(o->view->data);
    // The description belongs to the type record, so it outlives the old view and the probe can go
    // on using it.
    delete o->view;
    o->view = probe;
    platform::Matrix skewed = platform::multiply(platform::scalingMatrix(2.0f, 0.5f),
                                                 platform::translationMatrix(-7.25f, 3.0f, 0.0f));
    skewed.m[0][1] = -0.0f;
    skewed.m[3][0] = -0.0f;
    skewed.m[2][2] = -0.0f;
    const platform::Matrix turned = platform::multiply(platform::rotationZMatrix(0.3f),
                                                       platform::translationMatrix(0.1f, -0.7f, 0.0f));
    // Where a negative zero of the position would survive every sum.
    platform::Matrix zeros = platform::identityMatrix();
    // Adding +0 and -0 gives +0, so the full product turns a position of -0 into +0. A shortcut
    // that used -0 directly would stay at -0 under this transform, where 0 * -1 and the -0 in the
    // last row add up to -0 again.
    zeros.m[2][0] = zeros.m[2][1] = -1.0f;
    zeros.m[3][0] = zeros.m[3][1] = -0.0f;
    const platform::Matrix callers[] = {platform::identityMatrix(), platform::translationMatrix(-10.0f, 0.0f, 0.0f),
                                        skewed, turned, zeros};
    struct Place {
        float x, y;
    } places[] = {{50, 20},           {-0.0f, 0.0f},         {0.0f, -0.0f},      {-0.0f, -0.0f},
                  {1e30f, -3.5f},     {-123.456f, 7e-39f},   {-123.456f, 7.77f}, {1234.5678f, -0.1f},
                  {3.14159f, 2.71828f}};
    for (const platform::Matrix& caller : callers) {
        for (const Place& p : places) {
            // Both zeros compare equal to 0, so either one counts as unturned and has to give the
            // full product's bits.
            for (float rotation : {0.0f, -0.0f}) {
                o->x = p.x;
                o->y = p.y;
                o->rotation = rotation;
                // The rotation is in degrees and clockwise on the screen, so it is turned into
                // radians and negated for an axis that points up.
                platform::Matrix turn = platform::rotationZMatrix(-rotation * 0.017453292f);
                platform::Matrix place = platform::translationMatrix(p.x, -p.y, 0.0f);
                // The grouping matters: float products are not associative, so turning and placing
                // first and applying the caller last is the one order whose bits can be compared.
                platform::Matrix expected = platform::multiply(platform::multiply(turn, place), caller);
                platform::video().setWorld(caller);
                o->render();
                // Comparing bytes tells -0 from +0, which a comparison of the values would treat
                // as equal.
                EXPECT_EQ(std::memcmp(&probe->seen, &expected, sizeof expected), 0)
                    << p.x << "," << p.y << " turned " << rotation;
                EXPECT_EQ(std::memcmp(&platform::video().world(), &caller, sizeof caller), 0);
                // In a layer's walk, after an object that left its own transform.
                platform::video().setWorld(platform::scalingMatrix(3.0f, 3.0f));
                probe->seen = platform::Matrix{};
                // The device now holds a scale of 3, so the result matches only if renderUnder
                // works from the base it is given and not from the device's current transform.
                EXPECT_TRUE(o->renderUnder(platform::video(), UnturnedBase(caller)));
                EXPECT_EQ(std::memcmp(&probe->seen, &expected, sizeof expected), 0)
                    << p.x << "," << p.y << " turned " << rotation << " in a layer";
            }
        }
    }
}

// An item other than an object, keeping the transform it is drawn under.
class WorldProbeItem : public Item {
public:
    WorldProbeItem() {
        // The kind keeps the layer from handling this item as an object, and onScreen is set by
        // hand because no update runs here to set it.
        kind = kParticle;
        onScreen = true;
    }
    void render() override { seen = platform::video().world(); }
    platform::Matrix seen{};
};

TEST_F(ObjectTypeTest, AnItemLayerDrawsEachItemUnderItsCallersTransformAndRestoresIt) {
    const platform::Matrix caller = platform::multiply(platform::scalingMatrix(2.0f, 0.5f),
                                                       platform::translationMatrix(-7.25f, 3.0f, 0.0f));
    struct Placed {
        float x, y, rotation;
        bool visible;
        WorldProbe* probe;
    } placed[] = {{10, 20, 0, true, nullptr}, {-3, 4, 30, true, nullptr}, {5, 6, 0, false, nullptr},
                  {7.5f, -8, 0, true, nullptr}};
    LayerItem layer;
    std::vector<WorldProbeItem*> others;
    for (Placed& p : placed) {
        std::unique_ptr<Object> o = made(0);
        p.probe = new WorldProbe(o->view->data);
        delete o->view;
        o->view = p.probe;
        o->x = p.x;
        o->y = p.y;
        o->rotation = p.rotation;
        o->visible = p.visible;
        o->onScreen = true;
        // The list takes over the object, otherwise it would be deleted at the end of this pass.
        // The probe pointer kept in the table stays valid as long as the layer holds the object.
        layer.items.pushBack(o.release());
        // Every object followed by an item that draws from the device's transform.
        others.push_back(new WorldProbeItem());
        layer.items.pushBack(others.back());
    }
    // Walking both ways changes which object comes before each plain item, so a transform left
    // behind by a neighbour shows up in one direction or the other.
    for (bool forward : {true, false}) {
        layer.drawForward = forward;
        platform::video().setWorld(caller);
        layer.render();
        EXPECT_EQ(std::memcmp(&platform::video().world(), &caller, sizeof caller), 0) << forward;
        for (const Placed& p : placed) {
            // An invisible object is skipped by the layer, so its probe holds no transform to
            // compare.
            if (!p.visible) continue;
            platform::Matrix turn = platform::rotationZMatrix(-p.rotation * 0.017453292f);
            platform::Matrix expected =
                platform::multiply(platform::multiply(turn, platform::translationMatrix(p.x, -p.y, 0.0f)), caller);
            EXPECT_EQ(std::memcmp(&p.probe->seen, &expected, sizeof expected), 0) << p.x << " " << forward;
        }
        for (const WorldProbeItem* other : others)
            EXPECT_EQ(std::memcmp(&other->seen, &caller, sizeof caller), 0) << forward;
    }
}

TEST_F(ObjectTypeTest, DeletionLetsGoOfTheClaimAndTheCameraTarget) {
    auto o = made(0);
    Camera camera;
    // The camera's target and the hover global both refer to the object without owning it, so its
    // destruction has to clear them, or they would point at freed memory.
    camera.target = o.get();
    gHoverObject = o.get();
    o.reset();
    EXPECT_EQ(gHoverObject, nullptr);
    EXPECT_EQ(camera.target.get(), nullptr);
    EXPECT_EQ(gData->objects.at(0)->useCount, 0);
}

}  // namespace
