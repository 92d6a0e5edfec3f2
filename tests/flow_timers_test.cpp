// Timer and SetTimer, read from written records and run in-process with
// frame deltas that float sums hold exactly; and a timer through the headless
// runner.
#include <gtest/gtest.h>

#include "script/commands/flow/timer.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"

using namespace cmd;

namespace {

class FlowTimers : public ::testing::Test {
protected:
    TempDir dir;
};

// Appends without looking for a variable of the same name. The Var is returned so that a test can
// later read what a command wrote into it, as the elapsed time test does with %ms.
Var* addVariable(Script* script, const char* name, const char* value) {
    Var* v = new Var();
    v->set(name, value);
    script->variables.pushBack(v);
    return v;
}

// Counts matches that do not overlap, because the search goes on behind each match: "aa" is found
// once in "aaa". The text sought must have at least one character, since the search advances by
// its length.
int countLog(const std::string& log, const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

// 0.5 s is 32 frames of 1/64 s, so 31 frames must log nothing. The handler prints @name, which
// gives "obj" only if the timer's owner is also passed as the other. The second round of 32 frames
// shows that the timer starts a new interval by itself.
TEST_F(FlowTimers, FiresOnItsOwnerWithItselfAsOther) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "0.5", "onTick")}},
                          {"onTick", 0, {logValue("@name"), logText(";")}}});
    addVariable(s, "%name", "obj");
    s->fireEvent("start");
    ActionTimer* t = findTimer(s, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, 37);
    h.frames(31);
    EXPECT_EQ(scriptLog(), "");
    h.frame();  // 0.5 s
    EXPECT_EQ(scriptLog(), "obj;");
    h.frames(32);
    EXPECT_EQ(scriptLog(), "obj;obj;");
}

// Each firing takes one interval off the elapsed time. The first frame gives 0.25 - 0.125 = 0.125,
// the second 0.125 + 0.25 - 0.125 = 0.25. With frames longer than the interval the rest therefore
// keeps growing, while the handler still runs once per frame.
TEST_F(FlowTimers, FiresAtMostOncePerFrameAndCarriesTheRest) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "0.125", "onTick")}}, {"onTick", 0, {logText("t")}}});
    s->fireEvent("start");
    ActionTimer* t = findTimer(s, 1);
    h.frame(0.25f);
    EXPECT_EQ(scriptLog(), "t");
    EXPECT_EQ(t->elapsed, 0.125f);
    h.frame(0.25f);
    EXPECT_EQ(scriptLog(), "tt");
    EXPECT_EQ(t->elapsed, 0.25f);
}

// The interval is given as %iv and resolved to 0 when "start" runs. Any elapsed time reaches it,
// so five frames give five firings.
TEST_F(FlowTimers, IntervalZeroFiresEveryFrameAndTheIntervalIsResolved) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "%iv", "onTick")}}, {"onTick", 0, {logText("t")}}});
    addVariable(s, "%iv", "0");
    s->fireEvent("start");
    h.frames(5);
    EXPECT_EQ(scriptLog(), "ttttt");
}

// The interval is 16 frames. Ten are gathered before "off", the 20 frames while disabled add
// nothing, and after "on" five more make 15/64 s, still short. The sixth completes the interval,
// so operation 0 changes the enabled state but leaves the elapsed time alone.
TEST_F(FlowTimers, DisabledTimersGatherNoTime) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, false, "0.25", "onTick")}},
                          {"on", 0, {setTimer(1, 0, "true")}},
                          {"off", 0, {setTimer(1, 0, "True")}},
                          {"onTick", 0, {logText("t")}}});
    s->fireEvent("start");
    h.frames(20);
    EXPECT_EQ(scriptLog(), "");
    s->fireEvent("on");
    h.frames(10);  // 10/64 s gathered
    s->fireEvent("off");  // only the exact text "true" enables
    h.frames(20);
    EXPECT_EQ(scriptLog(), "");
    s->fireEvent("on");  // resumes from the time it kept
    h.frames(5);
    EXPECT_EQ(scriptLog(), "");
    h.frame();
    EXPECT_EQ(scriptLog(), "t");
}

// Three frames before "limit" and three after would together pass the interval of four frames, so
// the empty log shows that operation 5 starts the time again. After that the timer fires every
// four frames until the three repeats are used up.
TEST_F(FlowTimers, RepeatsRunOutAndLeaveTheTimerDisabled) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "0.0625", "onTick")}},
                          {"limit", 0, {setTimer(1, 5, "3")}},
                          {"onTick", 0, {logText("t")}}});
    s->fireEvent("start");
    h.frames(3);  // 3/64 of a 4/64 interval
    s->fireEvent("limit");  // elapsed back to 0
    h.frames(3);
    EXPECT_EQ(scriptLog(), "");
    h.frame();  // a full interval from zero
    EXPECT_EQ(scriptLog(), "t");
    h.frames(8);
    EXPECT_EQ(scriptLog(), "ttt");
    h.frames(40);
    EXPECT_EQ(scriptLog(), "ttt");
    ActionTimer* t = findTimer(s, 1);
    ASSERT_NE(t, nullptr);  // still in the list
    EXPECT_FALSE(t->enabled);
    // Zero is also the count of a timer that was never limited, as the table test below shows.
    // What stops this one is the enabled flag, so the two must be read together.
    EXPECT_EQ(t->repeats, 0);
}

// Every case starts from interval 1 and elapsed 0.125, so an untouched field is easy to tell from
// a changed one. Setting the interval with operation 2 or 3 also clears the elapsed time, but
// adding to it with 7 does not: 1 s - 500 ms leaves 0.5 s with 0.125 kept. An unknown operation
// changes nothing.
TEST_F(FlowTimers, SetTimerOperationsByTable) {
    struct Case {
        const char* what;
        int32_t operation;
        const char* value;
        float interval, elapsed;
        int32_t repeats;
        const char* event;
    } cases[] = {
        {"milliseconds", 2, "250", 0.25f, 0.0f, 0, "onTick"},
        {"seconds", 3, "%two", 2.0f, 0.0f, 0, "onTick"},
        {"event name", 4, "%event", 1.0f, 0.125f, 0, "onOther"},
        {"repeats", 6, "4", 1.0f, 0.125f, 4, "onTick"},
        {"add milliseconds", 7, "-500", 0.5f, 0.125f, 0, "onTick"},
        {"unknown", 12, "1", 1.0f, 0.125f, 0, "onTick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptHarness h;
        Script* s = h.script({{"start", 0, {timer(1, true, "1", "onTick")}},
                              {"set", 0, {setTimer(1, c.operation, c.value)}}});
        addVariable(s, "%two", "2");
        addVariable(s, "%event", "onOther");
        s->fireEvent("start");
        // Gives the timer an elapsed time other than zero. Without it, a case that resets the time
        // would look the same as one that keeps it.
        h.frames(8);  // 0.125 s
        s->fireEvent("set");
        ActionTimer* t = findTimer(s, 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->interval, c.interval);
        EXPECT_EQ(t->elapsed, c.elapsed);
        EXPECT_EQ(t->repeats, c.repeats);
        EXPECT_EQ(t->eventName, c.event);
    }
}

// 100 frames are 1.5625 s. Operation 8 reports whole milliseconds and operation 9 whole seconds,
// both cut and not rounded: 1562 and 1. The 10 s interval keeps the timer from firing, which would
// take time off the result. "plain" names neither a register nor a variable, so its result lands
// in the scratch slot.
TEST_F(FlowTimers, SetTimerReportsElapsedTime) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "10", "onTick")}},
                          {"report", 0, {setTimer(1, 8, "v0"), setTimer(1, 8, "%ms"), setTimer(1, 9, "x1"),
                                         setTimer(1, 8, "plain")}}});
    Var* ms = addVariable(s, "%ms", "");
    s->fireEvent("start");
    h.frames(100);  // 1.5625 s
    s->fireEvent("report");
    EXPECT_STREQ(valueRegister(0), "1562");
    EXPECT_STREQ(ms->value, "1562");
    EXPECT_STREQ(extraRegister(1), "1");
    EXPECT_STREQ(valueRegister(kScratchSlot), "1562");
}

// Two timers share number 1, and the kill takes only the one added first. Killing number 5 finds
// nothing, and the other script cannot reach timer 2 because the search covers only the script's
// own list. After one second the two that remain fire in the order they were added.
TEST_F(FlowTimers, SetTimerFindsTheOldestTimerOfThatNumberOnSelf) {
    ScriptHarness h;
    Script* s = h.script({{"start", 0, {timer(1, true, "1", "first"), timer(1, true, "1", "second"),
                                        timer(2, true, "1", "third")}},
                          {"kill", 0, {setTimer(1, 1, ""), setTimer(5, 1, "")}},
                          {"first", 0, {logText("1")}},
                          {"second", 0, {logText("2")}},
                          {"third", 0, {logText("3")}}});
    Script* other = h.script({{"kill", 0, {setTimer(2, 1, "")}}});
    s->fireEvent("start");
    s->fireEvent("kill");
    other->fireEvent("kill");  // no timer 2 of its own
    h.frames(64);
    EXPECT_EQ(scriptLog(), "23");
    EXPECT_EQ(s->updateList.count, 2);
}

// The timer is removed while its own handler is still running, once by operation 1 and once by
// clearing the whole update list. Interval 0 makes it fire in the first frame, and a timer that
// survived would log again in the three frames at the end.
TEST_F(FlowTimers, AHandlerThatKillsOrClearsItsTimerHasItDeletedAtOnce) {
    for (CommandSpec stop : {setTimer(1, 1, ""), clear(2)}) {
        SCOPED_TRACE(stop.opcode);
        ScriptHarness h;
        Script* s = h.script({{"start", 0, {timer(1, true, "0", "onTick"), timer(2, true, "100", "never")}},
                              {"onTick", 0, {logText("t"), stop}},
                              {"again", 0, {setTimer(1, 0, "true")}}});
        s->fireEvent("start");
        h.frame();
        EXPECT_EQ(scriptLog(), "t");
        EXPECT_EQ(findTimer(s, 1), nullptr);
        s->fireEvent("again");  // finds nothing
        h.frames(3);
        EXPECT_EQ(scriptLog(), "t");
        // The transcript would otherwise carry over, and the second pass would find the "t" of the
        // first one in its log.
        std::remove("Log.txt");
    }
}

// The fourth tick falls due in the very last frame, so a single lost delta would give three.
TEST(FlowTimersHeadless, GameTimerTicksWithFrameDeltas) {
    TempDir dir;
    writeGame({{"onInit", 0, {timer(3, true, "0.25", "onTick")}}, {"onTick", 0, {logText("t")}}});
    HeadlessOptionsSpec options = withFrames(64);  // one second
    HeadlessResult r = runHeadless(options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countLog(scriptLog(), "t"), 4);
}
