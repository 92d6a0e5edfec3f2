// LogGlobal, LogSet and the inert log commands, read from written records and
// run in-process; Log.txt is what they write.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/app/game.h"
#include "script/commands/values/log_format.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/render/font.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

using namespace cmd;

namespace {

// Checks the text and side effects of the log commands by running them in real scripts. Apart from
// the direct test of formatLogText(), each test builds scripts through a ScriptHarness, adds the
// variables they name, fires an event and then compares the log or the state left behind. The
// LogSet test also writes a content set with two fonts and needs a console in gConsole, since that
// is where the chosen font ends up.
class Diagnostics : public ::testing::Test {
protected:
    TempDir dir;
};

}  // namespace

// The format is read from left to right, so "%%s" gives "%s": the doubled sign is used up before
// the s is reached. Other conversions and a lone percent sign are copied unchanged.
TEST(LogFormat, OnlyPercentSAndPercentPercentAreSpecial) {
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    } cases[] = {
        {"x=%s;", "7", "x=7;"},
        {"%s%s", "a", "a%s"},         // one argument: the second conversion stands
        {"%d %x %n %p %5s", "a", "%d %x %n %p %5s"},
        {"100%%", "a", "100%"},
        {"%%s", "a", "%s"},
        {"%", "a", "%"},
        {"end %", "a", "end %"},
        {"", "a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(formatLogText(c.format, c.argument), c.expected) << c.format;
}

TEST_F(Diagnostics, LogGlobalWritesTextsBackToBack) {
    ScriptHarness h;
    addVariable(gGame, "$score", "42");
    // Text without an argument is not formatted, so its "%s" stays. A variable that does not exist
    // is logged under its own name, and "v0" reads register 0.
    Script* s = h.script({{"go", 0, {logText("100% sure %s %d;"), logGlobal("score=%s\r\n", "$score"),
                                     logGlobal("%s", "$missing"), logGlobal("[%n%s]", "v0")}}});
    setValueRegisterText(0, "reg");
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "100% sure %s %d;score=42\r\n$missing[%nreg]");
}

TEST_F(Diagnostics, LogGlobalKeepsSixtyThreeCharacters) {
    ScriptHarness h;
    std::string longText(80, 'a');
    // The limit applies to each command's text, not to the whole log: 80 characters are cut to 63
    // and the next command still writes all of its own.
    Script* s = h.script({{"go", 0, {logText(longText), logGlobal("%s%s", "zz")}}});
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), std::string(63, 'a') + "zz%s");
}

TEST_F(Diagnostics, LogGlobalResolvesWithTheOtherObject) {
    ScriptHarness h;
    // The prefix picks the owner: "@who" reads %who from the other object passed to
    // fireEventWith(), "%who" from the script itself.
    Script* self = h.script({{"go", 0, {logValue("@who"), logValue("%who")}}});
    Script* other = h.script({});
    addVariable(self, "%who", "self;");
    addVariable(other, "%who", "other;");
    self->fireEventWith("go", other);
    EXPECT_EQ(scriptLog(), "other;self;");
}

TEST_F(Diagnostics, InertLogCommandsChangeNothingAndTheListGoesOn) {
    ScriptHarness h;
    Script* s = h.script({{"go", 0, {logInfo("a", "b"), log(1, 10, 20), logObject("t", 5, 5),
                                     logVar("%x", true, 0, 0, "%s"), logSet(1, {"0"}), logSet(0, {}),
                                     logText("after")}}});
    addVariable(s, "%x", "1");
    s->fireEvent("go");
    EXPECT_EQ(scriptLog(), "after");
    // The whole list ran within fireEvent(); nothing is left waiting.
    EXPECT_EQ(s->runningList.count, 0);
    EXPECT_STREQ(s->variables.first->value->value, "1");
    EXPECT_STREQ(valueRegister(kScratchSlot), "");
}

TEST_F(Diagnostics, LogSetLoadsTheDebugFont) {
    using namespace imagew;
    ContentWriter w;
    w.images = {ContentSlot(imageRecord("glyphs.png"))};
    w.fonts = {ContentSlot(fontRecord(0, 2, 14, 1.0f, false)), ContentSlot(fontRecord(0, 1, 10, 1.0f, false))};
    w.graphicsPack = std::vector<PackEntry>{{0, packEntry(Rgba(16, 16), frameTable(128, {{'A', 0, 8, 0, 8}}))}};
    w.inputBindings = emptyBindings();
    w.gameHandlers = emptyHandlerSet();
    w.levelHandlers = emptyHandlerSet();
    w.write();
    ContentSession session;
    Console console;
    gConsole = &console;
    {
        // The inner block destroys the harness while gConsole still points to a live console.
        ScriptHarness h;
        Script* s = h.script({{"set", 0, {logSet(0, {"%font", "ignored"})}}, {"none", 0, {logSet(0, {"9"})}}});
        // The first list entry is resolved as a variable, so "%font" selects font 1; the second
        // entry has no effect.
        addVariable(s, "%font", "1");
        Font* font = session->fonts.at(1);
        ASSERT_FALSE(font->loaded);
        s->fireEvent("set");
        EXPECT_EQ(console.debugFont, font);
        EXPECT_TRUE(font->loaded);
        EXPECT_EQ(font->useCount, 1);
        s->fireEvent("set");
        EXPECT_EQ(font->useCount, 2);  // the replaced font's use is not given back
        // Only fonts 0 and 1 exist, so index 9 clears the debug font instead of keeping the old
        // one.
        s->fireEvent("none");
        EXPECT_EQ(console.debugFont, nullptr);
    }
    gConsole = nullptr;
}
