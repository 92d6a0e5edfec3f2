// Object property commands run as real command records on the objects of a
// written level: Set's table of properties (with its own GUI), the
// single-field setters, SetAnimName, the timed SetViewFiller, Get with the
// ground below an object, GetDistance and GetSetPoint.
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
#include "services/core/lifetime.h"
#include "services/render/color.h"
#include "services/render/object_view.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

using cmd::process;

using cmd::set;
// The speed is given as milliseconds per 100 units of length, so the duration depends on how far
// the target is. The target is text because it may be a variable; the flag decides whether later
// commands wait for the end.
CommandSpec setViewFiller(const std::string& object, bool wait, int32_t msPer100, const std::string& target) {
    return cmd::make(39, {cmd::text(object), cmd::flag(wait), cmd::num(msPer100), cmd::text(target)});
}
// The slot is an index into the object's table of animation names, not a view number.
CommandSpec setAnimName(const std::string& object, int32_t slot, const std::string& name) {
    return cmd::make(44, {cmd::text(object), cmd::num(slot), cmd::text(name)});
}
CommandSpec get(const std::string& object, int32_t property, const std::string& destination) {
    return cmd::make(104, {cmd::text(object), cmd::num(property), cmd::text(destination)});
}
CommandSpec getDistance(const std::string& a, const std::string& b, const std::string& destination) {
    return cmd::make(60, {cmd::text(a), cmd::text(b), cmd::text(destination)});
}
// Mode 0 returns the point as the type defines it and mode 1 adds the object's position; x and y
// name the two destinations.
CommandSpec getSetPoint(const std::string& object, int32_t index, int32_t mode, const std::string& x,
                        const std::string& y) {
    return cmd::make(130, {cmd::text(object), cmd::num(index), cmd::num(mode), cmd::text(x), cmd::text(y)});
}

// Names matter here because the commands under test find a type's views by name.
imagew::ObjectViewBase viewNamed(const std::string& name) {
    imagew::ObjectViewBase v;
    v.name = name;
    v.w = v.h = 16;
    return v;
}

class ObjectPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.startClock();
        game.frameDelta = 0.02f;
        resetAllRegisters();

        ContentWriter w;
        w.groups = {"Boxes", "Others"};
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        // The collision layer written below refers to these records through its cells.
        w.collisions = standardCollisionRecords();
        // Type 0: a box with three named views and one set point.
        ObjectTypeSpec box;
        box.typeName = "Box";
        box.group = 0;
        box.setPoints = {{10, -20}};
        // The first view becomes the main view of a new object. The others are not shown until a
        // command selects or adds them by name.
        box.views = {imagew::objectStaticView(viewNamed("main"), 0), imagew::objectStaticView(viewNamed("second"), 1),
                     imagew::objectStaticView(viewNamed("glow"), 0)};
        // Type 1: a bar drawn by a filler growing to the right from 40 units.
        ObjectTypeSpec bar;
        // The bar extends 30 to the right while its filler is 40 long. The test of the filler
        // relies on this difference between extent and length.
        bar.typeName = "Bar";
        bar.extentLeft = 0;
        bar.extentRight = 30;
        bar.extentUp = bar.extentDown = 5;
        bar.views = {imagew::objectFillerView(viewNamed("fill"), 0, 1, 8, 8, 40),
                     imagew::objectStaticView(viewNamed("plain"), 0)};
        w.objects = {ContentSlot(objectTypeRecord(box)), ContentSlot(objectTypeRecord(bar))};
        // A 4 x 3 grid of 32-unit cells centred on the origin (x -64..64,
        // y -48..48) with blocks in columns 0 and 1 of the bottom row.
        LevelSpec level;
        // Layer 0 holds the walls and layer 1 the items. Placed objects are given as type, id and
        // position, so objects 0 and 1 are boxes and object 2 is the bar.
        level.layers = {collisionLayer("Walls", 32, 32, 4, 3, collisionCells(4, {"", "", "##"})),
                        itemLayer("Items", 800, 600,
                                  {placed(0, 0, 100, 50), placed(0, 1, 300, 200), placed(1, 2, 0, 0)})};
        w.levels = {{"L.mv", levelBody(level)}};
        // A screen whose widget 3 is a panel (the template of objects' own
        // GUIs) and whose widget 4 is a plain widget.
        GuiWidgetSpec templ = guiPanelSpec(3, {guiPlainSpec(5, 0, 0, 10, 10, 0)}, 11, 12, 40, 20);
        // This handler runs on the panel, so it has to name the object by id 0 instead of "t". The
        // log behind the Set shows that the handler goes on after replacing the GUI it belongs to.
        templ.handlers = handlerSetBytes({{"swap", 0, {set("0", 20, {"hud", "3", "1", "2"}), cmd::logText("after;")}}});
        GuiWidgetSpec root = guiPanelSpec(0, {templ, guiPlainSpec(4, 0, 0, 10, 10, 0)});
        w.guis = {{"Hud.mv", guiScreen(noHandlers(), 6, root)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level_.reset(new Level());
        level_->load("L.mv");
    }
    void TearDown() override {
        // The level goes first, since its objects use views and GUIs built from the session's
        // content; retired objects follow, and the session is closed after both.
        level_.reset();
        game.clearAllActions();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    Object* object(int32_t id) const { return dynamic_cast<Object*>(level_->findObject(id)); }
    // Runs the commands now on self, with that other object.
    void run(Script* self, Script* other, const std::vector<CommandSpec>& commands) {
        // The local name hides cmd::set inside this function. The handler set is freed on return,
        // and actions that are still waiting remain in self's running list.
        std::unique_ptr<ScriptData> set(readHandlerSet({{"go", 0, commands}}));
        self->runGroup(set->findGroup("go"), other);
    }
    void run(const std::vector<CommandSpec>& commands) { run(object(0), object(1), commands); }
    // Reads a variable back by resolving its name with the object as both self and other.
    std::string value(const char* token, Script* self) { return resolveValue(token, self, self); }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Level> level_;
};

// One row of the table: a Set on object 0 with this property and these values, then a check that
// also receives object 1, because some values refer to the other object.
struct SetCase {
    const char* label;
    int32_t property;
    std::vector<std::string> values;
    std::function<void(Object& o, Object& other)> check;
};

// Rows using %half or %name show that a value is resolved first; the rows labelled "as written"
// pass plain literals. Rows with a wrong number of values expect the value the object had after
// loading.
TEST_F(ObjectPropertyTest, SetWritesEachPropertyWithItsOwnReadingOfTheValues) {
    // %half = 50, %name = "second": resolved values go through them, values
    // used as written do not.
    const std::vector<SetCase> cases = {
        {"only the exact text true sets a flag", 0, {"True"}, [](Object& o, Object&) { EXPECT_FALSE(o.active); }},
        {"active", 0, {"true"}, [](Object& o, Object&) { EXPECT_TRUE(o.active); }},
        {"alpha as written", 1, {"0.5"}, [](Object& o, Object&) { EXPECT_EQ(o.view->color->a, 0.5f); }},
        {"alpha of a named extra view", 1, {"%name", "0.25"},
         [](Object& o, Object&) {
             // The first extra view is "second", added before each row. A leading name directs the
             // alpha to that view and leaves the main view at 1.
             EXPECT_EQ(o.extraViews.first->value->color->a, 0.25f);
             EXPECT_EQ(o.view->color->a, 1.0f);
         }},
        {"alpha of a view the object lacks", 1, {"glow", "0.25"},
         [](Object& o, Object&) { EXPECT_EQ(o.extraViews.first->value->color->a, 1.0f); }},
        {"alpha in percent, resolved", 21, {"%half"}, [](Object& o, Object&) { EXPECT_EQ(o.view->color->a, 0.5f); }},
        {"named alpha in percent", 21, {"second", "%half"},
         [](Object& o, Object&) { EXPECT_EQ(o.extraViews.first->value->color->a, 0.5f); }},
        {"world collision", 2, {"true"}, [](Object& o, Object&) { EXPECT_TRUE(o.worldCollision); }},
        {"controllable", 3, {"true"}, [](Object& o, Object&) { EXPECT_TRUE(o.controllable); }},
        {"deceleration", 4, {"%half"}, [](Object& o, Object&) { EXPECT_EQ(o.decelX, 50.0f); }},
        {"gravity", 5, {"7"}, [](Object& o, Object&) { EXPECT_EQ(o.gravity, 7.0f); }},
        {"both accelerations", 6, {"3", "%half"},
         [](Object& o, Object&) {
             // The order is deceleration, then gravity; the second value comes from %half.
             EXPECT_EQ(o.decelX, 3.0f);
             EXPECT_EQ(o.gravity, 50.0f);
         }},
        {"both accelerations need two values", 6, {"3"}, [](Object& o, Object&) { EXPECT_EQ(o.decelX, 1000.0f); }},
        {"extents as written", 7, {"1", "2", "3", "4"},
         [](Object& o, Object&) {
             // The values are left, right, up and down. The box is recomputed at once around (100,
             // 50): 100 - 1 = 99 on the left and 50 + 4 = 54 at the bottom.
             EXPECT_EQ(o.extentLeft, 1);
             EXPECT_EQ(o.extentDown, 4);
             EXPECT_EQ(o.boxLeft, 99.0f);
             EXPECT_EQ(o.boxBottom, 54.0f);
         }},
        {"extents need four values", 7, {"1", "2", "3"}, [](Object& o, Object&) { EXPECT_EQ(o.extentLeft, 10); }},
        {"one speed for both axes", 8, {"200"},
         [](Object& o, Object&) {
             EXPECT_EQ(o.maxSpeedX, 200.0f);
             EXPECT_EQ(o.maxSpeedY, 200.0f);
         }},
        {"two speeds", 8, {"200", "400"},
         [](Object& o, Object&) {
             EXPECT_EQ(o.maxSpeedX, 200.0f);
             EXPECT_EQ(o.maxSpeedY, 400.0f);
         }},
        {"update list", 9, {"false"}, [](Object& o, Object&) { EXPECT_FALSE(o.updateListEnabled); }},
        {"main view by name", 10, {"%name"}, [](Object& o, Object&) { EXPECT_STREQ(o.view->data->name, "second"); }},
        {"main view the type lacks", 10, {"nope"}, [](Object& o, Object&) { EXPECT_STREQ(o.view->data->name, "main"); }},
        {"move to x", 11, {"-5"},
         [](Object& o, Object&) {
             // This is a move and not a mere placing, so the object also counts as moved.
             EXPECT_EQ(o.x, -5.0f);
             EXPECT_TRUE(o.movedX);
         }},
        {"move to y", 12, {"%half"}, [](Object& o, Object&) { EXPECT_EQ(o.y, 50.0f); }},
        {"move by x", 13, {"%half"}, [](Object& o, Object&) { EXPECT_EQ(o.x, 150.0f); }},
        {"move by y", 14, {"-8"}, [](Object& o, Object&) { EXPECT_EQ(o.y, 42.0f); }},
        {"horizontal speed alone", 15, {"90"},
         [](Object& o, Object&) {
             // A single value is taken as the speed, and the object keeps the direction it was
             // loaded with, which is left.
             EXPECT_EQ(o.dirX, -1);
             EXPECT_EQ(o.speedX, 90.0f);
         }},
        {"direction 0 keeps the direction", 15, {"0", "120"},
         [](Object& o, Object&) {
             // With two values the first is the direction; 0 means "leave it", so only the speed
             // changes.
             EXPECT_EQ(o.dirX, -1);
             EXPECT_EQ(o.speedX, 120.0f);
         }},
        {"direction and speed", 15, {"1", "30"},
         [](Object& o, Object&) {
             EXPECT_EQ(o.dirX, 1);
             EXPECT_EQ(o.speedX, 30.0f);
         }},
        {"three values move nothing", 15, {"1", "30", "4"}, [](Object& o, Object&) { EXPECT_EQ(o.speedX, 0.0f); }},
        {"vertical direction and speed", 16, {"-1", "%half"},
         [](Object& o, Object&) {
             EXPECT_EQ(o.dirY, -1);
             EXPECT_EQ(o.speedY, 50.0f);
         }},
        {"facing", 17, {"1"},
         [](Object& o, Object&) {
             // Facing sets three things together: the direction of movement, the facing itself and
             // the flip of the main view.
             EXPECT_EQ(o.dirX, 1);
             EXPECT_EQ(o.facing, 1);
             EXPECT_EQ(o.view->flip, 1);
         }},
        {"vertical direction", 18, {"-1"}, [](Object& o, Object&) { EXPECT_EQ(o.dirY, -1); }},
        {"stand on the other object", 19, {"o"},
         [](Object& o, Object& other) {
             // Only the height changes, so that the bottom of the box meets the top of the other
             // one. The previous bottom is set as well and no movement is recorded, so the jump
             // does not look like a fall to code that compares the two frames.
             EXPECT_EQ(o.x, 100.0f);
             EXPECT_EQ(o.boxBottom, other.boxTop);
             EXPECT_FALSE(o.movedY);
             EXPECT_EQ(o.frameDeltaY, 0.0f);
             EXPECT_EQ(o.prevBoxBottom, o.boxBottom);
         }},
        {"stand on nothing", 19, {"n"}, [](Object& o, Object&) { EXPECT_EQ(o.y, 50.0f); }},
        {"add a named view once", 22, {"glow"},
         [](Object& o, Object&) {
             // "second" is already there as the first extra view, so "glow" becomes the second
             // one, at the end of the list.
             EXPECT_EQ(o.extraViews.count, 2);
             EXPECT_STREQ(o.extraViews.last->value->data->name, "glow");
         }},
        {"remove a named view", 23, {"%name"}, [](Object& o, Object&) { EXPECT_EQ(o.extraViews.count, 0); }},
        {"colour as written", 24, {"0.5", "0.25", "0"},
         [](Object& o, Object&) {
             // The three values are red, green and blue; alpha keeps its 1.
             EXPECT_EQ(o.view->color->r, 0.5f);
             EXPECT_EQ(o.view->color->g, 0.25f);
             EXPECT_EQ(o.view->color->b, 0.0f);
             EXPECT_EQ(o.view->color->a, 1.0f);
         }},
        {"colour needs exactly three values", 24, {"0.5", "0.25"},
         [](Object& o, Object&) { EXPECT_EQ(o.view->color->r, 1.0f); }},
        {"visible", 25, {"false"}, [](Object& o, Object&) { EXPECT_FALSE(o.visible); }},
        {"rotation", 26, {"%half"}, [](Object& o, Object&) { EXPECT_EQ(o.rotation, 50.0f); }},
        {"a property outside the table", 27, {"true"}, [](Object& o, Object&) { EXPECT_EQ(o.x, 100.0f); }},
        {"no values", 0, {}, [](Object& o, Object&) { EXPECT_TRUE(o.active); }},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets a freshly loaded level, because the rows check against loaded values such
        // as x = 100 or a deceleration of 1000 that an earlier row may have changed.
        level_.reset();
        level_.reset(new Level());
        level_->load("L.mv");
        Object* o = object(0);
        // Starting from true makes the "True" row meaningful: the flag must really be cleared by
        // it. The row without values shows the opposite, that nothing is written.
        o->active = true;
        run({cmd::addVar("%half", "50"), cmd::addVar("%name", "second"), set("t", 22, {"second"})});
        // Drops any motion recorded so far, so movedX, movedY and the frame deltas seen by a check
        // come from the tested command alone.
        o->resetMotion();
        run({set("t", c.property, c.values)});
        c.check(*o, *object(1));
    }
}

TEST_F(ObjectPropertyTest, NothingHappensToAnObjectThatIsNotThere) {
    Object* o = object(0);
    // There is no other object in this run, so even "o" names nothing. The remaining references
    // are a missing object, two unknown ids and a text that is no reference.
    for (const char* ref : {"n", "99", "-7", "abc", "o"}) {
        SCOPED_TRACE(ref);
        // A setter that ignored the missing object would show at once: x would become 1 or the
        // special mode 2. The getters must not write their destinations either, so the registers
        // stay empty.
        run(o, nullptr, {set(ref, 11, {"1"}), cmd::make(18, {cmd::text(ref), cmd::num(2)}),
                         get(ref, 1, "v1"), getDistance(ref, "t", "v2"), getSetPoint(ref, 0, 0, "v3", "v4")});
        EXPECT_EQ(o->x, 100.0f);
        EXPECT_EQ(o->specialMode, 0);
        EXPECT_STREQ(valueRegister(1), "");
        EXPECT_STREQ(valueRegister(2), "");
        EXPECT_STREQ(valueRegister(3), "");
    }
}

TEST_F(ObjectPropertyTest, SetOwnGuiClonesATemplatePanelOfARunningScreen) {
    // Starts the screen on the game under the process name "hud", the name by which the Set
    // commands below look up the template's screen.
    std::unique_ptr<ScriptData> set0(readHandlerSet({{"go", 0, {process(1, "Hud.mv", "hud")}}}));
    game.runGroup(set0->findGroup("go"), &game);
    Object* o = object(0);

    // Missing process, missing widget, a widget that is no panel, a wrong count.
    run({set("t", 20, {"menu", "3", "0", "0"}), set("t", 20, {"hud", "9", "0", "0"}),
         set("t", 20, {"hud", "4", "0", "0"}), set("t", 20, {"hud", "3", "0"})});
    EXPECT_EQ(o->gui, nullptr);

    run({cmd::addVar("%px", "-7"), set("t", 20, {"hud", "3", "5", "%px"})});
    ASSERT_NE(o->gui, nullptr);
    ASSERT_NE(asGui(o->gui)->root, nullptr);
    // The position comes from the command, with %px resolved to -7, and replaces the template's
    // (11, 12). The size and the widget id are copied from the template.
    EXPECT_EQ(asGui(o->gui)->root->x, 5.0f);
    EXPECT_EQ(asGui(o->gui)->root->y, -7.0f);
    EXPECT_EQ(asGui(o->gui)->root->width, 40.0f);
    EXPECT_EQ(asGui(o->gui)->root->id, 3);

    // The panel's own handler replaces the screen it belongs to: the old one
    // finishes its handler and is freed after the step.
    Gui* first = asGui(o->gui);
    // The event is fired on a panel whose GUI is replaced by its own handler, so the old GUI must
    // survive until the handler returns. It is still allocated when the pointers are compared, so
    // the new one cannot have reused its address.
    first->root->fireEvent("swap");
    EXPECT_NE(o->gui, first);
    EXPECT_EQ(asGui(o->gui)->root->x, 1.0f);
    EXPECT_EQ(scriptLog(), "after;");
    deleteRetired();
    // With the old GUI freed, one more update shows that the object works with the new one only.
    o->update();
}

TEST_F(ObjectPropertyTest, SingleFieldSettersAndAnimationNames) {
    Object* o = object(0);
    // Command 18 sets the special mode, 7 the collision type and 52 the animation index. The index
    // 1 set here makes slot 1 the current one for the renaming below.
    run({cmd::make(18, {cmd::text("t"), cmd::num(2)}), cmd::make(7, {cmd::text("o"), cmd::num(3)}),
         cmd::make(52, {cmd::text("t"), cmd::num(1)})});
    EXPECT_EQ(o->specialMode, 2);
    EXPECT_EQ(object(1)->collisionType, 3);
    EXPECT_EQ(o->animIndex, 1);

    // No table yet: nothing to rename.
    run({setAnimName("t", 1, "second")});
    EXPECT_EQ(o->animNames, nullptr);
    EXPECT_STREQ(o->view->data->name, "main");

    // The table of names is created only by this call; until then SetAnimName has nothing to write
    // to.
    o->initPlatformAnimNames();
    // Another slot changes only the table; the current one switches the view.
    run({setAnimName("t", 0, "glow")});
    EXPECT_STREQ(o->animNames[0], "glow");
    EXPECT_STREQ(o->view->data->name, "main");
    // The slots 23 and -1 come after the valid rename, so the main view would show "glow" if
    // either of them were taken as the current slot.
    run({setAnimName("t", 1, "second"), setAnimName("t", 23, "glow"), setAnimName("t", -1, "glow")});
    EXPECT_STREQ(o->animNames[1], "second");
    EXPECT_STREQ(o->view->data->name, "second");
    // A name the type lacks keeps the current view.
    run({setAnimName("t", 1, "nope")});
    // The table keeps the unknown name although no view could be found for it, so the stored name
    // and the view on screen may differ.
    EXPECT_STREQ(o->animNames[1], "nope");
    EXPECT_STREQ(o->view->data->name, "second");
}

TEST_F(ObjectPropertyTest, SetViewFillerRunsTheLengthAndMovesTheExtent) {
    Object* bar = object(2);
    // The cast is unchecked and relies on the filler being the first view of the bar's type.
    auto* filler = static_cast<ObjectViewFiller*>(bar->view);
    ASSERT_EQ(filler->fillLength, 40.0f);
    // A quarter of a second at 500 ms per 100 units makes 50 units per step.
    game.frameDelta = 0.25f;
    // 40 to 240 at 500 ms per 100 units: one second; the wait holds the log back.
    run(bar, bar, {cmd::addVar("%to", "240"), setViewFiller("t", true, 500, "%to"), cmd::logText("grown;")});
    EXPECT_EQ(filler->fillLength, 90.0f);
    EXPECT_EQ(bar->extentRight, 60);  // 90 - the type's 30
    EXPECT_EQ(bar->boxRight, 60.0f);
    for (int i = 0; i < 2; ++i) bar->update();
    EXPECT_EQ(filler->fillLength, 190.0f);
    EXPECT_EQ(scriptLog(), "");
    // The last step goes from 190 to 240, exactly the target. The action ends in this update and
    // the log command behind it runs in the same one.
    bar->update();
    EXPECT_EQ(filler->fillLength, 240.0f);
    // Only the right extent follows the length: 240 - 30 = 210. The other three keep the values of
    // the type.
    EXPECT_EQ(bar->extentRight, 210);
    EXPECT_EQ(bar->extentLeft, 0);
    EXPECT_EQ(bar->extentUp, 5);
    EXPECT_EQ(scriptLog(), "grown;");
    EXPECT_EQ(bar->runningList.count, 0);

    // The current length as the target ends in the first call, applying it once.
    run(bar, bar, {setViewFiller("t", false, 500, "240")});
    EXPECT_EQ(bar->runningList.count, 0);
    EXPECT_EQ(bar->extentRight, 210);

    // Without the wait the next commands go on; a main view switched away
    // from the filler ends the change where it is.
    run(bar, bar, {setViewFiller("t", false, 500, "40"), cmd::logText("going;")});
    EXPECT_EQ(filler->fillLength, 190.0f);
    EXPECT_EQ(scriptLog(), "grown;going;");
    // The action looks at the main view in its next update, finds no filler there and ends. The
    // extent stays at 190 - 30 = 160 and is not put back.
    run(bar, bar, {set("t", 10, {"plain"})});
    bar->update();
    EXPECT_EQ(bar->runningList.count, 0);
    EXPECT_EQ(bar->extentRight, 160);

    // Not a filler at all: nothing.
    run(object(0), nullptr, {setViewFiller("t", true, 500, "0"), cmd::logText("box;")});
    EXPECT_EQ(object(0)->extentRight, 10);
    EXPECT_EQ(scriptLog(), "grown;going;box;");
}

TEST_F(ObjectPropertyTest, SetViewFillerLetsGoOfAnObjectThatIsDeleted) {
    Object* bar = object(2);
    Object* box = object(0);
    game.frameDelta = 0.25f;
    // The change runs in the box's list on the bar, which is removed.
    run(box, nullptr, {setViewFiller("2", true, 500, "240"), cmd::logText("ended;")});
    // The change itself and the log command waiting behind it.
    ASSERT_EQ(box->runningList.count, 2);
    bar->dead = true;
    // Layer 1 is the item layer. The box stands before the bar, so in this walk it is updated
    // while the bar still exists; it takes the separate update below to notice that the bar is
    // gone.
    level_->layers[1]->update();
    EXPECT_EQ(object(2), nullptr);
    box->update();
    EXPECT_EQ(box->runningList.count, 0);
    EXPECT_EQ(scriptLog(), "ended;");
}

TEST_F(ObjectPropertyTest, GetWritesEachPropertyThroughTheScratchSlot) {
    Object* o = object(0);
    // The fraction is cut off towards zero: -3.7 is reported as -3, not -4.
    o->placeX(-3.7f);
    o->dirY = -1;
    o->onGround = true;
    struct Case {
        int32_t property;
        const char* expected;
    };
    // Property 0 is the id, 1 and 2 the position, 3 and 4 the directions, 5 the ground below and 6
    // the ground contact. The ground reads 0 here because the object stands lower than the grid.
    const std::vector<Case> cases = {{0, "0"}, {1, "-3"}, {2, "50"}, {3, "-1"}, {4, "-1"},
                                     {5, "0"}, {6, "1"},  {7, "-1"}, {8, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        run({get("t", c.property, "v1")});
        EXPECT_STREQ(valueRegister(1), c.expected);
    }
    // Outside the table the destination receives what the slot held.
    setValueRegisterText(kScratchSlot, "kept");
    run({get("t", 9, "v2")});
    EXPECT_STREQ(valueRegister(2), "kept");
    // '@' in the destination names a variable of the object.
    run(object(1), nullptr, {cmd::addVar("%seen", "")});
    // Object 0 runs the command, but the variable belongs to object 1, the one being queried.
    run({get("1", 0, "@seen")});
    EXPECT_EQ(value("%seen", object(1)), "1");
}

TEST_F(ObjectPropertyTest, GroundBelowIsTheTopOfTheFirstFilledRowInTheCentreColumn) {
    Object* o = object(0);
    struct Case {
        float x, y;
        const char* expected;
    };
    // Column 1 (x -32..0) holds a block in row 2 (y 16..48).
    const std::vector<Case> cases = {
        {-16, -10, "16"},  // bottom at 0: row 1, then the block below
        {-16, 10, "16"},   // bottom inside the block's row
        {-16, 40, "0"},    // bottom past the last row
        {16, -10, "0"},    // an empty column
        {-200, -10, "0"},  // left of the grid
        {80, -10, "0"},    // right of the grid, not the next row's first cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        o->placeX(c.x);
        o->placeY(c.y);
        run({get("t", 5, "v1")});
        EXPECT_STREQ(valueRegister(1), c.expected);
    }
}

TEST_F(ObjectPropertyTest, DistanceAndSetPoints) {
    Object* a = object(0);
    Object* b = object(1);
    // Offsets of 3 and 4 give a distance of exactly 5, so no rounding is involved.
    a->placeX(0);
    a->placeY(0);
    b->placeX(3);
    b->placeY(4);
    run(a, nullptr, {cmd::addVar("%d", "")});
    // '@' names a variable of the first object.
    run(b, a, {getDistance("o", "t", "@d"), getDistance("t", "1", "v1")});
    EXPECT_EQ(value("%d", a), "5");
    EXPECT_STREQ(valueRegister(1), "0");

    // The sum is cut off after adding: 100.9 + 10 = 110.9 becomes 110, and 50 - 20 = 30.
    a->placeX(100.9f);
    a->placeY(50);
    a->setFacing(1);  // not mirrored by the facing
    // The type has a single set point, so indexes 1 and -1 are out of range, and mode 2 is not a
    // known mode. In these cases the destinations stay as they were.
    run(a, nullptr, {getSetPoint("t", 0, 1, "v2", "v3"), getSetPoint("t", 0, 0, "v4", "v5"),
                     getSetPoint("t", 1, 0, "v6", "v6"), getSetPoint("t", 0, 2, "v7", "v7"),
                     getSetPoint("t", -1, 0, "v8", "v8")});
    EXPECT_STREQ(valueRegister(2), "110");
    EXPECT_STREQ(valueRegister(3), "30");
    EXPECT_STREQ(valueRegister(4), "10");
    EXPECT_STREQ(valueRegister(5), "-20");
    EXPECT_STREQ(valueRegister(6), "");
    EXPECT_STREQ(valueRegister(7), "");
    EXPECT_STREQ(valueRegister(8), "");
}

}  // namespace
