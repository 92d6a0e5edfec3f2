// The value commands, read from written records and run in-process on a
// script; results are read from the registers and variables they write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/headless/headless_video.h"
#include "platform/system.h"
#include "script/commands/values/value_commands.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "services/render/window.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

using namespace cmd;
using namespace vcmd;

namespace {

class ValueCommands : public ::testing::Test {
protected:
    void SetUp() override {
        self = harness.script({});
        other = harness.script({});
        x = addVariable(self, "%x", "7");
        tree = addVariable(self, "%t");
        tree->addChild("n", "1234567");
        tree->addChild("hi", "9");
        addVariable(other, "@o", "other");
    }
    void TearDown() override { EXPECT_EQ(gScriptDepth, -1); }

    int32_t run(const std::vector<CommandSpec>& commands) { return runOn(self, commands, other); }
    // Runs one command that writes into v0 (cleared first) and gives v0.
    std::string intoV0(const CommandSpec& command) {
        setValueRegisterText(0, "unchanged");
        run({command});
        return valueRegister(0);
    }

    TempDir dir;
    ScriptHarness harness;
    Script* self = nullptr;
    Script* other = nullptr;
    Var* x = nullptr;
    Var* tree = nullptr;
};

}  // namespace

TEST_F(ValueCommands, MathFunctions) {
    struct Case {
        int32_t function;
        std::string x, p;
        const char* expected;
    } cases[] = {
        {0, "7", "50", "3"},     {1, "7", "50", "4"},    {0, "-7", "50", "-3"}, {1, "-7", "50", "-3"},
        {1, "3", "10", "1"},     {0, "3", "10", "0"},    {4, "7", "100", "7"},  {4, "1", "3", "34"},
        {4, "5", "0", "500"},    {2, "3", "10", "3"},    {3, "3", "10", "4"},   {5, "200", "15", "170"},
        {4, "-5", "0", "-500"},  {2, "%x", "100", "14"}, {0, "mx", "50", "0"},
        // The value is rounded to float once, not after every step.
        {4, "3", "10", "30"},    {4, "6", "20", "30"},   {4, "12", "10", "120"}, {4, "3", "5", "60"},
        {0, "150847", "117", "176490"}, {1, "116949", "149", "174255"}, {2, "100997", "67", "168664"},
        {3, "102991", "111", "217312"}, {5, "100997", "-67", "168664"},
        // Saturated instead of an undefined conversion.
        {4, "2147483647", "1", "2147483647"}, {4, "-2147483648", "1", "-2147483648"},
        // Out of range or the wrong number of operands: the target is left alone.
        {6, "1", "1", "unchanged"}, {-1, "1", "1", "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.function) + " " + c.x + " " + c.p);
        EXPECT_EQ(intoV0(math("v0", c.function, {c.x, c.p})), c.expected);
    }
    EXPECT_EQ(intoV0(math("v0", 0, {"7"})), "unchanged");
    EXPECT_EQ(intoV0(math("v0", 0, {"7", "50", "1"})), "unchanged");
    // Into a variable, through the scratch register.
    run({math("%x", 3, {"%x", "50"})});
    EXPECT_STREQ(x->value, "11");
    EXPECT_STREQ(valueRegister(kScratchSlot), "11");
}

TEST_F(ValueCommands, ConvertGroupsDigits) {
    struct Case {
        std::vector<std::string> source;
        const char* expected;
    } cases[] = {
        {{"1234567"}, "1.234.567"},
        {{"123"}, "123"},
        {{"1234"}, "1.234"},
        {{"123456"}, "123.456"},
        {{"-1234"}, "-1.234"},
        {{"%t", "n"}, "1.234.567"},
        {{"%x"}, "7"},
        // 24 digits fill the 31 characters; more are cut there.
        {{"123456789012345678901234"}, "123.456.789.012.345.678.901.234"},
        {{"1234567890123456789012345678901234567890"}, "1.234.567.890.123.456.789.012.3"},
        // A longer path that finds nothing has no text.
        {{"%t", "missing"}, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.back());
        EXPECT_EQ(intoV0(convert("v0", 0, c.source)), c.expected);
    }
    EXPECT_EQ(intoV0(convert("v0", 1, {"1234"})), "unchanged");
    gGroupSeparator = ',';
    EXPECT_EQ(intoV0(convert("v0", 0, {"98765"})), "98,765");
    gGroupSeparator = '.';
    run({convert("%x", 0, {"%t", "n"})});
    EXPECT_STREQ(x->value, "1.234.567");
}

TEST_F(ValueCommands, RandomDrawsFromTheGenerator) {
    seedRandomWith(99);
    std::vector<int32_t> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(3 + randomNext() % 5);
    seedRandomWith(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(intoV0(random({"v0"}, {"3"}, {"7"})), std::to_string(expected[i]));

    for (int i = 0; i < 20; ++i) ASSERT_EQ(intoV0(random({"v0"}, {"%x"}, {"7"})), "7");
    // A maximum below the minimum gives the minimum.
    EXPECT_EQ(intoV0(random({"v0"}, {"5"}, {"4"})), "5");
    EXPECT_EQ(intoV0(random({"v0"}, {"5"}, {"-10"})), "5");
    // The extremes do not overflow.
    std::string wide = intoV0(random({"v0"}, {"-2147483648"}, {"2147483647"}));
    EXPECT_LE(std::stoll(wide), 2147483647LL);
    // A longer path that finds nothing has no number.
    EXPECT_EQ(intoV0(random({"v0"}, {"%t", "missing"}, {"7"})), "unchanged");
}

TEST_F(ValueCommands, RandomIntoAVariableByPath) {
    run({random({"%t", "hi"}, {"4"}, {"4"}), random({"%t", "missing"}, {"4"}, {"4"}), random({"%x"}, {"2"}, {"2"})});
    EXPECT_STREQ(tree->findChild("hi")->value, "4");
    EXPECT_EQ(tree->children.count, 2);
    EXPECT_STREQ(x->value, "2");
    EXPECT_STREQ(valueRegister(kScratchSlot), "2");
}

TEST_F(ValueCommands, RandomEnumChoosesAndDiffers) {
    setValueRegisterText(1, "a");
    for (int i = 0; i < 50; ++i) {
        run({randomEnum("v1", {"a", "b"}, true)});
        ASSERT_STREQ(valueRegister(1), "b");
        run({randomEnum("v1", {"a", "b"}, true)});
        ASSERT_STREQ(valueRegister(1), "a");
    }
    // Every choice is the current text: one draw, no endless redrawing.
    run({randomEnum("v1", {"a", "a"}, true)});
    EXPECT_STREQ(valueRegister(1), "a");
    // No choices: nothing.
    run({randomEnum("v1", {}, false)});
    EXPECT_STREQ(valueRegister(1), "a");
    // Compared as stored, assigned resolved.
    run({randomEnum("%x", {"@o"}, false)});
    EXPECT_STREQ(x->value, "other");
    setValueRegisterText(2, "other");
    run({randomEnum("v2", {"@o", "other"}, true)});
    EXPECT_STREQ(valueRegister(2), "other");  // "@o" as stored differs from "other"

    seedRandomWith(5);
    std::vector<int32_t> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(randomNext() % 3);
    seedRandomWith(5);
    const char* choices[] = {"p", "q", "r"};
    for (int i = 0; i < 10; ++i) {
        run({randomEnum("v3", {"p", "q", "r"}, false)});
        EXPECT_STREQ(valueRegister(3), choices[expected[i]]);
    }
}

TEST_F(ValueCommands, GenUniqueGivesWholeSecondsOfTheCounter) {
    run({genUnique("v0"), genUnique("%x")});
    int64_t frequency = platform::sys().counterFrequency();
    int64_t seconds = platform::sys().counter() / frequency;
    std::string first = valueRegister(0);
    EXPECT_EQ(first, x->value);  // the same second
    EXPECT_NEAR(std::stoll(first), seconds, 1);
    EXPECT_EQ(first, valueRegister(kScratchSlot));
}

TEST_F(ValueCommands, CheckWindowSizeAsksTheWindow) {
    platform::installVideo(nullptr);
    platform::HeadlessVideo& video = platform::headlessVideo();
    video.reset();
    video.setDisplaySize(1280, 800);
    gWindow = new Window();
    // The windowed frame adds 6 to the width and 29 to the height.
    struct Case {
        int32_t slot;
        const char* width;
        const char* height;
        const char* expected;
    } cases[] = {
        {0, "1274", "771", "1"}, {0, "1275", "771", "0"}, {0, "1274", "772", "0"}, {10, "800", "600", "1"},
        {10, "2147483647", "600", "0"}, {3, "%x", "%x", "1"}, {5, "-2147483648", "-2147483648", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height);
        setValueRegisterText(c.slot, "unchanged");
        run({checkWindowSize(c.slot, c.width, c.height)});
        EXPECT_STREQ(valueRegister(c.slot), c.expected);
        EXPECT_STREQ(valueRegister(kScratchSlot), c.expected);
    }
    // A slot outside v0..vs: only the scratch register gets the answer.
    setValueRegisterText(kScratchSlot, "x");
    run({checkWindowSize(11, "1", "1"), checkWindowSize(-1, "1", "1")});
    EXPECT_STREQ(valueRegister(kScratchSlot), "1");
    delete gWindow;
    gWindow = nullptr;
    // No window: it does not fit.
    run({checkWindowSize(0, "1", "1")});
    EXPECT_STREQ(valueRegister(0), "0");
}
