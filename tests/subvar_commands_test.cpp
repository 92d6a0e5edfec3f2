// The sub-variable commands, read from written records and run in-process on
// a script (self) with another script as the handler's other object. Log.txt
// is the transcript of the table's cases; the fixture's tests check the
// references themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/commands/values/subvar_commands.h"
#include "script/runtime/registers.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/console.h"
#include "services/core/text.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

using namespace cmd;
using namespace vcmd;

namespace {

// self: %l (a=5, b=2, c=2), %n (10, 3, 7), %e (no children), %i = "1".
// other: @o (x=1 with p=1 and q=2, y=2).
void addVariables(Script* self, Script* other) {
    // b and c share the value 2, so a test can tell the first smallest child from the last child,
    // and a removal by value from one that takes every match.
    Var* l = addVariable(self, "%l");
    l->addChild("a", "5");
    l->addChild("b", "2");
    l->addChild("c", "2");
    Var* n = addVariable(self, "%n");
    // Here the names carry the numbers and the values stay empty. "10" sorts before "3" as text,
    // so picking "3" as the smallest proves that names are compared as numbers.
    for (const char* name : {"10", "3", "7"}) n->addChild(name, "");
    addVariable(self, "%e");
    addVariable(self, "%i", "1");
    Var* o = addVariable(other, "@o");
    Var* x = o->addChild("x", "1");
    x->addChild("p", "1");
    x->addChild("q", "2");
    o->addChild("y", "2");
}

// One row of the table: the commands run as a single list on freshly made variables, and log is
// the exact text they must leave in Log.txt. The what text only labels a failure.
struct SubVarCase {
    const char* what;
    std::vector<CommandSpec> commands;
    const char* log;
};

// The count goes to the value register of that slot, which the cases read back as "v0" or, for
// slot 10, as "vs".
CommandSpec countInto(int slot, std::vector<std::string> path) { return getSubVarCount(slot, std::move(path)); }

// In the commands a small v names a value register and a capital V a reference to a variable,
// which logs that variable's value, or -1 when it refers to nothing. Commas and semicolons in the
// expected logs come from logText and only separate the results.
std::vector<SubVarCase> subVarCases() {
    // Two rows traced. Removal from %l (5, 2, 2): positions -1 and 3 hit nothing, so the count is
    // 3; removing position 0 leaves a 2 in front; removing by value 2 takes just one of the two,
    // leaving 1; mode 7 changes nothing; mode 2 empties the list, giving "3,2,1,1,0". The buffer
    // row: k gets the resolved %i, 1, and adding 41 through V4 makes the child itself 42.
    return {
        {"same-named children stay side by side; the oldest is removed first",
         {addSubVar({"%e"}, {"a", "1", "a", "2"}), countInto(0, {"%e"}), logValue("v0"),
          removeSubVar({"%e"}, 0, "a"), getSubVarAt(1, {"%e"}, {"0"}), logText(","), logValue("V1"),
          existVar(2, {"%e"}, "a"), logText(","), logValue("v2")},
         "2,2,1"},
        {"names and values are resolved, the value first",
         {setVar({"v4"}, 0, {"key"}), addSubVar({"%e"}, {"v4", "%i"}), getSubVar(0, 2, {"%e"}), logValue("V0"),
          existVar(1, {"%e"}, "key"), logValue("v1")},
         "11"},
        {"a last name without its value is left out",
         {addSubVar({"%e"}, {"p", "1", "q"}), countInto(0, {"%e"}), logValue("v0"), existVar(1, {"%e"}, "q"),
          logValue("v1")},
         "10"},
        {"children are added through a path of several tokens",
         {addSubVar({"@o", "y"}, {"deep", "9"}), getSubVarAt(0, {"@o", "y"}, {"0"}), logValue("V0")},
         "9"},
        {"remove by position, by value, all; other modes do nothing",
         {removeSubVar({"%l"}, 1, "-1"), removeSubVar({"%l"}, 1, "3"), countInto(0, {"%l"}), logValue("v0"),
          removeSubVar({"%l"}, 1, "0"), getSubVarAt(1, {"%l"}, {"0"}), logText(","), logValue("V1"),
          removeSubVar({"%l"}, 3, "2"), countInto(0, {"%l"}), logText(","), logValue("v0"),
          removeSubVar({"%l"}, 7, "c"), countInto(0, {"%l"}), logText(","), logValue("v0"),
          removeSubVar({"%l"}, 2, ""), countInto(0, {"%l"}), logText(","), logValue("v0")},
         "3,2,1,1,0"},
        {"counting an empty parent gives 0; an existing child of another name 0",
         {countInto(10, {"%e"}), logValue("vs"), existVar(0, {"%l"}, "z"), logValue("v0"),
          existVar(0, {"%l"}, "b"), logValue("v0")},
         "001"},
        {"a path that finds nothing: nothing happens, ExistVar writes 0",
         {setVar({"v0"}, 0, {"keep"}), setVar({"v1"}, 0, {"keep"}), countInto(0, {"%missing"}),
          existVar(1, {"%l", "nothing"}, "a"), addSubVar({"%missing"}, {"a", "1"}),
          forEachSubVar(2, {"%missing"}, {logText("body")}), logValue("v0"), logText(","), logValue("v1")},
         "keep,0"},
        {"foreach walks every child in order",
         {forEachSubVar(3, {"%l"}, {logValue("V3")})},
         "522"},
        {"foreach with a Return runs its body once, the list holding it goes on",
         {forEachSubVar(3, {"%l"}, {logValue("V3"), ret(), logText("never")}), logText(";after")},
         "5;after"},
        {"foreach over no children runs nothing and keeps the reference",
         {getVar(3, {"%i"}), forEachSubVar(3, {"%e"}, {logText("body")}), logValue("V3")},
         "1"},
        {"the body runs at the depth of its list and sees its arguments",
         {setVar({"b0"}, 0, {"arg"}), forEachSubVar(3, {"@o"}, {logValue("b0")})},
         "argarg"},
        {"children appended by the body are walked too",
         {forEachSubVar(3, {"%l"},
                        {logValue("V3"), ifVar({"V3"}, 0, "5", {addSubVar({"%l"}, {"d", "late"})})})},
         "522late"},
        {"a body that removes the walked child goes on with the next",
         {forEachSubVar(3, {"%n"}, {getVarName({"v0"}, {"V3"}), logValue("v0"), removeSubVar({"%n"}, 0, "v0")}),
          countInto(0, {"%n"}), logText(","), logValue("v0")},
         "1037,0"},
        {"a body that removes the walked child and the next ends the walk",
         {forEachSubVar(3, {"%n"}, {getVarName({"v0"}, {"V3"}), logValue("v0"), removeSubVar({"%n"}, 1, "0"),
                                    removeSubVar({"%n"}, 1, "0")})},
         "10"},
        {"a body that removes the parent ends the walk",
         {forEachSubVar(3, {"@o", "x"}, {logValue("V3"), removeSubVar({"@o"}, 0, "x")}), logText(";"), logValue("V3")},
         "1;-1"},
        {"random with none on one child gives that child",
         {addSubVar({"%e"}, {"only", "1"}), randomSubVar(0, {"%e"}, "none"), logValue("V0")},
         "1"},
        {"random with every child excluded ends and keeps the reference",
         {addSubVar({"%e"}, {"z", "1", "z", "2"}), getVar(0, {"%i"}), randomSubVar(0, {"%e"}, "z"),
          logValue("V0"), randomSubVar(0, {"%missing"}, "none"), logValue("V0")},
         "11"},
        {"the buffer form adds one child and points at it",
         {addSubVarBuffer(4, {"%e"}, "k", "%i"), setVar({"V4"}, 1, {"41"}), getSubVarAt(5, {"%e"}, {"0"}),
          logValue("V5")},
         "42"},
    };
}

// Tests that look at the references directly share this set-up, because a log shows only a
// variable's value and cannot tell b from c in %l.
class SubVarCommands : public ::testing::Test {
protected:
    void SetUp() override {
        self = harness.script({});
        other = harness.script({});
        addVariables(self, other);
    }
    // A depth of -1 means that no handler is running. A command that left its list without
    // unwinding would show up here, whichever test ran it.
    void TearDown() override { EXPECT_EQ(gScriptDepth, -1); }

    // Looks only among self's variables; those of other, such as @o, have to be searched for in
    // its own list.
    Var* var(const char* name) { return findVarInList(name, &self->variables); }
    int32_t run(const std::vector<CommandSpec>& commands) { return runOn(self, commands, other); }

    // Declared before the harness, so the directory is made first and removed last, after the
    // harness and its scripts are done with it.
    TempDir dir;
    ScriptHarness harness;
    Script* self = nullptr;
    Script* other = nullptr;
};

}  // namespace

TEST(SubVarCommandsTable, EachCase) {
    for (const SubVarCase& c : subVarCases()) {
        SCOPED_TRACE(c.what);
        // A new directory and harness for each row keep its log and variables apart from the rows
        // before it, so rows can be added or reordered freely.
        TempDir caseDir;
        ScriptHarness h;
        Script* self = h.script({});
        Script* other = h.script({});
        addVariables(self, other);
        // The list must finish as done even where a foreach body returns: the Return ends that
        // foreach, not the list holding it.
        EXPECT_EQ(runOn(self, c.commands, other), kRunDone);
        EXPECT_EQ(scriptLog(), c.log);
        EXPECT_EQ(gScriptDepth, -1);
    }
}

TEST_F(SubVarCommands, GetSubVarPicksBySmallestNumberOrLast) {
    Var* l = var("%l");
    Var* second = l->children.nodeAt(1)->value;
    Var* third = l->children.nodeAt(2)->value;
    // Mode 0 takes the smallest value, mode 1 the smallest name and mode 2 the last child.
    run({getSubVar(0, 0, {"%l"}), getSubVar(1, 1, {"%n"}), getSubVar(2, 2, {"%l"})});
    EXPECT_EQ(varRef(0), second);  // values 5, 2, 2: the first 2
    EXPECT_STREQ(varRef(1)->name, "3");
    EXPECT_EQ(varRef(2), third);

    // The references set by the first run are still in place, which makes two outcomes distinct: a
    // known mode on an empty parent clears slot 0, while an unknown mode leaves slots 1 and 2 as
    // they were.
    run({getSubVar(2, 9, {"%l"}), getSubVar(0, 0, {"%e"}), getSubVar(1, -1, {"%e"})});
    EXPECT_EQ(varRef(2), third);  // an unknown mode does nothing
    EXPECT_EQ(varRef(0), nullptr);  // no children: none
    EXPECT_STREQ(varRef(1)->name, "3");
}

TEST_F(SubVarCommands, GetSubVarAtOutsideTheListLeavesTheReference) {
    Var* l = var("%l");
    // The position is resolved before use: %i holds 1, so the second child, b, is picked.
    run({getSubVarAt(0, {"%l"}, {"%i"})});
    EXPECT_EQ(varRef(0), l->children.nodeAt(1)->value);
    // Valid positions in %l are 0 to 2. The slot already refers to b, so a position that was
    // clamped or wrapped to either end would be noticed.
    for (const char* position : {"3", "-1", "99"}) {
        run({getSubVarAt(0, {"%l"}, {position})});
        EXPECT_EQ(varRef(0), l->children.nodeAt(1)->value) << position;
    }
    // An index path of several tokens that finds nothing has no number.
    run({getSubVarAt(0, {"%l"}, {"%l", "nothing"})});
    EXPECT_EQ(varRef(0), l->children.nodeAt(1)->value);
    run({getSubVarAt(0, {"%l"}, {"@o", "y"})});  // the value of @o.y is 2
    EXPECT_EQ(varRef(0), l->children.nodeAt(2)->value);
}

TEST_F(SubVarCommands, SlotsOutsideTheirBanksWriteNothing) {
    // A marker text: a count or an existence result that strayed into the scratch register would
    // replace it.
    setValueRegisterText(kScratchSlot, "scratch");
    // The two banks differ in size: slot 10 is good for a count, as the table shows, but already
    // outside the bank of references.
    run({getSubVarCount(11, {"%l"}), existVar(-1, {"%l"}, "a"), getSubVar(10, 2, {"%l"}),
         addSubVarBuffer(12, {"%e"}, "n", "v"), forEachSubVar(-3, {"%l"}, {})});
    EXPECT_STREQ(valueRegister(kScratchSlot), "scratch");
    for (int i = 0; i < kRegisterSlotCount; ++i) EXPECT_EQ(varRef(i), nullptr);
    // Only the reference is dropped for a bad slot; the buffer form has still added its child.
    EXPECT_EQ(var("%e")->children.count, 1);
}

TEST_F(SubVarCommands, RandomSubVarAvoidsTheExcludedName) {
    Var* o = findVarInList("@o", &other->variables);
    Var* y = o->findChild("y");
    // @o has just two children, so excluding one leaves a single right answer. Fifty draws make it
    // very unlikely that a command ignoring the exclusion passes by luck, and the fixed seed makes
    // each run repeat the same draws.
    seedRandomWith(12345);
    for (int i = 0; i < 50; ++i) {
        run({randomSubVar(0, {"@o"}, "x")});
        ASSERT_EQ(varRef(0), y);
    }
    // The exclusion is resolved: v0 holds "y".
    setValueRegisterText(0, "y");
    // Were "v0" taken literally, it would exclude neither child and y would soon turn up.
    for (int i = 0; i < 50; ++i) {
        run({randomSubVar(1, {"@o"}, "v0")});
        ASSERT_EQ(varRef(1), o->findChild("x"));
    }
}

TEST_F(SubVarCommands, RandomSubVarDrawsByPositionFromTheGenerator) {
    Var* l = var("%l");
    seedRandomWith(777);
    std::vector<int32_t> expected;
    // The expected positions come from the same generator, one number for each command, reduced by
    // the three children of %l.
    for (int i = 0; i < 20; ++i) expected.push_back(randomNext() % 3);
    // Seeding again replays that sequence for the commands. One extra draw inside a command would
    // shift the later picks and fail the test.
    seedRandomWith(777);
    for (int i = 0; i < 20; ++i) {
        run({randomSubVar(0, {"%l"}, "none")});
        EXPECT_EQ(varRef(0), l->children.nodeAt(expected[i])->value) << i;
    }
}

TEST_F(SubVarCommands, ResolvingTheNameDoesNotOverwriteTheResolvedValue) {
    // Both texts come from the scratch register: mx writes the pointer's x
    // there, an empty V5 writes "-1".
    gPointerPosition = [](float* x, float* y) {
        *x = -12.7f;
        *y = 3.0f;
    };
    // V5 and V6 refer to nothing, so both names resolve to "-1". The value is resolved first and
    // must be kept before the name reuses the register, or the children would end up with -1 as
    // their value too.
    run({addSubVar({"%e"}, {"V5", "mx"}), addSubVarBuffer(0, {"%e"}, "V6", "my")});
    // The hook is global, so it is taken out before the test ends and other tests do not get this
    // pointer.
    gPointerPosition = nullptr;
    EXPECT_EQ(childNames(var("%e")), "-1 -1");
    // Coordinates are cut toward zero: -12.7 becomes -12, not -13.
    EXPECT_EQ(childValues(var("%e")), "-12 3");
}

TEST_F(SubVarCommands, ForeachWithABlockedBodyQueuesItsTailAndGoesOn) {
    addVariable(self, "%go", "no");
    // Each pass logs the child's value and then stops at the wait, which leaves the rest of the
    // body queued. The walk does not wait for it, so all three values and the ";" are logged
    // before any bracket.
    run({forEachSubVar(3, {"%l"}, {logValue("V3"), waitVar("%go", "yes"), logText("["), logValue("V3"),
                                   logText("]")}),
         logText(";")});
    EXPECT_EQ(scriptLog(), "522;");
    EXPECT_EQ(self->runningList.count, 12);  // three waits, each with its tail of three
    // Meeting the condition releases all three waits within the one frame that follows. The first
    // child's tail prints 2 and not 5, because V3 is read when the tail runs.
    var("%go")->setValue("yes");
    harness.frame();
    // The tails run later and see what the reference holds by then: the last child.
    EXPECT_EQ(scriptLog(), "522;[2][2][2]");
    EXPECT_EQ(var("%l")->children.nodeAt(2)->value, varRef(3));
}

TEST_F(SubVarCommands, ForeachWalksEveryChildItsBodyAppends) {
    Var* e = var("%e");
    // Without a first child the walk would have nothing to visit and the body would not run even
    // once.
    e->addChild("seed", "0");
    // The body appends while the count is below 6000, so the seed is joined by 5999 children. The
    // appending limit is left at its default here and must stay high enough for that.
    run({forEachSubVar(0, {"%e"}, {getSubVarCount(1, {"%e"}), ifVar({"v1"}, 2, "6000", {addSubVar({"%e"}, {"more", "1"})})})});
    EXPECT_EQ(e->children.count, 6000);
    EXPECT_EQ(varRef(0), e->children.last->value);
}

TEST_F(SubVarCommands, ForeachWhoseBodyKeepsAppendingEndsWithAConsoleLine) {
    setConsoleLogPath((dir.path() + "/Console.txt").c_str());
    gForeachAppendLimit = 64;
    // A low limit keeps the test short. It is a global, so it is put back right after the run,
    // before any check.
    Var* e = var("%e");
    e->addChild("seed", "0");
    run({forEachSubVar(0, {"%e"}, {addSubVar({"%e"}, {"more", "1"})}), logText("after")});
    gForeachAppendLimit = kMaxForeachAppended;
    setConsoleLogPath("");
    // The seed plus 65 appended children: the body adds one on each pass, and the walk stops only
    // once the limit of 64 has been passed. The list holding the foreach then goes on and logs
    // "after".
    EXPECT_EQ(e->children.count, 1 + 1 + 64);
    EXPECT_EQ(scriptLog(), "after");
    EXPECT_EQ(consoleLines(dir.path()),
              std::vector<std::string>{"ForeachSubVar over [%e] stopped after 64 appended children"});
}

namespace {

// A body that reshapes the walked list at one child: the walk goes on from
// where that child stood, or from the child that followed it when the body
// removed it, wherever in the list that one now is.
struct ReshapeCase {
    // walked is the names in the order visited, run together as logged; left is the names
    // remaining afterwards, separated by spaces. A child that is removed still appears in walked,
    // since the body logs its name before it acts.
    const char* what;
    const char* at;  // the walked child's name at which the body acts
    std::vector<CommandSpec> act;
    const char* walked;
    const char* left;
};

std::vector<ReshapeCase> reshapeCases() {
    // Removal is by name, and v0 holds the walked child's name because the body stores it there
    // first.
    CommandSpec removeCurrent = removeSubVar({"%w"}, 0, "v0");
    // The values are a=3, b=5, c=1, d=4, e=2. Sorting at a puts b and d ahead of it, so only e and
    // c follow: "aec". Removing b and then sorting moves its follower c to the end, so the walk
    // resumes there and stops: "abc". Sorting at e leaves c behind it, so c is visited twice. If
    // both the current child and its follower are gone, the walk ends even when others remain, as
    // in "ab" with d and e left.
    return {
        {"the current child removed in the middle", "c", {removeCurrent}, "abcde", "a b d e"},
        {"the current child removed at the head", "a", {removeCurrent}, "abcde", "b c d e"},
        {"the current child removed at the tail ends the walk before what the body appends",
         "e", {removeCurrent, addSubVar({"%w"}, {"f", "6"})}, "abcde", "a b c d f"},
        {"the current child removed and one appended", "b", {removeCurrent, addSubVar({"%w"}, {"f", "6"})},
         "abcdef", "a c d e f"},
        {"the next child removed", "b", {removeSubVar({"%w"}, 0, "c")}, "abde", "a b d e"},
        {"an earlier child removed", "d", {removeSubVar({"%w"}, 0, "a")}, "abcde", "b c d e"},
        {"the current and the next child removed", "b", {removeCurrent, removeSubVar({"%w"}, 0, "c")}, "ab",
         "a d e"},
        {"all children removed and new ones added", "c", {removeSubVar({"%w"}, 2, ""), addSubVar({"%w"}, {"x", "1"})},
         "abc", "x"},
        // Sorted largest value first: b d a e c.
        {"the list sorted under the current child", "a", {sortVar("%w")}, "aec", "b d a e c"},
        {"the current child removed and the list sorted: the next child is found where it went", "b",
         {removeCurrent, sortVar("%w")}, "abc", "d a e c"},
        {"the list sorted under the last child: the walk goes on after it", "e", {sortVar("%w")}, "abcdec",
         "b d a e c"},
    };
}

}  // namespace

TEST(SubVarCommandsTable, ForeachGoesOnFromWhereTheBodyLeftItsChild) {
    for (const ReshapeCase& c : reshapeCases()) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        ScriptHarness h;
        Script* self = h.script({});
        Var* w = addVariable(self, "%w");
        const char* values[] = {"3", "5", "1", "4", "2"};
        // Builds the one-letter names a to e. The temporary string lives until the call has
        // returned, so its c_str() is valid throughout addChild.
        for (int i = 0; i < 5; ++i) w->addChild(std::string(1, static_cast<char>('a' + i)).c_str(), values[i]);
        // The order matters: v0 must be filled before the log, the comparison and removeCurrent
        // use it. The comparison limits the action to the one named child, so the list is reshaped
        // at a known point of the walk.
        std::vector<CommandSpec> body = {getVarName({"v0"}, {"V3"}), logValue("v0"), ifVar({"v0"}, 0, c.at, c.act)};
        EXPECT_EQ(runOn(self, {forEachSubVar(3, {"%w"}, body)}), kRunDone);
        EXPECT_EQ(scriptLog(), c.walked);
        // Checking what is left as well as what was walked catches a body that acted on the wrong
        // child although the visiting order came out right.
        EXPECT_EQ(childNames(findVarInList("%w", &self->variables)), c.left);
        EXPECT_EQ(gScriptDepth, -1);
    }
}
