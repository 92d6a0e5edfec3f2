// GUI animation commands read as real command records from a written screen
// and run from its handlers: values after n frames of exactly 1/64 s, the
// wait flag, end events, zero durations, missing and deleted widgets, and
// the flicker's swing and end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/lifetime.h"
#include "services/render/color.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/log_tail.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"

namespace {

using cmd::logGroup;

// Builds GUI animation commands as records, writes them into a content set with one screen, loads
// that screen and fires its handlers by name, then compares widget values and the log frame by
// frame. Firing a handler already runs its commands once, so a command that counts time at that
// run has made n + 1 steps after n frames. The step is a power of two, which a float holds
// exactly: 250, 500 and 1000 ms are 16, 32 and 64 steps, and many sums can be compared with
// EXPECT_EQ.
constexpr float kStep = 1.0f / 64.0f;

OperandSpec real(float value) {
    OperandSpec o;
    o.real = value;
    return o;
}

// Mode 1 adds x and y to the place where the widget starts, mode 0 takes them as the target
// itself. Both are text, so they can name a variable such as "%by".
CommandSpec guiMove(const std::string& widget, bool wait, int32_t ms, int32_t mode, const std::string& x,
                    const std::string& y, const std::string& end) {
    return cmd::make(85, {cmd::text(widget), cmd::flag(wait), cmd::num(ms), cmd::num(mode), cmd::text(x),
                          cmd::text(y), cmd::text(end)});
}
// The factors are stored as reals, so unlike the move's x and y they cannot name a variable.
CommandSpec guiScale(const std::string& widget, bool wait, int32_t ms, float sx, float sy, const std::string& end) {
    return cmd::make(34, {cmd::text(widget), cmd::flag(wait), cmd::num(ms), real(sx), real(sy), cmd::text(end)});
}
// Duration and angle are text, which lets a test pass "%ms". Easing 0 turns evenly; 1 runs ahead
// of that and meets it at the end.
CommandSpec guiRotate(const std::string& widget, bool wait, const std::string& ms, const std::string& angle,
                      int32_t easing, const std::string& end) {
    return cmd::make(35, {cmd::text(widget), cmd::flag(wait), cmd::text(ms), cmd::text(angle), cmd::num(easing),
                          cmd::text(end)});
}
CommandSpec guiFade(const std::string& widget, bool wait, int32_t ms, float alpha, const std::string& end) {
    return cmd::make(99, {cmd::text(widget), cmd::flag(wait), cmd::num(ms), real(alpha), cmd::text(end)});
}
// There is no wait flag and no end event, so the tests follow a flicker through the update list
// and the alpha.
CommandSpec guiFlicker(const std::string& widget, int32_t ms, int32_t periodMs, float a, float b) {
    return cmd::make(100, {cmd::text(widget), cmd::num(ms), cmd::num(periodMs), real(a), real(b)});
}

class GuiAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        game.frameDelta = kStep;
        resetAllRegisters();
        // -1 is the depth while no handler runs; a value left over from another test would count
        // as nesting.
        gScriptDepth = -1;
    }
    void TearDown() override {
        // The screen goes first, then what it retired, then the content it was loaded from, all
        // while gGame still points at the game.
        gui.reset();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    // Root panel 0 holding widget 1 at (20, 10) and widget 2 at (-30, 0);
    // the screen's handlers are the test's.
    void load(const std::vector<GroupSpec>& handlers) {
        GuiWidgetSpec root = guiPanelSpec(0, {guiPlainSpec(1, 20, 10, 40, 20, kPointerFull),
                                              guiPlainSpec(2, -30, 0, 10, 10, kPointerFull)});
        ContentWriter w;
        w.guis = {{"Anim.mv", guiScreen(handlerSetBytes(handlers), 3, root)}};
        w.write();
        session = std::make_unique<ContentSession>();
        gui = std::make_unique<Gui>();
        gui->load("Anim.mv");
        frame();  // "onCreate"
        // Drops what loading and the first update logged, so a test starts from an empty log.
        newLog();
    }
    void frame() {
        gui->update();
        // Retired objects are freed between frames, once the update that retired them is over.
        deleteRetired();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Taking empties the tail: a call returns what was logged since the one before.
    std::string newLog() { return logTail.take(); }
    GuiItem* widget(int32_t id) { return gui->itemAt(id); }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    LogTail logTail;
};

TEST_F(GuiAnimationTest, MoveStepsFromItsFirstRunAndLandsExactlyOnTheTarget) {
    load({{"go", 0, {guiMove("1", false, 1000, 1, "%by", "0", "moved")}},
          {"abs", 0, {guiMove("1", false, 500, 0, "-4", "6", "moved")}},
          {"odd", 0, {guiMove("1", false, 500, 2, "50", "50", "moved")}},
          logGroup("moved", "moved;")});
    auto* by = new Var();
    by->set("%by", "100");
    // The variable joins the screen's scope after loading, so "%by" can only be resolved when the
    // command runs, not when its record is read.
    createScopedVar(by, gui.get());
    gui->fireEvent("go");
    // The handler's own run makes the first step: 20 + 100/64 = 21.5625 before any frame.
    EXPECT_EQ(widget(1)->x, 20.0f + 100.0f * kStep);
    frames(15);  // 16 steps: a quarter of the way
    EXPECT_EQ(widget(1)->x, 45.0f);
    // 63 steps made: the move is still on the running list and its end event has not come.
    frames(47);
    EXPECT_EQ(newLog(), "");
    EXPECT_EQ(gui->runningList.count, 1);
    frame();  // the 64th step
    EXPECT_EQ(widget(1)->x, 120.0f);
    EXPECT_EQ(newLog(), "moved;");
    EXPECT_EQ(gui->runningList.count, 0);

    // Absolute from (120, 10) to (-4, 6): the halfway point after 16 of 32 steps.
    gui->fireEvent("abs");
    frames(15);
    // 16 of 32 steps: 120 - 124/2 = 58 across and 10 - 4/2 = 8 down the other axis.
    EXPECT_EQ(widget(1)->x, 58.0f);
    EXPECT_EQ(widget(1)->y, 8.0f);
    frames(16);
    EXPECT_EQ(widget(1)->x, -4.0f);
    EXPECT_EQ(widget(1)->y, 6.0f);
    // Any other mode heads for (0, 0).
    gui->fireEvent("odd");
    frames(31);
    EXPECT_EQ(widget(1)->x, 0.0f);
    EXPECT_EQ(widget(1)->y, 0.0f);
    // One event from "abs" and one from "odd", since the log was last taken after "go".
    EXPECT_EQ(newLog(), "moved;moved;");
}

TEST_F(GuiAnimationTest, WaitBlocksTheRestOfTheListWhileWithoutItTheListGoesOn) {
    load({{"waiting", 0, {guiMove("1", true, 250, 1, "16", "0", "end"), cmd::logText("after;")}},
          {"free", 0, {guiMove("2", false, 250, 1, "16", "0", "end"), cmd::logText("after;")}},
          logGroup("end", "end;")});
    gui->fireEvent("free");
    // Without the wait flag the list reaches its log command in the same run that starts the move.
    EXPECT_EQ(newLog(), "after;");
    gui->fireEvent("waiting");
    EXPECT_EQ(newLog(), "");
    // 15 of 16 steps for both moves, so the waiting list is still held back.
    frames(14);
    EXPECT_EQ(newLog(), "");
    frame();  // the 16th step of both: the end event, then the waiting list goes on
    EXPECT_EQ(newLog(), "end;end;after;");
    EXPECT_EQ(widget(1)->x, 36.0f);
    EXPECT_EQ(widget(2)->x, -14.0f);
    EXPECT_EQ(gui->runningList.count, 0);
}

TEST_F(GuiAnimationTest, ZeroDurationsLandAtOnceAndAFadeOneStepLater) {
    // All four commands wait, so the log shows which of them let the list go on within the same
    // run.
    load({{"go", 0,
           {guiMove("1", true, 0, 0, "7", "8", "m"), guiScale("1", true, 0, 2.0f, 3.0f, "s"),
            guiRotate("1", true, "0", "30", 1, "r"), guiFade("1", true, 0, 0.25f, "f"), cmd::logText("after;")}},
          logGroup("m", "m;"), logGroup("s", "s;"), logGroup("r", "r;"), logGroup("f", "f;")});
    gui->fireEvent("go");
    EXPECT_EQ(newLog(), "m;s;r;");
    EXPECT_EQ(widget(1)->x, 7.0f);
    EXPECT_EQ(widget(1)->scaleY, 3.0f);
    EXPECT_EQ(widget(1)->rotation, 30.0f);
    // The fade has started but not changed the alpha yet, and it holds back "after;" until the
    // next frame.
    EXPECT_EQ(widget(1)->color->a, 1.0f);
    frame();
    EXPECT_EQ(newLog(), "f;after;");
    EXPECT_EQ(widget(1)->color->a, 0.25f);
}

TEST_F(GuiAnimationTest, AFadeCountsNoTimeAtItsFirstRun) {
    load({{"go", 0, {guiMove("1", false, 250, 1, "32", "0", "m"), guiFade("2", false, 250, 0.0f, "f")}},
          logGroup("m", "m;"), logGroup("f", "f;")});
    gui->fireEvent("go");
    EXPECT_EQ(widget(2)->color->a, 1.0f);
    // The move in the same list is one step ahead, at 9 of 16.
    frames(8);  // the fade has counted 8 steps of 16
    EXPECT_EQ(widget(2)->color->a, 0.5f);
    // After 15 frames the move has made its 16th step and fired "m", while the fade stands at 15.
    frames(7);
    EXPECT_EQ(newLog(), "m;");
    frame();
    EXPECT_EQ(newLog(), "f;");
    EXPECT_EQ(widget(2)->color->a, 0.0f);
}

TEST_F(GuiAnimationTest, ScaleAndRotateFollowTheirCurves) {
    load({{"scale", 0, {guiScale("1", false, 500, 2.0f, 3.0f, "")}},
          {"turn", 0, {guiRotate("1", false, "%ms", "90", 0, ""), guiRotate("2", false, "%ms", "90", 1, "")}}});
    gui->fireEvent("scale");
    frames(15);
    // 16 of 32 steps from a scale of 1: halfway to 2 is 1.5 and halfway to 3 is 2.
    EXPECT_EQ(widget(1)->scaleX, 1.5f);
    EXPECT_EQ(widget(1)->scaleY, 2.0f);
    frames(16);
    EXPECT_EQ(widget(1)->scaleX, 2.0f);
    EXPECT_EQ(widget(1)->scaleY, 3.0f);

    // Duration and angle resolved at the first run.
    auto* ms = new Var();
    ms->set("%ms", "1000");
    createScopedVar(ms, gui.get());
    widget(1)->rotation = 0.0f;
    gui->fireEvent("turn");
    frames(31);  // halfway
    EXPECT_FLOAT_EQ(widget(1)->rotation, 45.0f);
    // 0.5 to the power 1.6 is about 0.33, so the factor is about 0.665 and the angle about 59.8
    // degrees, against 45 for the even turn.
    float eased = 0.5f + 0.5f * std::pow(0.5f, 1.6f);
    EXPECT_FLOAT_EQ(widget(2)->rotation, eased * 90.0f);  // about 66 % of the turn
    // Steps 33 to 63: the eased turn may neither overshoot the target nor fall behind the even
    // one.
    for (int i = 0; i < 31; ++i) {
        frame();
        EXPECT_LE(widget(2)->rotation, 90.0f);
        EXPECT_GE(widget(2)->rotation, widget(1)->rotation);
    }
    frame();
    EXPECT_EQ(widget(1)->rotation, 90.0f);
    EXPECT_EQ(widget(2)->rotation, 90.0f);
}

TEST_F(GuiAnimationTest, AMissingOrDeletedWidgetEndsTheCommandWithoutItsEvent) {
    load({{"missing", 0,
           {guiMove("9", true, 500, 0, "1", "1", "e"), guiScale("-1", true, 500, 2, 2, "e"),
            guiRotate("x", true, "500", "9", 0, "e"), guiFade("9", true, 500, 0, "e"), guiFlicker("9", 0, 100, 0, 1),
            cmd::logText("after;")}},
          {"go", 0,
           {guiFade("1", false, 500, 0, "e"), guiMove("1", true, 500, 0, "1", "1", "e"), cmd::logText("after;")}},
          logGroup("e", "e;")});
    gui->fireEvent("missing");
    // Every command but the flicker asks to wait, yet none holds up the list, and no "e" is
    // logged.
    EXPECT_EQ(newLog(), "after;");
    EXPECT_EQ(gui->runningList.count, 0);
    EXPECT_EQ(gui->updateList.count, 0);

    gui->fireEvent("go");
    // The move has made 5 of its 32 steps and still holds back "after;".
    frames(4);
    // Widget 1 is replaced by a copy and deleted while both commands hold it.
    GuiItem* old = widget(1);
    GuiPanel* panel = old->parent;
    auto* copy = new GuiItem();
    copy->owner = gui.get();
    copy->parent = panel;
    copy->cloneFrom(*old);
    // The panel's child pointer must change before the delete, or the next update would walk into
    // freed memory.
    for (int32_t i = 0; i < panel->childCount; ++i)
        if (panel->children[i] == old) panel->children[i] = copy;
    float x = copy->x;
    delete old;
    frame();
    // Both commands notice the loss at this update: the waiting list goes on, but neither fires
    // "e".
    EXPECT_EQ(newLog(), "after;");
    EXPECT_EQ(gui->runningList.count, 0);
    // Longer than the 32 steps of the move, so a command that had passed to the copy would have
    // moved it by now.
    frames(40);
    EXPECT_EQ(copy->x, x);
    EXPECT_EQ(newLog(), "");
}

TEST_F(GuiAnimationTest, FlickerSwingsBetweenItsAlphasAndEndsOpaque) {
    load({{"go", 0, {guiFlicker("1", 2000, 500, 0.2f, 1.0f), cmd::logText("after;")}},
          {"still", 0, {guiFlicker("2", 0, 0, 0.2f, 0.7f)}}});
    gui->fireEvent("go");
    EXPECT_EQ(newLog(), "after;");
    EXPECT_EQ(gui->updateList.count, 1);
    // The flicker counts time at its first run: 1/32 of the way from B (1.0) to A (0.2) gives
    // 0.975.
    EXPECT_FLOAT_EQ(widget(1)->color->a, 1.0f - kStep / 0.5f * 0.8f);  // near B
    frames(15);                                                        // 0.25 s
    EXPECT_FLOAT_EQ(widget(1)->color->a, 0.6f);
    frames(15);  // just before 0.5 s: near A
    EXPECT_FLOAT_EQ(widget(1)->color->a, 1.0f - 31.0f / 32.0f * 0.8f);
    // 48 steps in all. A period is one swing from B to A, so at 0.75 s the alpha is halfway back,
    // at 0.6 again.
    frames(17);  // 0.75 s: rising again
    EXPECT_FLOAT_EQ(widget(1)->color->a, 0.6f);
    frames(79);  // 127 steps: just before 2 s
    EXPECT_EQ(gui->updateList.count, 1);
    EXPECT_LT(widget(1)->color->a, 1.0f);
    // The 128th step reaches 2 s: the alpha is set to 1 and the flicker leaves the update list.
    frame();
    EXPECT_EQ(widget(1)->color->a, 1.0f);
    EXPECT_EQ(gui->updateList.count, 0);

    // A period of 0 holds B and never divides by zero; a duration of 0 runs on.
    gui->fireEvent("still");
    frames(200);
    EXPECT_EQ(widget(2)->color->a, 0.7f);
    EXPECT_EQ(gui->updateList.count, 1);
}

}  // namespace
