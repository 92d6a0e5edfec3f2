// Calls: Execute, ExecuteSwitch and ExecuteWait, read from written records and
// run in-process, with Log.txt as the transcript; and one run through the
// headless runner.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "script/app/game.h"
#include "script/commands/flow/level_lookup.h"
#include "script/runtime/registers.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

using namespace cmd;

namespace {

// A stand-in current level whose objects are found by id.
Script* gFakeLevel = nullptr;
// Ids map to raw pointers that the map does not own. The scripts come from the harness in the test
// body, which is destroyed before TearDown runs, so from then on these pointers may only be
// dropped, not followed.
std::map<int32_t, Script*> gFakeObjects;
Script* fakeLevel() { return gFakeLevel; }
Script* fakeObject(int32_t id) {
    auto it = gFakeObjects.find(id);
    return it == gFakeObjects.end() ? nullptr : it->second;
}

// The level hooks are globals that outlive a test, so a test that needs a level installs it with
// useLevel, and TearDown takes it away again. Tests that expect "no level" depend on that.
class FlowCalls : public ::testing::Test {
protected:
    void TearDown() override {
        gLevelScope = nullptr;
        gLevelObjectLookup = nullptr;
        gFakeLevel = nullptr;
        gFakeObjects.clear();
        // -1 is the depth with no group running. A call that returned without stepping the depth
        // back would leave a higher value here and shift the argument banks of the next test.
        EXPECT_EQ(gScriptDepth, -1);
    }
    // Installs a level (a script of the harness) holding objects by id.
    void useLevel(Script* level, std::map<int32_t, Script*> objects) {
        gFakeLevel = level;
        gFakeObjects = std::move(objects);
        // Walks the stored map, since the parameter has been moved from. Writing the key into the
        // object keeps its own id equal to the id it is found by.
        for (auto& [id, object] : gFakeObjects) object->id = id;
        gLevelScope = &fakeLevel;
        gLevelObjectLookup = &fakeObject;
    }
    TempDir dir;
};

}  // namespace

// Both reads must give "mine": %x reads self and @x reads the other, which is self here. With no
// other set, the log would hold the word only once.
TEST_F(FlowCalls, TargetSelfWithSourceNRunsOwnGroupWithSelfAsOther) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {addVar("%x", "mine"), execute("t", "n", {"proc"})}},
                          {"proc", 0, {logValue("@x"), logValue("%x")}}});
    EXPECT_EQ(s->fireEvent("go"), kRunDone);
    EXPECT_EQ(scriptLog(), "minemine");
}

TEST_F(FlowCalls, TargetOtherRunsSelfsGroupOnTheOtherObject) {
    ScriptHarness h;
    Script* one = h.script({{"go", 0, {execute("o", "t", {"proc"})}},
                            {"proc", 0, {logValue("%name"), logText("/"), logValue("@name")}}});
    Script* two = h.script({{"proc", 0, {logText("wrong group")}}});
    addVariable(one, "%name", "one");
    addVariable(two, "%name", "two");
    // The second argument becomes the other of "go", and that is the object the "o" selector picks
    // as target.
    one->fireEventWith("go", two);
    // The group is one's; it runs on two, which sees one as its other.
    EXPECT_EQ(scriptLog(), "two/one");
}

// "go" calls "mid" one level down with b0 = A0, and "mid" calls "leaf" twice, one level further.
// In the second call "b0" is resolved in the bank of "mid", so it gives A0, and "$x" gives X. Only
// slots 0 to 2 are written, so b3 still reads old3 from the first call.
TEST_F(FlowCalls, ArgumentsGoToTheNextBankAndLaterSlotsKeepOlderTexts) {
    ScriptHarness h;
    addVariable(gGame, "$x", "X");
    Script* s = h.script({
        {"go", 0, {execute("t", "n", {"mid", "A0"})}},
        // An earlier call at the leaf's depth leaves four arguments behind.
        {"mid", 0, {execute("t", "n", {"leaf", "old0", "old1", "old2", "old3"}), logText("|"),
                    execute("t", "n", {"leaf", "a", "$x", "b0"})}},
        {"leaf", 0, {logValue("b0"), logValue("b1"), logValue("b2"), logValue("b3"), logText(";")}},
    });
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "old0old1old2old3;|aXA0old3;");
}

// The first name is a prefix: "onState" and the resolved "3" make "onState3", and the text after
// the prefix arrives as b0. The second call makes "onState9", which no group has, so nothing runs
// and the list goes on to "end".
TEST_F(FlowCalls, ExecuteSwitchJoinsPrefixAndResolvedValue) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {addVar("%state", "3"), executeSwitch("t", "n", {"onState", "arg"}, "%state"),
                                     executeSwitch("t", "n", {"onState"}, "9"), logText("end")}},
                          {"onState3", 0, {logText("three:"), logValue("b0"), logText(";")}}});
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "three:arg;end");
}

// With source "g" the other is self, not the game, as "self@self" in the second call shows. The
// game's variable is added as $who yet found through %who, so the leading sign chooses the object
// to look on.
TEST_F(FlowCalls, GameSourceAndTargetAndMissingThings) {
    ScriptHarness h({{"onGame", 0, {logText("game:"), logValue("%who"), logText("@"), logValue("@who"), logText(";")}}});
    addVariable(gGame, "$who", "game");
    // The calls that must do nothing name "go" itself. If a missing level fell back to self, "go"
    // would run again and its texts would repeat in the log.
    Script* s = h.script({{"go", 0, {
                              execute("g", "g", {"onGame"}),  // on the game, with self as other
                              execute("t", "g", {"onGame"}),  // the game's group on self
                              execute("t", "t", {"missing"}),
                              execute("l", "t", {"go"}),      // no level: nothing
                              execute("5", "t", {"go"}),      // no level: nothing
                              make(6, {text("t"), text("t"), list({})}),  // empty name list
                              logText("end")}}});
    addVariable(s, "%who", "self");
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "game:game@self;game:self@self;end");
}

// Objects 7 and 8 stand for a and b. The source decides whose group runs and becomes the other,
// while the target decides which object it runs on. That is why each text names the group's owner
// and prints %name and @name separately. An id that is not found, as target or as source, drops
// the call without stopping the list.
TEST_F(FlowCalls, ObjectIdSelectors) {
    ScriptHarness h;
    Script* level = h.script({});
    Script* a = h.script({{"proc", 0, {logText("a-proc on "), logValue("%name"), logText(" other "), logValue("@name"),
                                       logText(";")}}});
    Script* b = h.script({{"proc", 0, {logText("b-proc on "), logValue("%name"), logText(" other "), logValue("@name"),
                                       logText(";")}}});
    Script* self = h.script({{"go", 0, {
                                 execute("7", "7", {"proc"}),    // target id = source id: on the source, itself as other
                                 execute("8", "7", {"proc"}),    // a's group on b, a as other
                                 execute("t", "8", {"proc"}),    // b's group on self, b as other
                                 execute("%target", "t", {"proc"}),  // resolved id, self's group: none
                                 execute("9", "7", {"proc"}),    // no object 9
                                 execute("t", "9", {"proc"})}},  // no object 9
                             {"proc", 0, {logText("self-proc on "), logValue("%name"), logText(";")}}});
    addVariable(a, "%name", "a");
    addVariable(b, "%name", "b");
    addVariable(self, "%name", "self");
    addVariable(self, "%target", "8");
    // The level is installed after the records have been read, so the id selectors can only be
    // looked up when "go" runs.
    useLevel(level, {{7, a}, {8, b}});
    self->fireEvent("go");
    EXPECT_EQ(scriptLog(),
              "a-proc on a other a;"
              "a-proc on b other a;"
              "b-proc on self other b;"
              "self-proc on b;");
}

// The return skips "p2;" but is not passed up: the caller logs "after;" and fireEvent still
// answers kRunDone, as for a list that ran to its end.
TEST_F(FlowCalls, ReturnInTheCalledGroupEndsOnlyThatGroup) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {execute("t", "n", {"proc"}), logText("after;")}},
                          {"proc", 0, {logText("p1;"), ret(), logText("p2;")}}});
    EXPECT_EQ(s->fireEvent("go"), kRunDone);
    EXPECT_EQ(scriptLog(), "p1;after;");
}

// The event itself runs at depth 0 and each call goes one deeper. The call made at depth 31 has no
// bank left and runs nothing, which gives 32 letters. TearDown then checks that all these levels
// were left again.
TEST_F(FlowCalls, EndlessRecursionStopsAtTheLastArgumentBank) {
    ScriptHarness h;
    Script* s = h.script({{"proc", 0, {logText("x"), execute("t", "n", {"proc"})}}});
    s->fireEvent("proc");
    // Depths 0 to 31 each ran the group once.
    EXPECT_EQ(scriptLog(), std::string(32, 'x'));
}

// The event is queued, so the action first executes inside a frame and that frame's delta counts
// towards the 500 ms. 32 frames of 1/64 s make exactly 0.5 s. The empty log after 31 frames shows
// that the blocking form holds back "after;" as well as the call.
TEST_F(FlowCalls, ExecuteWaitBlockingCountsFrameDeltas) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {executeWait("t", "n", "500", true, {"proc", "v0"}), logText("after;")}},
                          {"proc", 0, {logText("called:"), logValue("b0"), logText(";")}}});
    s->queueEvent("go");
    setValueRegisterText(0, "early");
    h.frames(31);  // 31/64 s
    EXPECT_EQ(scriptLog(), "");
    setValueRegisterText(0, "late");  // arguments are resolved when the call is made
    h.frame();      // 32/64 s = 0.5 s
    EXPECT_EQ(scriptLog(), "called:late;after;");
}

// The delay of 250 ms is 16 frames, counted from the frame that logs "after;": 1 + 14 frames are
// still short of it and the next one reaches it. The last five frames show that the call is made
// once and that the waiting action then leaves the running list.
TEST_F(FlowCalls, ExecuteWaitNonBlockingLetsTheListGoOn) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {executeWait("t", "n", "%delay", false, {"proc"}), logText("after;")}},
                          {"proc", 0, {logText("called;")}}});
    addVariable(s, "%delay", "250");
    s->queueEvent("go");
    h.frame();
    EXPECT_EQ(scriptLog(), "after;");
    h.frames(14);  // 15/64 s < 0.25 s
    EXPECT_EQ(scriptLog(), "after;");
    h.frame();     // 16/64 s
    EXPECT_EQ(scriptLog(), "after;called;");
    h.frames(5);
    EXPECT_EQ(scriptLog(), "after;called;");
    EXPECT_EQ(s->runningList.count, 0);
}

// No frame is stepped here, so both texts must come from fireEvent itself. Even the blocking form
// leaves nothing in the running list when the delay is zero.
TEST_F(FlowCalls, ExecuteWaitWithoutDelayCallsAtOnce) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {executeWait("t", "n", "0", true, {"proc"}), logText("after;")}},
                          {"proc", 0, {logText("called;")}}});
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "called;after;");
    EXPECT_EQ(s->runningList.count, 0);
}

// The first text after the group name goes to b0 as it stands. The second is a variable of the
// game, so b1 holds its value "world" and not the text "$who".
TEST(FlowCallsHeadless, CallsWithArgumentsInTheGamesScript) {
    TempDir dir;
    writeGame({{"onInit", 0, {addVar("$who", "world"), execute("g", "g", {"greet", "hello", "$who"})}},
               {"greet", 0, {logValue("b0"), logText(", "), logValue("b1"), logText("!")}}});
    HeadlessResult r = runHeadless(withFrames(1));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "hello, world!");
}
