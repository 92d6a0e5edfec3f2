// Object contacts through written levels: actors (types "Walker" and
// "Runner", group 0) run UpdateCollideObject against the things of group 1,
// whose collision types decide the response: riding and leaving platforms,
// bumping under solids, one-way platforms, side blocking, triggers that fire
// in every frame of overlap, zones entering and leaving, per-type handlers
// (run on the actor with the thing as other), handlers that change or delete
// the objects; and the one-shot queries Collide and CollideInPlace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/runtime/script_data.h"
#include "services/core/lifetime.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/level_fixture.h"
#include "support/script_writer.h"
#include "support/object_mover.h"
#include "support/world_writer.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

enum TypeIndex : int32_t { kWalker = 0, kRunner, kThing, kSmall, kLarge, kMedium, kPlain };

struct Placement {
    int32_t type = kThing;
    std::string tag;
    int32_t x = 0, y = 0;
    int32_t halfWidth = 10, halfHeight = 10;
    std::vector<GroupSpec> extra;
};

std::vector<CommandSpec> contactLog(const std::string& group) {
    return {cmd::logText(group + ":"), cmd::logValue("%tag"), cmd::logText(">"), cmd::logValue("@tag"),
            cmd::logText(";")};
}

class ObjectContactsTest : public LevelFixture {
protected:
    ObjectContactsTest() : LevelFixture(kFrame) {}

    // Objects get ids in order. Actors start UpdateCollideObject in their
    // "onCreate"; every thing logs each contact event of each actor type as
    // "<group>:<actor's tag>><thing's tag>;".
    void load(const std::vector<Placement>& objects, const std::vector<std::string>& gridRows = {},
              const std::vector<GroupSpec>& levelHandlers = {}) {
        ContentWriter w;
        w.groups = {"Actors", "Things"};
        w.collisions = standardCollisionRecords();
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        auto actor = [](const char* name) {
            ObjectTypeSpec t;
            t.typeName = name;
            t.group = 0;
            t.collideGroups = {1};
            t.handlers = {{"onCreate", 0, {cmd::make(4, {cmd::text("t")})}}};
            return t;
        };
        ObjectTypeSpec thing;
        thing.typeName = "Thing";
        thing.group = 1;
        for (const char* event : {"onDropOn", "onCollision", "onEnter", "onLeave", "onLeaveRight", "onLeaveLeft",
                                  "onLeaveDown", "onLeaveUp"})
            for (const char* type : {"Walker", "Runner"})
                thing.handlers.push_back({std::string(event) + type, 0, contactLog(std::string(event) + type)});
        auto shape = [](const char* name, int32_t half) {
            ObjectTypeSpec t;
            t.typeName = name;
            imagew::ObjectViewBase view;
            view.name = "main";
            view.w = view.h = 16;
            view.area = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            t.views = {imagew::objectStaticView(view, 0)};
            return t;
        };
        ObjectTypeSpec plain;
        plain.typeName = "Plain";
        // In the order of TypeIndex.
        for (const ObjectTypeSpec& t : {actor("Walker"), actor("Runner"), thing, shape("Small", 5), shape("Large", 30),
                                        shape("Medium", 20), plain})
            w.objects.push_back(ContentSlot(objectTypeRecord(t)));
        std::vector<PlacedObjectSpec> placed;
        for (size_t i = 0; i < objects.size(); ++i) {
            const Placement& p = objects[i];
            PlacedObjectSpec s;
            s.type = p.type;
            s.id = static_cast<int32_t>(i);
            s.x = p.x;
            s.y = p.y;
            s.extents = Extents{p.halfWidth, p.halfWidth, p.halfHeight, p.halfHeight};
            s.overrides = {{"onInit", 0, {cmd::addVar("%tag", p.tag)}}};
            for (const GroupSpec& g : p.extra) s.overrides.push_back(g);
            placed.push_back(s);
        }
        LevelSpec layout;
        layout.handlers = levelHandlers;
        layout.layers = {itemLayer("Items", 320, 256, placed)};
        if (!gridRows.empty()) {
            std::vector<CollisionCell> cells = collisionCells(10, gridRows);
            cells.resize(80);
            layout.layers.insert(layout.layers.begin(), collisionLayer("Grid", 32, 32, 10, 8, cells));
        }
        w.levels = {{"L.mv", levelBody(layout)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level.reset(new Level());
        level->load("L.mv");
    }
    Object* object(int32_t id) { return static_cast<Object*>(level->findObject(id)); }
    // A mover at the head of the object's update list (before its "onCreate" runs).
    void move(int32_t id, std::function<void(Object&)> step = {}) {
        Object* o = object(id);
        ASSERT_TRUE(o);
        o->addToUpdateList(new Mover(o, std::move(step)));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            level->update();
            deleteRetired();
        }
    }
    void reset() {
        level.reset();
        deleteRetired();
        session.reset();
        std::remove("Log.txt");
    }
};

// The object's group of that name in a handler set of its own (every group
// copied), so that a command appended to it runs for this object only: the
// objects of a type share the type's groups.
ScriptGroupData* ownGroup(Object* o, const char* name) {
    auto own = std::make_shared<ScriptData>();
    for (int32_t i = 0; i < o->handlerSet->groupCount(); ++i)
        own->appendGroup(new ScriptGroupData(*o->handlerSet->groupAt(i)));
    o->handlerSet = own;
    return own->findGroup(name);
}

// Deletes an object now, the way its layer does: out of the layer and the
// level's tables, then freed.
void deleteNow(Object* o) {
    if (o->layer) o->layer->items.remove(o);
    if (o->level) o->level->forgetItem(o);
    delete o;
}

TEST_F(ObjectContactsTest, RidesAMovingPlatformAndIsReleasedOffItsEdge) {
    // The platform (id 0, solid) spans x -40..40 with its top at y 95; the
    // walker falls onto it under gravity.
    load({{kThing, "p", 0, 100, 40, 5}, {kWalker, "w", 0, 60}});
    Object* platform = object(0);
    Object* walker = object(1);
    ASSERT_TRUE(platform && walker);
    platform->collisionType = 3;
    float platformStep = 0;
    move(0, [&platformStep](Object& p) { p.moveByX(platformStep); });
    move(1);
    walker->collisionType = 3;
    frames(40);
    EXPECT_FLOAT_EQ(walker->boxBottom, 95.0f);
    EXPECT_TRUE(walker->onObject);
    EXPECT_TRUE(walker->onGround);
    EXPECT_EQ(walker->groundValue, -1);
    EXPECT_EQ(walker->speedY, 0.0f);
    // The support reaches past both of the walker's sides.
    EXPECT_TRUE(walker->blockedByObjectLeft && walker->blockedByObjectRight);
    EXPECT_EQ(scriptLog(), "onDropOnWalker:w>p;");

    // Carried by the platform's displacement, which is not its own motion.
    platformStep = 2;
    frames(5);
    EXPECT_FLOAT_EQ(walker->x, 10.0f);
    EXPECT_FALSE(walker->movedX);
    EXPECT_FLOAT_EQ(walker->boxBottom, 95.0f);
    // Not carried sideways while it also stands on the grid.
    walker->onWorldGround = true;
    frames(2);
    EXPECT_FLOAT_EQ(walker->x, 10.0f);
    walker->onWorldGround = false;

    // Walking off the edge releases it in the same frame.
    platformStep = 0;
    walker->decelX = 0;
    walker->setHorizontalMotion(1, 320);
    while (walker->boxLeft < platform->boxRight) frames(1);
    EXPECT_FALSE(walker->onObject);
    EXPECT_FALSE(walker->onGround);
    const float y = walker->y;
    frames(3);
    EXPECT_GT(walker->y, y);
    EXPECT_EQ(scriptLog(), "onDropOnWalker:w>p;");
}

TEST_F(ObjectContactsTest, StandsOnAPlatformOverTheGridWithWorldCollisionFirst) {
    // The world behaviour rebuilds the ground flag from the platform link
    // every frame; the walker rests on the platform, not on the grid below.
    Placement walker{kWalker, "w", 0, -40};
    walker.extra = {{"onCreate", 2, {cmd::make(1, {cmd::text("t"), cmd::num(3)})}},
                    {"onCollisionWorldD", 0, {cmd::logText("D;")}}};
    load({{kThing, "p", 0, 0, 40, 5}, walker}, {"", "", "", "", "", "", "", "##########"});
    Object* w = object(1);
    ASSERT_TRUE(w);
    object(0)->collisionType = 3;
    w->collisionType = 3;
    move(1);
    frames(40);
    EXPECT_FLOAT_EQ(w->boxBottom, -5.0f);
    const float y = w->y;
    frames(10);
    EXPECT_EQ(w->y, y);
    EXPECT_TRUE(w->onGround && w->onObject);
    EXPECT_FALSE(w->onWorldGround);
    EXPECT_EQ(scriptLog(), "onDropOnWalker:w>p;");
    // Taken off the platform, it falls onto the grid.
    object(0)->active = false;
    frames(60);
    EXPECT_FLOAT_EQ(w->boxBottom, 96.0f);
    EXPECT_TRUE(w->onWorldGround && w->onGround);
    EXPECT_FALSE(w->onObject);
    EXPECT_EQ(scriptLog(), "onDropOnWalker:w>p;D;");
}

TEST_F(ObjectContactsTest, JumpingIntoASolidFromBelowEndsTheRiseWithoutAnEvent) {
    load({{kThing, "b", 0, 0, 20, 20}, {kWalker, "w", 0, 50}});
    Object* walker = object(1);
    ASSERT_TRUE(walker);
    object(0)->collisionType = 3;
    walker->collisionType = 3;
    move(1);
    walker->setVerticalMotion(-1, 600);
    for (int i = 0; i < 30 && !walker->blockedUp; ++i) frames(1);
    ASSERT_TRUE(walker->blockedUp);
    EXPECT_FLOAT_EQ(walker->boxTop, 20.0f);
    EXPECT_EQ(walker->dirY, 1);
    EXPECT_EQ(walker->speedY, 0.0f);
    EXPECT_FALSE(walker->onObject);
    frames(3);
    EXPECT_GT(walker->boxTop, 20.0f);
    EXPECT_EQ(scriptLog(), "");
}

TEST_F(ObjectContactsTest, OneWayPlatformIsPassedFromBelowAndLandedOnFromAbove) {
    load({{kThing, "p", 0, 100, 40, 5}, {kWalker, "w", 0, 150}});
    Object* walker = object(1);
    ASSERT_TRUE(walker);
    object(0)->collisionType = 5;
    walker->collisionType = 3;
    move(1);
    walker->setVerticalMotion(-1, 700);
    float highest = walker->boxBottom;
    for (int i = 0; i < 80; ++i) {
        frames(1);
        highest = std::min(highest, walker->boxBottom);
    }
    EXPECT_LT(highest, 95.0f);
    EXPECT_FLOAT_EQ(walker->boxBottom, 95.0f);
    EXPECT_TRUE(walker->onObject);
    EXPECT_EQ(scriptLog(), "onDropOnWalker:w>p;");
}

TEST_F(ObjectContactsTest, SolidsBlockTheSidesAndTriggersFireInEveryFrameOfOverlap) {
    const std::string hit = "onCollisionWalker:w>t;", drop = "onDropOnWalker:w>t;";
    struct Case {
        const char* what;
        int32_t type;
        Placement thing;
        int32_t walkerX, walkerY;
        float dx, dy;
        std::string log;
    };
    const Case cases[] = {
        // Stopped at the side in the two frames in which it walks into it.
        {"solid, walked into", 3, {kThing, "t", 50, 0}, 25, 0, 3, 0, hit + hit},
        {"drop-on trigger, inside", 1, {kThing, "t", 0, 0, 15, 15}, 0, 0, 0, 0, hit + hit + hit},
        {"drop-on trigger, from above", 1, {kThing, "t", 0, 20, 15, 10}, 0, 0, 0, 1, drop + hit + hit},
        {"contained trigger, within the walker", 2, {kThing, "t", 0, 0, 5, 5}, 0, 0, 0, 0, hit + hit + hit},
        {"contained trigger, reaching past it", 2, {kThing, "t", 0, 0, 15, 5}, 0, 0, 0, 0, ""},
        // Its own event, then the solid's.
        {"solid trigger, walked into", 4, {kThing, "t", 50, 0}, 25, 0, 3, 0, hit + hit + hit + hit},
        {"no collision type", 0, {kThing, "t", 0, 0, 15, 15}, 0, 0, 0, 0, ""},
        {"type above 8", 9, {kThing, "t", 0, 0, 15, 15}, 0, 0, 0, 0, ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        load({c.thing, {kWalker, "w", c.walkerX, c.walkerY}});
        Object* walker = object(1);
        ASSERT_TRUE(walker);
        object(0)->collisionType = c.type;
        walker->collisionType = 3;
        const float dx = c.dx, dy = c.dy;
        move(1, [dx, dy](Object& m) {
            m.moveByX(dx);
            m.moveByY(dy);
        });
        frames(3);
        EXPECT_EQ(scriptLog(), c.log);
        if (c.type == 3 || c.type == 4) {
            EXPECT_FLOAT_EQ(walker->x, 30.0f);
            EXPECT_TRUE(walker->blockedRight);
            EXPECT_EQ(walker->speedX, 0.0f);
        }
        reset();
    }
}

TEST_F(ObjectContactsTest, ZonesFireEnterOnceAndTheLeaveEventOfTheSideLeft) {
    struct Case {
        int32_t type;
        int32_t x, y;
        float dx, dy;
        const char* leave;
    };
    // Steps of 3 from 40 units away never leave exactly on the zone's edge.
    const Case cases[] = {
        {6, -40, 0, 3, 0, "onLeave"},      {7, -40, 0, 3, 0, "onLeaveRight"}, {7, 40, 0, -3, 0, "onLeaveLeft"},
        {8, 0, -40, 0, 3, "onLeaveDown"},  {8, 0, 40, 0, -3, "onLeaveUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        load({{kThing, "z", 0, 0, 20, 20}, {kWalker, "w", c.x, c.y}, {kRunner, "r", c.x, c.y}});
        object(0)->collisionType = c.type;
        object(1)->collisionType = 3;
        object(2)->collisionType = 3;
        const float dx = c.dx, dy = c.dy;
        for (int32_t id : {1, 2})
            move(id, [dx, dy](Object& m) {
                m.moveByX(dx);
                m.moveByY(dy);
            });
        frames(30);
        // Each actor gets the handler of its own type, the zone as its other.
        EXPECT_EQ(scriptLog(), std::string("onEnterWalker:w>z;onEnterRunner:r>z;") + c.leave + "Walker:w>z;" + c.leave +
                                   "Runner:r>z;");
        reset();
    }
}

TEST_F(ObjectContactsTest, ClearingTheCollisionTypeInAHandlerStopsTheFrameAndLeavesTheZones) {
    // The walker stands inside a zone and, later in the group, a trigger.
    load({{kThing, "z", 0, 0, 20, 20}, {kThing, "t", 0, 0, 15, 15}, {kWalker, "w", 0, 0}});
    object(0)->collisionType = 6;
    object(1)->collisionType = 1;
    Object* walker = object(2);
    walker->collisionType = 3;
    ScriptGroupData* enter = ownGroup(object(0), "onEnterWalker");
    ASSERT_TRUE(enter);
    enter->appendCommand((new TestCommand("stop"))->onExecute([](TestAction&, Script* self) {
        static_cast<Object*>(self)->collisionType = 0;
    }));
    frames(1);
    EXPECT_EQ(scriptLog(), "onEnterWalker:w>z;");
    frames(2);
    EXPECT_EQ(scriptLog(), "onEnterWalker:w>z;onLeaveWalker:w>z;");
    gTestTrace.clear();
}

TEST_F(ObjectContactsTest, HandlersMayDeleteThePlatformOrTheZoneTheyBelongTo) {
    // The walker falls onto a platform whose landing handler deletes it; a
    // zone later in the group list deletes itself when entered.
    load({{kThing, "p", 0, 100, 40, 5}, {kThing, "z", 0, 90, 40, 40}, {kThing, "y", 0, 90, 40, 40},
          {kWalker, "w", 0, 60}});
    Object* walker = object(3);
    ASSERT_TRUE(walker);
    object(0)->collisionType = 3;
    object(1)->collisionType = 6;
    object(2)->collisionType = 6;
    walker->collisionType = 3;
    move(3);
    ownGroup(object(0), "onDropOnWalker")->appendCommand((new TestCommand("gone"))->onExecute(
        [this](TestAction&, Script*) { deleteNow(object(0)); }));
    ownGroup(object(1), "onEnterWalker")->appendCommand((new TestCommand("gone"))->onExecute(
        [this](TestAction&, Script*) { deleteNow(object(1)); }));
    frames(1);
    EXPECT_EQ(object(1), nullptr);
    // The walk went on past the deleted zone.
    EXPECT_EQ(scriptLog(), "onEnterWalker:w>z;onEnterWalker:w>y;");
    for (int i = 0; i < 40 && object(0); ++i) frames(1);
    ASSERT_EQ(object(0), nullptr);
    EXPECT_FALSE(walker->onObject);
    frames(40);
    // Released: it falls on through where the platform was.
    EXPECT_GT(walker->boxTop, 140.0f);
    EXPECT_EQ(scriptLog(), "onEnterWalker:w>z;onEnterWalker:w>y;onDropOnWalker:w>p;onLeaveWalker:w>y;");
    gTestTrace.clear();
}

TEST_F(ObjectContactsTest, CollideTestsTheSecondPolygonsVerticesInsideTheFirst) {
    std::vector<CommandSpec> test;
    auto collide = [](const char* a, const char* b, int32_t slot) {
        return cmd::make(132, {cmd::text(a), cmd::text(b), cmd::num(slot)});
    };
    test = {collide("0", "1", 0), collide("1", "0", 1), collide("2", "3", 2), collide("2", "5", 3),
            collide("5", "2", 4), collide("0", "4", 5), collide("0", "99", 6), collide("1", "0", 12),
            collide("1", "0", -1)};
    for (int i = 0; i <= 6; ++i) test.push_back(cmd::logValue("v" + std::to_string(i)));
    load({{kSmall, "s", 0, 0}, {kLarge, "l", 0, 0}, {kMedium, "m", 100, 0}, {kMedium, "n", 140, 0},
          {kPlain, "p", 0, 0}, {kSmall, "i", 105, 3}},
         {}, {{"test", 0, test}});
    level->fireEvent("test");
    // Small vs Large: no vertex of the large square lies inside the small
    // one, but the small one's do lie inside the large; touching boxes and
    // objects without a polygon never collide.
    EXPECT_EQ(scriptLog(), "0101000");
}

TEST_F(ObjectContactsTest, CollideInPlaceProbesAlongTheGivenOrTheObjectsOwnDirections) {
    // A wall in column 0 (x -160..-128) and a floor in row 7 (y from 96);
    // the walker stands on the floor against the wall.
    auto probe = [](int32_t dirX, int32_t distX, int32_t dirY, int32_t distY, const char* target) {
        return cmd::make(55, {cmd::text("t"), cmd::num(dirX), cmd::num(distX), cmd::num(dirY), cmd::num(distY),
                              cmd::text(target)});
    };
    std::vector<CommandSpec> probes = {
        cmd::addVar("%r", "x"),
        cmd::setVar({"v6"}, 0, {"keep"}),
        probe(0, 5, 0, 0, "v1"),   // its own direction: left, into the wall
        probe(1, 5, 0, 0, "v2"),   // away from the wall
        probe(1, 0, 0, 5, "v3"),   // its own vertical direction: down into the floor
        probe(1, 0, -1, 5, "%r"),  // up: free
        cmd::make(55, {cmd::text("n"), cmd::num(1), cmd::num(5), cmd::num(0), cmd::num(0), cmd::text("v6")}),
        cmd::logValue("v1"),
        cmd::logValue("v2"),
        cmd::logValue("v3"),
        cmd::logValue("%r"),
        cmd::logValue("v6"),
    };
    Placement walker{kWalker, "w", -118, 86};
    walker.extra = {{"probe", 0, probes}};
    load({walker}, {"#", "#", "#", "#", "#", "#", "#", "##########"});
    Object* o = object(0);
    ASSERT_TRUE(o);
    const float x = o->x, y = o->y;
    o->fireEvent("probe");
    EXPECT_EQ(scriptLog(), "1010keep");
    EXPECT_EQ(o->x, x);
    EXPECT_EQ(o->y, y);
}

TEST_F(ObjectContactsTest, AReferenceToNothingDoesNotJoin) {
    Placement walker{kWalker, "w", 0, 0};
    walker.extra = {{"joinNone", 0, {cmd::make(4, {cmd::text("n")})}}};
    load({walker});
    Object* o = object(0);
    ASSERT_TRUE(o);
    frames(1);
    const int32_t joined = o->updateList.count;
    o->fireEvent("joinNone");
    EXPECT_EQ(o->updateList.count, joined);
}

}  // namespace
