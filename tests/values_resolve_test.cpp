// Scopes, registers and token resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/runtime/registers.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/lifetime.h"

namespace {

// Owns itself, so a name starting with '&' resolved on a Screen is looked up in the Screen's own
// variables. The plain Script objects in this fixture find nothing for such a name.
class Screen : public Script {
public:
    Script* ownerScreen() override { return this; }
};

// A script with two lists in play: '%' names go to the widget's own variables, '&' names to those
// of the screen it points to. The screen is not owned and has to outlive the widget.
class Widget : public Script {
public:
    explicit Widget(Screen* screen) : screen(screen) {}
    Script* ownerScreen() override { return screen; }
    Screen* screen;
};

// The hook lambdas in SetUp capture nothing, so they reach the fixture through these globals.
// Setting gTestLevel to null takes the level away while its hook stays plugged in.
Script* gTestGame = nullptr;
Script* gTestLevel = nullptr;
// Nothing resets the pointer position between tests, so a test that expects a certain number from
// mx or my sets it first.
float gTestPointerX = 0.0f;
float gTestPointerY = 0.0f;

// Appends straight to the owner's list without looking at the scope character, unlike
// createScopedVar. That is what lets a test put a "$" name on self or a "%" name on another
// object.
Var* addVar(Script& owner, const char* name, const char* value) {
    auto* v = new Var();
    v->set(name, value);
    owner.variables.pushBack(v);
    return v;
}

class Values : public ::testing::Test {
protected:
    // Each scope's variable has a value of its own on a script of its own, so the text that comes
    // back tells which list was searched.
    void SetUp() override {
        resetAllRegisters();
        gTestGame = &game;
        gTestLevel = &level;
        gGameScope = [] { return gTestGame; };
        gLevelScope = [] { return gTestLevel; };
        gPointerPosition = [](float* x, float* y) {
            *x = gTestPointerX;
            *y = gTestPointerY;
        };
        addVar(game, "$gold", "120");
        addVar(level, "#time", "90");
        // Must stay the first variable added to self: the record test changes %hp through
        // self.variables.first.
        addVar(self, "%hp", "7");
        // Stored as "%name" but found as "@name" in the tests, because the scope character picks
        // the list and takes no part in the comparison.
        addVar(other, "%name", "barrel");
        addVar(screen, "&score", "300");
    }
    // Hooks, depth and registers are global and would carry over into the next test. The fixture's
    // scripts are destroyed only after TearDown, so the hooks stop pointing at them first.
    void TearDown() override {
        gGameScope = nullptr;
        gLevelScope = nullptr;
        gPointerPosition = nullptr;
        gScriptDepth = -1;
        resetAllRegisters();
        deleteRetired();
    }

    Script game, level, self, other;
    Screen screen;
};

struct ResolveCase {
    const char* token;
    const char* value;
};

// A token either names something and gives its value, possibly empty, or names nothing and gives
// its own text. The rows keep the two apart: b1 is an empty register and gives "", while bs has no
// slot and gives "bs".
TEST_F(Values, EveryScopeAndRegisterResolves) {
    Widget widget(&screen);
    gScriptDepth = 2;
    setLocalRegisterText(0, "arg0");
    setValueRegisterText(4, "four");
    setValueRegisterText(kStatusSlot, "Ok");
    setExtraRegisterText(9, "extra");
    // Fractions are dropped toward zero, so -12.7 reads as -12, not -13, and 33.9 as 33.
    gTestPointerX = -12.7f;
    gTestPointerY = 33.9f;
    auto* ref = addVar(self, "%ref", "held");
    setVarRef(5, ref);

    // With slot 5 filled, V5anything still gives "held". With slot 3 empty, only the exact V3
    // gives "-1", and V3x stays text. Registers need exactly two characters, so b10 stays text
    // too. "%name" finds nothing because that variable is on other, not on self.
    const ResolveCase cases[] = {
        {"$gold", "120"}, {"#time", "90"}, {"%hp", "7"}, {"@name", "barrel"}, {"&score", "300"},
        {"V5", "held"}, {"V5anything", "held"}, {"V3", "-1"}, {"V3x", "V3x"}, {"Vx", "Vx"},
        {"b0", "arg0"}, {"b1", ""}, {"v4", "four"}, {"v5", ""}, {"vs", "Ok"}, {"x9", "extra"},
        {"mx", "-12"}, {"my", "33"},
        // Tokens that name nothing stand for themselves.
        {"hello", "hello"}, {"42", "42"}, {"$missing", "$missing"}, {"%name", "%name"},
        {"bs", "bs"}, {"xs", "xs"}, {"mz", "mz"}, {"vq", "vq"}, {"b10", "b10"}, {"v", "v"}, {"", ""},
        {"^$gold", "^$gold"}, {"none", "none"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.token);
        // '&' names the widget's screen; the widget has no variables of its own.
        Script* s = c.token[0] == '&' ? static_cast<Script*>(&widget) : &self;
        EXPECT_STREQ(resolveValue(c.token, s, &other), c.value);
    }
}

// Runs the indexed overloads against the plain text overloads before and after every source
// changes. A result stored at classification, even a miss, would show up in the second pass.
TEST_F(Values, RecordTokensResolveAsTheirTextsWhenRead) {
    // A record's tokens are classified once; what they resolve to is still
    // read at each resolution, as for the bare texts.
    gScriptDepth = 0;
    // The token list keeps pointers into these strings, so the vector must not grow or change
    // until the list is done with.
    std::vector<std::string> texts = {"%hp", "$gold", "@name", "#time", "%late", "V5", "V3", "V3x", "b0", "v4",
                                      "vs", "mx", "12", "-3", "1a", "hello", "", "^%hp", "%", "bq"};
    const auto count = static_cast<int32_t>(texts.size());
    TokenList list{count, false, newTokenBlock(count)};
    for (int32_t i = 0; i < count; ++i) list.items[i] = texts[static_cast<size_t>(i)].data();
    classifyTokens(list);
    auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        // Runs one step beyond the last index on purpose, so the indexed overloads are also
        // compared for a position past the end.
        for (int32_t i = 0; i <= list.count; ++i) {
            const char* token = list.at(i);
            SCOPED_TRACE(token ? token : "(past the end)");
            EXPECT_EQ(resolveVar(list, i, &self, &other), resolveVar(token, &self, &other));
            // Copied before the second call, because computed texts such as those of mx and an
            // empty V3 share one scratch slot that the next resolve overwrites.
            std::string text = resolveValue(token, &self, &other);
            EXPECT_EQ(resolveValue(list, i, &self, &other), text);
            EXPECT_EQ(resolveInt(list, i, &self, &other), resolveInt(token, &self, &other));
        }
    };
    expectSame("first");
    setLocalRegisterText(0, "arg");
    setValueRegisterText(4, "44");
    addVar(self, "%late", "made later");
    setVarRef(5, addVar(self, "%ref", "8"));
    gTestPointerX = 5.0f;
    self.variables.first->value->setValue("-70");  // %hp
    expectSame("after every value changed");
    // The pairwise comparison would also pass if both overloads were stale, so two changed values
    // are checked against fixed texts.
    EXPECT_STREQ(resolveValue(list, 0, &self, &other), "-70");
    EXPECT_STREQ(resolveValue(list, 4, &self, &other), "made later");
    deleteTokenBlock(list.items);
}

// Covers each way a scope can lack an owner: the hook returns null, the hook itself is null, or
// the script passed in is null. resolveVar answers null in all of them.
TEST_F(Values, ScopesWithoutAnOwnerNameNoVariable) {
    gTestLevel = nullptr;  // no current level
    EXPECT_EQ(resolveVar("#time", &self, &other), nullptr);
    EXPECT_STREQ(resolveValue("#time", &self, &other), "#time");
    // '&' on a script that is not a GUI screen or widget.
    EXPECT_EQ(resolveVar("&score", &self, &other), nullptr);
    // A screen owns itself.
    EXPECT_STREQ(resolveValue("&score", &screen, &other), "300");
    // No other object.
    EXPECT_EQ(resolveVar("@name", &self, nullptr), nullptr);
    EXPECT_EQ(resolveVar("%hp", nullptr, nullptr), nullptr);
    // Hooks not plugged in.
    gGameScope = nullptr;
    EXPECT_EQ(resolveVar("$gold", &self, &other), nullptr);
    gPointerPosition = nullptr;
    // Without the hook mx is still a known token, so it gives "0" and not its own text.
    EXPECT_STREQ(resolveValue("mx", &self, &other), "0");
}

TEST_F(Values, ScopeCharacterIsNotComparedInLookups) {
    // A lookup of %x finds any one character followed by x.
    addVar(self, "$odd", "found");
    // The '%' picks self's list, and there "$odd" matches on "odd" alone.
    EXPECT_STREQ(resolveValue("%odd", &self, &other), "found");
    // The rest of the name has to match in full: neither a shorter nor a longer text finds "$odd".
    EXPECT_EQ(findVarInList("%od", &self.variables), nullptr);
    EXPECT_EQ(findVarInList("%oddd", &self.variables), nullptr);
}

TEST_F(Values, OlderOfTwoSameNamedVariablesIsFoundAndDeleted) {
    auto* older = new Var();
    older->set("%n", "old");
    auto* newer = new Var();
    newer->set("%n", "new");
    ASSERT_EQ(createScopedVar(older, &self), older);
    ASSERT_EQ(createScopedVar(newer, &self), newer);
    EXPECT_STREQ(resolveValue("%n", &self, &self), "old");
    // Deletes the variable the lookup returned, which is the older one. The newer one then becomes
    // visible under the same name.
    deleteScopedVar(resolveVar("%n", &self, &self), &self);
    EXPECT_STREQ(resolveValue("%n", &self, &self), "new");
}

// The name's first character picks the list, seen from the widget: '%' is its own, '&' its
// screen's, '$' the game's and '#' the level's.
TEST_F(Values, CreateAndDeleteChooseTheListByTheNamesScope) {
    Widget widget(&screen);
    const struct {
        const char* name;
        Script* owner;
    } cases[] = {{"#a", &level}, {"$a", &game}, {"%a", &widget}, {"&a", &screen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = new Var();
        v->set(c.name, "1");
        int before = c.owner->variables.count;
        EXPECT_EQ(createScopedVar(v, &widget), v);
        EXPECT_EQ(c.owner->variables.last->value, v);
        deleteScopedVar(v, &widget);
        EXPECT_EQ(c.owner->variables.count, before);
    }
    // No list: the new variable is discarded (no leak under ASan).
    for (const char* name : {"@a", "V1", "plain", ""}) {
        auto* v = new Var();
        v->set(name, "1");
        // Null means the variable was discarded, so v must not be used after this call.
        EXPECT_EQ(createScopedVar(v, &widget), nullptr);
    }
    gTestLevel = nullptr;
    auto* v = new Var();
    v->set("#a", "1");
    EXPECT_EQ(createScopedVar(v, &self), nullptr);
    // A variable that is not in the list its name chooses is left alone.
    Var loose;
    // Shares its name with self's %hp and lives on the stack. Deleting by name would remove the
    // wrong variable, and freeing without finding it in the list would free stack memory.
    loose.set("%hp", "1");
    deleteScopedVar(&loose, &self);
    deleteScopedVar(nullptr, &self);
    EXPECT_STREQ(resolveValue("%hp", &self, &self), "7");
}

TEST_F(Values, PathsResolveChildrenByTheTextOfEachToken) {
    Var* inv = addVar(game, "$inv", "");
    Var* sword = inv->addChild("sword", "1");
    sword->addChild("count", "3");
    // A second "count" one level too high, so a search that failed to step down into sword would
    // return "wrong".
    inv->addChild("count", "wrong");
    gScriptDepth = 0;
    setLocalRegisterText(0, "sword");
    // The middle token is resolved first: b0 holds "sword", so the path leads from $inv to sword
    // to count and gives "3".
    const char* path[] = {"$inv", "b0", "count"};
    EXPECT_EQ(resolveVarPath(path, 3, &self, &other), sword->findChild("count"));
    EXPECT_STREQ(resolvePathValue(path, 3, &self, &other), "3");
    EXPECT_STREQ(resolvePathValue(path, 2, &self, &other), "1");
    // One token is resolveValue: a missing variable gives its own text.
    const char* missing[] = {"$nothing", "count"};
    EXPECT_STREQ(resolvePathValue(missing, 1, &self, &other), "$nothing");
    EXPECT_EQ(resolveVarPath(missing, 2, &self, &other), nullptr);
    // A path of two or more tokens that breaks gives an empty text, unlike a single token, which
    // gives itself.
    EXPECT_STREQ(resolvePathValue(missing, 2, &self, &other), "");
    const char* brokenChild[] = {"$inv", "shield", "count"};
    EXPECT_EQ(resolveVarPath(brokenChild, 3, &self, &other), nullptr);
    EXPECT_STREQ(resolvePathValue(nullptr, 0, &self, &other), "");
}

TEST_F(Values, LocalRegistersFollowTheCallDepth) {
    for (int depth = 0; depth < kCallDepthCount; ++depth) {
        gScriptDepth = depth;
        setLocalRegisterInt(3, depth * 10);
    }
    // Reads only after all the banks are written, so banks that overlapped would show a later
    // depth's number.
    for (int depth = 0; depth < kCallDepthCount; ++depth) {
        gScriptDepth = depth;
        EXPECT_EQ(std::string(resolveValue("b3", &self, &self)), std::to_string(depth * 10));
    }
    gScriptDepth = 4;
    // Writes to the bank one deeper than the current depth: from depth 4 the text lands in bank 5,
    // and bank 4 keeps its 40.
    setCallArgument(3, "next");
    EXPECT_STREQ(localRegisterAt(5, 3), "next");
    EXPECT_STREQ(localRegisterAt(4, 3), "40");
}

TEST_F(Values, AccessesOutsideTheBanksReadEmptyAndWriteNothing) {
    // Depth -1 (an update outside any list), and above the 32 banks.
    for (int depth : {-1, 32, 40}) {
        SCOPED_TRACE(depth);
        gScriptDepth = depth;
        EXPECT_STREQ(resolveValue("b0", &self, &self), "");
        EXPECT_STREQ(setRegister("b0", "x", &self, &self), "");
        EXPECT_STREQ(applyRegisterOp("b0", "5", 1, &self, &self), "");
        EXPECT_STREQ(setLocalRegisterInt(0, 5), "");
        EXPECT_STREQ(resolveValue("b0", &self, &self), "");
    }
    // setCallArgument from depth 31 would need bank 32.
    gScriptDepth = 31;
    EXPECT_STREQ(setCallArgument(0, "lost"), "");
    // The target is bank -1 here, one below the first.
    gScriptDepth = -2;
    EXPECT_STREQ(setCallArgument(0, "lost"), "");
    // Depth -1 calls into bank 0.
    gScriptDepth = -1;
    EXPECT_STREQ(setCallArgument(0, "zero"), "zero");
    EXPECT_STREQ(localRegisterAt(0, 0), "zero");
    // Slots above the banks.
    gScriptDepth = 0;
    // A register letter with a slot outside its bank answers "", while a token that is no register
    // at all answers null.
    EXPECT_STREQ(setRegister("bs", "x", &self, &self), "");
    EXPECT_STREQ(setRegister("xs", "x", &self, &self), "");
    EXPECT_STREQ(setValueRegisterInt(12, 1), "");
    EXPECT_STREQ(setValueRegisterText(-1, "x"), "");
    EXPECT_STREQ(setExtraRegisterText(10, "x"), "");
    EXPECT_STREQ(setLocalRegisterText(10, "x"), "");
    EXPECT_STREQ(valueRegister(12), "");
    EXPECT_STREQ(extraRegister(10), "");
    EXPECT_STREQ(localRegisterAt(0, 10), "");
    EXPECT_EQ(varRef(10), nullptr);
    setVarRef(10, nullptr);
    // Sweeps all banks to show that none of the rejected writes landed in a neighbouring slot.
    // Only the "zero" written from depth -1 remains.
    for (int d = 0; d < kCallDepthCount; ++d)
        for (int s = 0; s < kRegisterSlotCount; ++s) EXPECT_STREQ(localRegisterAt(d, s), d == 0 && s == 0 ? "zero" : "");
    for (int s = 0; s < kRegisterSlotCount; ++s) EXPECT_STREQ(extraRegister(s), "");
}

TEST_F(Values, RegisterWritersTakeTheSlotFromTheSecondCharacter) {
    gScriptDepth = 0;
    EXPECT_STREQ(setRegister("vs", "Failed", &self, &self), "Failed");
    EXPECT_STREQ(resolveValue("vs", &self, &self), "Failed");
    // Writers look at two characters only; readers need exactly two.
    setRegister("v1extra", "one", &self, &self);
    EXPECT_STREQ(valueRegister(1), "one");
    EXPECT_STREQ(resolveValue("v1extra", &self, &self), "v1extra");
    // Null tells the caller that the token is not a writable register. The pointer tokens can be
    // read but not written.
    EXPECT_EQ(setRegister("mx", "1", &self, &self), nullptr);
    EXPECT_EQ(setRegister("q1", "1", &self, &self), nullptr);
    EXPECT_EQ(setRegister("v", "1", &self, &self), nullptr);
    EXPECT_EQ(setRegister(nullptr, "1", &self, &self), nullptr);
    // The source is resolved.
    setRegister("x2", "%hp", &self, &self);
    EXPECT_STREQ(extraRegister(2), "7");
}

TEST_F(Values, ScratchSlotHoldsTheLastComputedText) {
    gTestPointerX = 5.9f;
    // The result points into the scratch slot itself, so it is good only until the next computed
    // text.
    const char* x = resolveValue("mx", &self, &self);
    EXPECT_EQ(x, valueRegister(kScratchSlot));
    EXPECT_STREQ(x, "5");
    resolveValue("V0", &self, &self);
    EXPECT_STREQ(x, "-1");  // overwritten by the next use
    EXPECT_STREQ(setValueRegisterInt(kScratchSlot, -30), "-30");
    clearValueRegisters();
    EXPECT_STREQ(valueRegister(kScratchSlot), "-30");  // Clear empties v0..v9 and vs only
}

TEST_F(Values, TextsAreCutAtTheirLimits) {
    const std::string longText(100, 'a');
    auto* v = new Var();
    // A name keeps 31 characters, here '%' and 30 letters, and a value keeps 63.
    v->set((std::string("%") + longText).c_str(), longText.c_str());
    EXPECT_EQ(std::string(v->name).size(), 31u);
    EXPECT_EQ(std::string(v->value).size(), 63u);
    createScopedVar(v, &self);
    // A lookup with the full long name does not match the cut name.
    EXPECT_EQ(resolveVar((std::string("%") + longText).c_str(), &self, &self), nullptr);
    EXPECT_EQ(resolveVar((std::string("%") + std::string(30, 'a')).c_str(), &self, &self), v);

    gScriptDepth = 0;
    for (const char* reg : {"b0", "v0", "vs", "x0"}) {
        SCOPED_TRACE(reg);
        EXPECT_EQ(std::string(setRegister(reg, longText.c_str(), &self, &self)).size(), 63u);
        // Operator 3 appends. The register already holds 63 characters, so nothing is added.
        EXPECT_EQ(std::string(applyRegisterOp(reg, "bcd", 3, &self, &self)), std::string(63, 'a'));
    }
    setValueRegisterText(0, std::string(60, 'z').c_str());
    applyRegisterOp("v0", "0123456789", 3, &self, &self);
    // 60 characters leave room for three more, so only "012" of the ten digits fits.
    EXPECT_EQ(std::string(valueRegister(0)), std::string(60, 'z') + "012");
    setCallArgument(9, longText.c_str());
    EXPECT_EQ(std::string(localRegisterAt(1, 9)).size(), 63u);
}

}  // namespace
