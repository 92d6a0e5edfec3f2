/*
 * Exercises the console against real files in a temporary folder and checks names, line ends and
 * cut lengths to the byte. Error lines wait inside a Console until writeErrorLog moves them to a
 * numbered file, while log, logGlobal and fatal are called without an instance. The log path is
 * shared by the whole process, so a test that expects log output sets it first and the fixture
 * resets it. Fatal errors run in a child process, and the parent then reads the log file the child
 * left behind.
 */
#include "services/core/console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_system.h"
#include "script/app/entry.h"
#include "support/temp_dir.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // The path is global, so without this reset a later test would go on logging to the folder of
    // an earlier one.
    void TearDown() override { setConsoleLogPath(""); }
    TempDir dir;
};

void touch(const std::string& name) { std::ofstream(name) << "old\r\n"; }

// Pads to at least three digits, so 7 gives LogError_007.txt and 42 gives LogError_042.txt, while
// 1000 keeps its four digits.
std::string errorLogName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "LogError_%s%d.txt", i < 10 ? "00" : i < 100 ? "0" : "", i);
    return name;
}

// Shows the icon as well, so a death test can see it on stderr.
class IconEchoSystem : public platform::HeadlessSystem {
public:
    // Prints the title and the icon's number in one pair of brackets, the shape the expected
    // pattern of the icon test is built on.
    void messageBox(const std::string& title, const std::string& text, platform::MessageIcon icon) override {
        std::fprintf(stderr, "[%s|%d] %s\n", title.c_str(), static_cast<int>(icon), text.c_str());
    }
};

}  // namespace

TEST_F(ConsoleTest, ErrorLogTakesTheFirstFreeNumber) {
    struct Case { std::vector<int> present; const char* expected; };
    // Numbering starts at 1 and takes the first gap, not the number after the highest: with 1 and
    // 3 present the result is 2.
    const Case cases[] = {
        {{}, "LogError_001.txt"},
        {{1, 2}, "LogError_003.txt"},
        {{1, 3}, "LogError_002.txt"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "LogError_010.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new folder for each case, so logs from the case before do not take up numbers.
        TempDir inner;
        for (int i : c.present) touch(errorLogName(i));
        Console console;
        console.addErrorLine("one");
        console.writeErrorLog();
        ASSERT_NE(console.errorLogName, nullptr);
        EXPECT_STREQ(console.errorLogName, c.expected);
        EXPECT_EQ(readFileText(c.expected), "one\r\n");
    }
}

TEST_F(ConsoleTest, ErrorLogNumbersPastTwoAndThreeDigits) {
    for (int i = 1; i <= 99; ++i) touch(errorLogName(i));
    Console hundredth;
    // No error line was added, yet the first request still picks a name and creates the file.
    hundredth.writeErrorLog();
    EXPECT_STREQ(hundredth.errorLogName, "LogError_100.txt");
    EXPECT_TRUE(pathExists("LogError_100.txt"));

    // Starts at 101 because the first console has just created number 100. A second Console is
    // needed since the first keeps the name it chose.
    for (int i = 101; i <= 999; ++i) touch(errorLogName(i));
    Console thousandth;
    thousandth.writeErrorLog();
    EXPECT_STREQ(thousandth.errorLogName, "LogError_1000.txt");
}

TEST_F(ConsoleTest, LaterRequestsAppendToTheSameLogAndEmptyTheLines) {
    Console console;
    console.addErrorLine("first");
    console.addErrorLine("second");
    console.writeErrorLog();
    // Lines leave the console once written. If they stayed, the next request would append them a
    // second time.
    EXPECT_EQ(console.errorLines.count, 0);
    console.addErrorLine("third");
    console.writeErrorLog();
    console.writeErrorLog();  // nothing waiting: the file stays as it is
    EXPECT_STREQ(console.errorLogName, "LogError_001.txt");
    EXPECT_EQ(readFileText("LogError_001.txt"), "first\r\nsecond\r\nthird\r\n");
    EXPECT_FALSE(pathExists("LogError_002.txt"));
}

TEST_F(ConsoleTest, ErrorLinesAreDroppedWhenTheLogCannotOpen) {
    ::mkdir("LogError_001.txt", 0755);  // not a file, so it counts as free but cannot be written
    Console console;
    console.addErrorLine("lost");
    console.writeErrorLog();
    // The waiting lines are cleared even though nothing was saved, so a folder that cannot be
    // written does not make them pile up in memory.
    EXPECT_EQ(console.errorLines.count, 0);
    EXPECT_STREQ(console.errorLogName, "LogError_001.txt");
}

TEST_F(ConsoleTest, LogWritesNothingBeforeThePathIsKnown) {
    Console::log("Initialization data...");
    EXPECT_FALSE(pathExists("Console.txt"));
    EXPECT_FALSE(pathExists(dir.dataHome() + "/Console.txt"));
}

TEST_F(ConsoleTest, LogLinesEndInCrLfAndAreCutAt127) {
    std::string path = dir.dataHome() + "/Console.txt";
    setConsoleLogPath(path.c_str());
    EXPECT_STREQ(consoleLogPath(), path.c_str());
    Console::log("Initialization data...");
    Console::log("%s%d", " - value ", 42);
    std::string longText(300, 'L');
    Console::log("%s", longText.c_str());
    // The line end is added after the cut: 300 letters become 127 plus two bytes, so a long line
    // never loses its CR LF.
    EXPECT_EQ(readFileText(path),
              "Initialization data...\r\n - value 42\r\n" + std::string(127, 'L') + "\r\n");
}

TEST_F(ConsoleTest, LogGlobalAppendsWithoutLineEndsAndCutsAt63) {
    Console::logGlobal("%s", "a");
    Console::logGlobal("%d", 7);
    Console::logGlobal("%s", std::string(100, 'g').c_str());
    // Each call is cut on its own: the first two add one character each and the third keeps 63 of
    // its 100, which makes 65 bytes with nothing between them.
    EXPECT_EQ(readFileText("Log.txt"), "a7" + std::string(63, 'g'));
}

TEST_F(ConsoleTest, PrintKeepsPositionedLinesCutAt255) {
    Console console;
    console.print(10, -20, "%s", std::string(400, 'p').c_str());
    ASSERT_EQ(console.screenLines.count, 1);
    ConsoleVar* line = console.screenLines.first->value;
    EXPECT_EQ(line->x, 10);
    EXPECT_EQ(line->y, -20);
    EXPECT_EQ(std::string(line->text), std::string(255, 'p'));
}

TEST_F(ConsoleTest, FatalWritesTheLineShowsTheBoxAndExitsWithOne) {
    std::string path = dir.dataHome() + "/Console.txt";
    setConsoleLogPath(path.c_str());
    Console::log("before");
    // Works with no console at all: fatal errors can come before it exists.
    ASSERT_EQ(gConsole, nullptr);
    // The one byte E9 in the message appears in the box as the two bytes C3 A9, its UTF-8 form.
    // The log check below expects the byte unchanged, so only the box text is converted.
    EXPECT_EXIT(gConsole->fatal("Bad record %d in [%s]", 7, "caf\xe9"), ::testing::ExitedWithCode(1),
                "\\[SHUTDOWN ERROR\\] Bad record 7 in \\[caf\xc3\xa9\\]");
    EXPECT_EQ(readFileText(path), "before\r\nError: Bad record 7 in [caf\xe9]\r\n");
}

TEST_F(ConsoleTest, FatalCutsTheMessageAt127AndUsesTheInformationIcon) {
    std::string path = dir.dataHome() + "/Console.txt";
    setConsoleLogPath(path.c_str());
    std::string longText(200, 'm');
    // The echoing system is installed inside the child, so the parent keeps its own. It is static
    // so that it still exists while the process exits.
    EXPECT_EXIT(
        {
            static IconEchoSystem system;
            platform::installSystem(&system);
            Console::fatal("%s", longText.c_str());
        },
        ::testing::ExitedWithCode(1),
        "\\[SHUTDOWN ERROR\\|" + std::to_string(static_cast<int>(platform::MessageIcon::Information)) + "\\] m{127}\n");
    // The limit covers the message alone: the prefix and the line end come on top, so 200 letters
    // give a line of 7 + 127 + 2 bytes.
    EXPECT_EQ(readFileText(path), "Error: " + std::string(127, 'm') + "\r\n");
}

TEST_F(ConsoleTest, FatalBeforeThePathIsKnownWritesNoLog) {
    EXPECT_EXIT(Console::fatal("early"), ::testing::ExitedWithCode(1), "\\[SHUTDOWN ERROR\\] early");
    EXPECT_FALSE(pathExists("Console.txt"));
}

TEST_F(ConsoleTest, MissingMainContentIsFatal) {
    // runEngine skips the single-instance rule: sibling test processes share this name.
    EXPECT_EXIT(runEngine(nullptr), ::testing::ExitedWithCode(1),
                "\\[SHUTDOWN ERROR\\] Can't find main game data file!");
}
