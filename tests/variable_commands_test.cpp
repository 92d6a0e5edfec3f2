// The variable commands, read from written records and run in-process on a
// script (self) with another script as the handler's other object; Log.txt is
// the transcript. Most cases are rows of one table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/commands/flow/level_lookup.h"
#include "script/runtime/registers.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"

using namespace cmd;

namespace {

// One row of the table. The whole transcript has to equal log, so a branch that ran by mistake
// fails the row as surely as a missing one.
struct VariableCase {
    const char* what;
    std::vector<CommandSpec> commands;  // run at once on self, other = the other script
    const char* log;
    // Needed where a row removes its own '%' variable: RemoveVar looks for '%' names on the other
    // object, so self has to play both parts.
    bool selfAsOther = false;           // run with self as the other object
};

// In the IfVar rows, operators 0 and 1 compare texts, so "10" and "010" differ, while 2 to 5
// compare numbers, so 10 is not below 9. An operator with no meaning, such as 8, runs the else
// list. Both 6 and 7 run the else list when the path finds no variable. A nested list that blocks
// is left behind: its tail is not logged, but the commands after the IfVar are.
std::vector<VariableCase> variableCases() {
    // The operator row traced, with %x starting at 10: operator 2 takes away 3 and leaves 7; 6
    // takes 50 percent, 3.5, cut to 3; 4 multiplies by -7 to -21; 9 leaves the remainder by 4, -1,
    // with the sign of the left side; 5 with 0 gives 0. The leading '^' then keeps "$lit" from
    // being looked up. Operator 3 appends and 1 adds. A source is resolved twice, so %name gives
    // "$target" and that gives "deep".
    return {
        // AddVar
        {"add to each scope",
         {addVar("%a", "self"), addVar("$a", "game"), addVar("@a", "none"), addVar("a", "none"), logValue("%a"),
          logText(","), logValue("$a"), logText(","), logValue("@a")},
         "self,game,@a"},
        {"add resolves the value, not the name",
         {setVar({"v1"}, 0, {"one"}), addVar("%v1", "v1"), logValue("%v1")},
         "one"},
        {"two variables of one name: the older wins and goes first",
         {addVar("%n", "old"), addVar("%n", "new"), setVar({"%n"}, 3, {"+"}), logValue("%n"), removeVar("%n"),
          logText(","), logValue("%n"), removeVar("%n"), logText(","), logValue("%n")},
         "old+,new,%n", true},
        // SetVar
        {"set operators",
         {addVar("%x", "10"), setVar({"%x"}, 2, {"3"}), logValue("%x"), logText(","), setVar({"%x"}, 6, {"50"}),
          logValue("%x"), logText(","), setVar({"%x"}, 4, {"-7"}), logValue("%x"), logText(","),
          setVar({"%x"}, 9, {"4"}), logValue("%x"), logText(","), setVar({"%x"}, 5, {"0"}), logValue("%x"),
          logText(","), setVar({"%x"}, 0, {"^$lit"}), logValue("%x")},
         "7,3,-21,-1,0,$lit"},
        {"set resolves the source twice",
         {addVar("%name", "$target"), addVar("$target", "deep"), addVar("%x", ""), setVar({"%x"}, 0, {"%name"}),
          logValue("%x")},
         "deep"},
        {"a one-token target that names no variable is a register",
         {setVar({"vs"}, 0, {"status"}), setVar({"v3"}, 1, {"5"}), setVar({"nothing"}, 0, {"x"}), logValue("vs"),
          logValue("v3")},
         "status5"},
        {"register writes outside the banks write nothing",
         {setVar({"xs"}, 0, {"x"}), setVar({"bs"}, 0, {"b"}), setVar({"v"}, 0, {"v"}), logValue("x0"),
          logValue("xs"), logValue("bs")},
         "xsbs"},
        {"a longer target sets a child; a missing child changes nothing",
         {addVar("%inv", ""), copyVar("%inv", {"@tree"}), setVar({"%inv", "sword"}, 1, {"2"}),
          setVar({"%inv", "missing"}, 0, {"9"}), getVar(0, {"%inv", "sword"}), logValue("V0"), logText(","),
          getVar(1, {"%inv", "missing"}), logValue("V1")},
         "3,-1"},
        {"a longer source path that finds nothing changes nothing",
         {addVar("%x", "keep"), setVar({"%x"}, 0, {"@tree", "missing"}), logValue("%x")},
         "keep"},
        // GetVar
        {"get a variable by path into a reference",
         {getVar(2, {"@tree", "sword"}), logValue("V2"), logText(","), getVar(2, {"@tree", "missing"}),
          logValue("V2"), logText(","), getVar(2, {"@tree", "%key"}), logValue("V2")},
         "1,-1,5"},
        // IfVar
        {"numbers and texts",
         {ifVar({"10"}, 2, "9", {logText("lt ")}, {logText("!lt ")}),
          ifVar({"10"}, 0, "010", {logText("eq ")}, {logText("!eq ")}),
          ifVar({"10"}, 1, "010", {logText("ne ")}, {}),
          ifVar({"-3"}, 4, "-3", {logText("le ")}, {}),
          ifVar({"4"}, 3, "-3", {logText("gt ")}, {}),
          ifVar({"4"}, 5, "5", {logText("ge ")}, {logText("!ge ")}),
          ifVar({"x"}, 8, "x", {logText("8 ")}, {logText("!8")})},
         "!lt !eq ne le gt !ge !8"},
        {"variable tests need a variable",
         {ifVar({"@tree", "sword"}, 6, "1", {logText("6 ")}, {}),
          ifVar({"@tree", "nothing"}, 6, "", {}, {logText("!6 ")}),
          ifVar({"@tree", "nothing"}, 7, "", {}, {logText("!7 ")}),
          ifVar({"@tree", "nothing"}, 1, "x", {logText("1")}, {logText("!1")})},
         "6 !6 !7 !1"},
        {"the right side is resolved",
         {addVar("%hp", "3"), setVar({"v0"}, 0, {"3"}), ifVar({"%hp"}, 0, "v0", {logText("same")}, {})},
         "same"},
        {"a Return in the then list aborts the holding list too",
         {ifVar({"1"}, 0, "1", {logText("a"), ret(), logText("b")}), logText("never")},
         "a"},
        {"a blocked nested list lets the holding list go on",
         {addVar("%flag", "no"), ifVar({"1"}, 0, "1", {waitVar("%flag", "yes"), logText("tail")}),
          logText("after")},
         "after"},
        // IfVars
        {"combinations",
         {ifVars({"1"}, 0, "1", 0, {"1"}, 0, "2", {logText("and ")}, {logText("!and ")}),
          ifVars({"1"}, 0, "1", 1, {"1"}, 0, "2", {logText("or ")}, {logText("!or ")}),
          ifVars({"1"}, 0, "1", 2, {"1"}, 0, "1", {logText("2 ")}, {logText("!2 ")}),
          ifVars({"1"}, 0, "1", 0, {"2"}, 0, "2", {logText("both")}, {})},
         "!and or !2 both"},
        // WaitVar
        {"already equal: done at once",
         {addVar("%s", "go"), waitVar("%s", "go"), logText("ran")},
         "ran"},
        // RemoveVar
        {"roles exchanged: % is the other's, @ is self's",
         {addVar("%mine", "1"), removeVar("%other1"), removeVar("@mine"), logValue("%mine"), logText(","),
          logValue("@other1"), logText(","), logValue("@other2")},
         "1,@other1,two"},
        {"a variable with another scope character in its name",
         {removeVar("V5"), removeVar("nothing"), logText("ok")},
         "ok"},
        // CopyVar
        {"copy appends deep copies each time",
         {addVar("%c", "own"), copyVar("%c", {"@tree"}), copyVar("%c", {"@tree"}), getVar(0, {"%c", "sword"}),
          getVarName({"v1"}, {"%c", "sword"}), logValue("v1"), logText(","), logValue("%c")},
         "sword,own"},
        {"copy into itself or into its own child ends",
         {copyVar("@tree", {"@tree"}), getVar(0, {"@tree", "sword"}), copyVar("V0", {"@tree"}), logText("ended")},
         "ended"},
        // SortVar
        {"sort by number, largest first",
         {addVar("%s", ""), copyVar("%s", {"@unsorted"}), sortVar("%s"), sortVar("%missing"), getVar(0, {"%s"}),
          forLoop({"1"}, {getVarName({"v0"}, {"V0", "10"}), logValue("v0")})},
         "10"},
        // GetVarName
        {"name with its scope character through a longer target",
         {addVar("%out", ""), addVar("%holder", ""), copyVar("%holder", {"@tree"}), getVarName({"%holder", "sword"}, {"%out"}),
          getVar(3, {"%holder", "sword"}), logValue("V3")},
         "%out"},
        {"a one-token target resolves the name once more",
         {addVar("%x", "value of x"), getVarName({"v2"}, {"%x"}), logValue("v2"), logText(","),
          getVarName({"v2"}, {"@tree", "sword"}), logValue("v2"), logText(","), getVarName({"v2"}, {"@nothing"}),
          logValue("v2")},
         "value of x,sword,sword"},
        // GetVarObject without a level
        {"no level: the reference keeps its variable",
         {getVar(4, {"@tree"}), getVarObject(4, "7", "%x"), getVar(5, {"V4", "sword"}), logValue("V5")},
         "1"},
    };
}

// Puts the variable on the list directly, because the AddVar command creates nothing for '@' names
// and would place '%' names only on the script that runs it.
Var* add(Script* s, const char* name, const char* value) {
    Var* v = new Var();
    v->set(name, value);
    s->variables.pushBack(v);
    return v;
}

// Takes other first and self second. The names with '@' sit on other, where the commands run on
// self look for them.
void addVariables(Script* other, Script* self) {
    Var* tree = add(other, "@tree", "");
    tree->addChild("sword", "1");
    tree->addChild("shield", "2");
    // A child named "5" lets a path end in a token that must be resolved first: %key holds "5", so
    // @tree, %key leads here.
    tree->addChild("5", "5");
    Var* unsorted = add(other, "@unsorted", "");
    // Holds 3 twice, and a 10 that a text sort would place differently from a number sort.
    for (const char* v : {"3", "10", "3", "-1"}) unsorted->addChild(v, v);
    add(other, "%other1", "one");
    add(other, "%other2", "two");
    // Stays the first variable of self when this runs before any other add; some tests reach it
    // through variables.first.
    add(self, "%key", "5");
}

class VariableCommands : public ::testing::Test {
protected:
    void SetUp() override {
        other = harness.script({});
        self = harness.script({});
        addVariables(other, self);
    }
    // Every run has to leave the depth where it found it. A list that ended early without stepping
    // back would show here.
    void TearDown() override { EXPECT_EQ(gScriptDepth, -1); }

    // Runs the commands at once on self and returns the list's result code. A null otherObject
    // means the fixture's other, so this helper cannot run a list without another object.
    ActionRunCode run(const std::vector<CommandSpec>& commands, Script* otherObject = nullptr) {
        Script* s = harness.script({{"go", 0, commands}});
        // The commands run on self; the records are owned by s.
        std::shared_ptr<ScriptData> set = s->handlerSet;
        // The group belongs to the handler set, so the shared pointer above has to live until
        // runGroup returns.
        const ScriptGroupData* group = set->findGroup("go");
        return self->runGroup(group, otherObject ? otherObject : other);
    }

    // Declared before the harness, so it is created first and removed last, after the harness has
    // been destroyed.
    TempDir dir;
    ScriptHarness harness;
    Script* other = nullptr;
    Script* self = nullptr;
};

}  // namespace

TEST(VariableCommandsTable, EachCommand) {
    for (const VariableCase& c : variableCases()) {
        SCOPED_TRACE(c.what);
        // The transcript is compared whole, so each row gets its own directory and harness and
        // sees none of the earlier rows' lines.
        TempDir caseDir;
        ScriptHarness h;
        Script* o = h.script({});
        Script* s = h.script({{"go", 0, c.commands}});
        // Variables go on after the script is built but before the event is fired, so the commands
        // find them when they run.
        addVariables(o, s);
        s->fireEventWith("go", c.selfAsOther ? s : o);
        EXPECT_EQ(scriptLog(), c.log);
        EXPECT_EQ(gScriptDepth, -1);
    }
}

// The two children with value 3 have different names, which makes their order visible. Sorting
// goes from largest to smallest and must keep first3 ahead of second3.
TEST_F(VariableCommands, SortKeepsEqualNumbersInOrder) {
    Var* list = add(self, "%list", "");
    const char* values[] = {"3", "10", "3", "-1"};
    const char* names[] = {"first3", "ten", "second3", "minus"};
    for (int i = 0; i < 4; ++i) list->addChild(names[i], values[i]);
    // Given to first3, the first child, to show that sorting moves a child with everything below
    // it.
    list->children.first->value->addChild("grand", "99");
    EXPECT_EQ(run({sortVar("%list")}), kRunDone);
    std::vector<std::string> order;
    for (auto* n = list->children.first; n; n = n->next) order.push_back(n->value->name);
    EXPECT_EQ(order, (std::vector<std::string>{"ten", "first3", "second3", "minus"}));
    EXPECT_NE(list->findChild("first3")->findChild("grand"), nullptr);  // grandchildren move along
}

// Source and target are the same list here, so a copy that followed the list while appending to it
// would never end.
TEST_F(VariableCommands, CopyIntoItselfAppendsOneCopyOfEachChild) {
    Var* tree = other->variables.first->value;  // @tree with 3 children
    run({copyVar("@tree", {"@tree"})});
    // The three children from before the copy are appended once: 3 + 3 = 6.
    EXPECT_EQ(tree->children.count, 6);
    Var* sword = tree->findChild("sword");
    setVarRef(0, sword);
    run({copyVar("V0", {"@tree"})});  // into its own child
    // The tree had six children when this copy started, so sword receives six, and the tree itself
    // does not grow.
    EXPECT_EQ(sword->children.count, 6);
    EXPECT_EQ(tree->children.count, 6);
}

TEST_F(VariableCommands, WaitVarBlocksUntilTheTextMatches) {
    Script* s = harness.script({{"go", 0, {waitVar("%state", "%want"), logText("done")}}});
    add(s, "%want", "ready");
    // Queued and not fired at once, so the list advances with the harness frames and can stay
    // blocked between them.
    s->queueEvent("go");
    harness.frame();  // no variable yet: waits
    Var* state = add(s, "%state", "busy");
    // The right side is resolved too: the wait compares "busy" with the "ready" held by %want, and
    // it stays blocked.
    harness.frames(3);
    EXPECT_EQ(scriptLog(), "");
    state->setValue("ready");
    harness.frame();
    EXPECT_EQ(scriptLog(), "done");
    // Once the wait is over and the rest has run, the list leaves the running lists.
    EXPECT_EQ(s->runningList.count, 0);
}

// The wait must not hold on to the variable it found, because another event deletes it while the
// list is blocked.
TEST_F(VariableCommands, WaitVarWhoseVariableIsDeletedLooksItUpAgain) {
    Script* s = harness.script({{"go", 0, {waitVar("%state", "ready"), logText("done")}},
                                {"drop", 0, {removeVar("%state")}},
                                {"remake", 0, {addVar("%state", "ready")}}});
    add(s, "%state", "busy");
    s->queueEvent("go");
    harness.frame();
    s->fireEvent("drop");
    harness.frames(2);  // nothing held, nothing found
    EXPECT_EQ(scriptLog(), "");
    // Adds a new %state. If the old one were still there it would win as the older of the two, and
    // its "busy" would keep the list blocked.
    s->fireEvent("remake");
    harness.frame();
    EXPECT_EQ(scriptLog(), "done");
}

TEST_F(VariableCommands, RemovedVariablesReadAsAbsentThroughReferences) {
    Var* a = add(self, "%a", "1");
    // Passes self as the other object, because RemoveVar looks for '%' names there.
    run({getVar(1, {"%a"}), removeVar("%a")}, self);
    // Deleting the variable empties the reference slot that named it. The pointer a is dangling by
    // now and must not be read.
    EXPECT_EQ(varRef(1), nullptr);
    EXPECT_EQ(self->variables.count, 1);  // only %key
    (void)a;
}

TEST_F(VariableCommands, ReferenceSlotsOutsideTheBankDoNothing) {
    // Slots 10, -1 and 12 lie outside the bank; the loop below checks that no slot inside it was
    // written instead.
    run({getVar(10, {"%key"}), getVar(-1, {"%key"}), getVarObject(12, "1", "%key")});
    for (int i = 0; i < kRegisterSlotCount; ++i) EXPECT_EQ(varRef(i), nullptr);
}

namespace {
Script* gObjects[2] = {};
// GetVarObject needs a current level before it looks up an object. Which script is returned does
// not matter to objectById, which answers from gObjects alone.
Script* someLevel() { return gGame; }
// An id outside the table gives null, the same answer as an empty entry.
Script* objectById(int32_t id) { return id >= 0 && id < 2 ? gObjects[id] : nullptr; }
}  // namespace

TEST_F(VariableCommands, GetVarObjectLooksInTheObjectsOwnScope) {
    // Entry 0 stays null, so id 0 is in range but has no object.
    gObjects[1] = other;
    gLevelScope = &someLevel;
    gLevelObjectLookup = &objectById;
    // Filled beforehand, so the case with no object can show that the slot is left as it was.
    setVarRef(5, self->variables.first->value);
    // Slot 6 finds %other2 on object 1, so '%' means the object's own list and not self's. Slot 7
    // names an object without that variable and reads null. In the last command the id itself is
    // resolved: %key gives 5, and there is no object 5.
    run({getVarObject(6, "1", "%other2"), getVarObject(7, "1", "%absent"), getVarObject(5, "0", "%other2"),
         getVarObject(8, "%key", "%other2")});
    EXPECT_STREQ(varRef(6)->value, "two");
    EXPECT_EQ(varRef(7), nullptr);
    EXPECT_STREQ(varRef(5)->name, "%key");  // no object 0: unchanged
    EXPECT_EQ(varRef(8), nullptr);          // no object 5
    // The hooks are global, so they are unplugged by hand before the next test. The expectations
    // above do not stop the test when they fail, so these lines are still reached.
    gLevelScope = nullptr;
    gLevelObjectLookup = nullptr;
}

TEST_F(VariableCommands, OneRecordReadsEveryValueWhenItRuns) {
    // The same records run at once twice, then queued: the source's value
    // and the target's existence are looked at each time, never kept.
    Script* s = harness.script({{"go", 0, {setVar({"%n"}, 2, {"%step"}), setVar({"%t"}, 0, {"7"}), logValue("%n"),
                                           logText(","), logValue("%t"), logText(";")}}});
    add(s, "%n", "10");
    Var* step = add(s, "%step", "1");
    // First run: 10 - 1 = 9. There is no %t yet, so setting it does nothing and logging it gives
    // the token's own text.
    s->fireEvent("go");
    step->setValue("3");
    add(s, "%t", "0");
    // Second run: 9 - 3 = 6, and %t now exists and takes the 7.
    s->fireEvent("go");
    step->setValue("-4");
    // Third run, from the queue: 6 - (-4) = 10. It only happens in the frame that follows.
    s->queueEvent("go");
    harness.frame();
    EXPECT_EQ(scriptLog(), "9,%t;6,7;10,7;");
}
