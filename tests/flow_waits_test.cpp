// Wait, WaitFrame, Return, For and Clear, read from written records and run
// in-process with frame steps of 1/64 s (so float sums are exact); and waits
// measured through the headless runner.
#include <gtest/gtest.h>

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

using namespace cmd;

namespace {

class FlowWaits : public ::testing::Test {
protected:
    // An action that waits is left and entered again over several frames. Each of these steps must
    // bring the depth back to -1, whether it finished or not.
    void TearDown() override { EXPECT_EQ(gScriptDepth, -1); }
    TempDir dir;
};

}  // namespace

// "a;" is logged in the first frame, and the wait counts that frame's delta too. 500 ms therefore
// end in frame 32 and not in frame 33.
TEST_F(FlowWaits, WaitCountsTheFrameItStartsIn) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {logText("a;"), wait("500"), logText("b;")}}});
    s->queueEvent("go");
    h.frames(31);
    EXPECT_EQ(scriptLog(), "a;");
    h.frame();  // the 32nd frame: 32/64 s
    EXPECT_EQ(scriptLog(), "a;b;");
    EXPECT_EQ(s->runningList.count, 0);
}

// "now;" is logged before any frame is stepped, so a zero delay does not leave the list waiting.
// The variable is changed to 5000 after the wait has begun. If the wait read it again, "later;"
// would not appear after eight frames.
TEST_F(FlowWaits, WaitResolvesItsDelayOnceAndZeroIsDoneAtOnce) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {wait("0"), logText("now;"), wait("%ms"), logText("later;")}}});
    addVariable(s, "%ms", "125");  // 8 frames
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "now;");
    s->variables.first->value->setValue("5000");  // read at the first execution only
    h.frames(6);  // the first execution was outside a frame (delta 0): 6/64 s so far
    EXPECT_EQ(scriptLog(), "now;");
    h.frames(2);
    EXPECT_EQ(scriptLog(), "now;later;");
}

// WaitFrame holds the list at its first execution and lets it go on at the second. When fired, the
// first is fireEvent itself, so one frame is enough. When queued, both fall in frames, so it takes
// two.
TEST_F(FlowWaits, WaitFrameFiredBeforeTheStepFinishesInThatStep) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {waitFrame(), logText("x;")}}});
    s->fireEvent("go");  // answered 3 and queued
    EXPECT_EQ(scriptLog(), "");
    h.frame();
    EXPECT_EQ(scriptLog(), "x;");

    s->queueEvent("go");  // first executed in the next step
    h.frame();
    EXPECT_EQ(scriptLog(), "x;");
    h.frame();
    EXPECT_EQ(scriptLog(), "x;x;");
}

// The loop sits one call deep, and its body still reads "arg" from b0, so a pass opens no new
// argument bank. Counts of 0 and -2 give no pass. A return ends only the current pass: "p" comes
// twice, "q" never, and the list goes on to "end".
TEST_F(FlowWaits, ForRunsItsBodyAtItsOwnDepth) {
    ScriptHarness h;
    addVariable(gGame, "$n", "3");
    Script* s = h.script({
        {"go", 0, {execute("t", "n", {"loop", "arg"})}},
        {"loop", 0, {forLoop({"$n"}, {logValue("b0"), logText(";")}),
                     forLoop({"0"}, {logText("never")}),
                     forLoop({"-2"}, {logText("never")}),
                     forLoop({"2"}, {logText("p"), ret(), logText("q")}),
                     logText("end")}},
    });
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "arg;arg;arg;ppend");
}

// The loop does not wait for a pass that blocks. Both passes log "p;" and leave their rest in the
// running list, and "after;" follows at once. The next frame ends both waits, hence "q;q;".
TEST_F(FlowWaits, ForWithABlockingBodyLeavesEachTailWaiting) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {forLoop({"2"}, {logText("p;"), waitFrame(), logText("q;")}), logText("after;")}}});
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "p;p;after;");
    h.frame();
    EXPECT_EQ(scriptLog(), "p;p;after;q;q;");
}

// The count may be a path: "%list" and then its child "count", which holds 2. A child that does
// not exist counts as zero passes.
TEST_F(FlowWaits, ForCountFromAPath) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {forLoop({"%list", "count"}, {logText("i")}), logText(";"),
                                     forLoop({"%list", "missing"}, {logText("never")})}}});
    addVariable(s, "%list", "");
    s->variables.first->value->addChild("count", "2");
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "ii;");
}

// The running list holds single actions, so "first-after;" waits there as an entry of its own and
// is cleared together with "second;". The execute that is running stays until it is done.
// "clr-after;" still appears because the called group is run by that execute and not from the
// list.
TEST_F(FlowWaits, ClearRunningListFromARunningActionsHandlerKeepsTheRunningOne) {
    ScriptHarness h;
    Script* s = h.script({{"first", 0, {execute("t", "n", {"clr"}), logText("first-after;")}},
                          {"second", 0, {logText("second;")}},
                          {"clr", 0, {logText("clr;"), clear(1), logText("clr-after;")}}});
    s->queueEvent("first");
    s->queueEvent("second");
    h.frame();
    EXPECT_EQ(scriptLog(), "clr;clr-after;");
    EXPECT_EQ(s->runningList.count, 0);
}

// Operation 0 empties both lists, 1 the running list and 2 the update list. The others, the
// negative one included, must leave both counts as they were.
TEST_F(FlowWaits, ClearOperationsByTable) {
    struct Case {
        int32_t operation;
        int running, update;  // counts left after the Clear
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 2, 0}, {3, 2, 1}, {4, 2, 1}, {6, 2, 1}, {-1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ScriptHarness h;
        Script* s = h.script({{"setup", 0, {timer(1, true, "10", "never")}},
                              {"blocked", 0, {waitFrame(), logText("x")}},
                              {"clear", 0, {clear(c.operation)}}});
        s->fireEvent("setup");
        s->fireEvent("blocked");
        // The two entries are the WaitFrame and the log text held behind it. Both counts must be
        // above zero here, or the zeros in the table would prove nothing.
        ASSERT_EQ(s->runningList.count, 2);
        ASSERT_EQ(s->updateList.count, 1);
        s->fireEvent("clear");
        EXPECT_EQ(s->runningList.count, c.running);
        EXPECT_EQ(s->updateList.count, c.update);
    }
}

// The three value registers print nothing, so "|" comes first. "d" from x0 and "e" from b0 follow,
// which shows that the extra registers and the argument bank are left alone.
TEST_F(FlowWaits, ClearFiveEmptiesTheValueRegistersOnly) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {setVar({"v0"}, 0, {"a"}), setVar({"v9"}, 0, {"b"}), setVar({"vs"}, 0, {"c"}),
                                     setVar({"x0"}, 0, {"d"}), execute("t", "n", {"inner", "e"})}},
                          {"inner", 0, {clear(5), logValue("v0"), logValue("v9"), logValue("vs"), logText("|"),
                                        logValue("x0"), logValue("b0")}}});
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "|de");
}

TEST(FlowWaitsHeadless, WaitsAreMeasuredInFrames) {
    TempDir dir;
    // A timer with interval 0 fires in every frame and adds 1 to $frames, which makes it a frame
    // counter. The texts of onCreate print it to show in which frame each wait ended.
    writeGame({{"onInit", 0, {addVar("$frames", "0"), timer(1, true, "0", "onTick")}},
               {"onTick", 0, {setVar({"$frames"}, 1, {"1"})}},
               {"onCreate", 0, {logText("a;"), wait("500"), logGlobal("b%s;", "$frames"), waitFrame(),
                                logGlobal("c%s;", "$frames")}}});
    HeadlessResult r = runHeadless(withFrames(40));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The wait ends in the 32nd frame's running-list step, before that
    // frame's timer; the WaitFrame one frame later.
    EXPECT_EQ(scriptLog(), "a;b31;c32;");
}
