// marvenne-headless end to end: its options, the timeline, the records, a
// turn too short to update, F9 screenshots and the fatal path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"

using namespace cmd;

namespace {

// Each handler logs one letter, so scriptLog() spells which handlers ran and in what order: i for
// onInit, c for onCreate, x for onClose. The repeating timer set in onInit gives one t for each
// turn that updates, which lets the tests count updates by counting t's.
std::vector<GroupSpec> transcriptGame() {
    return {{"onInit", 0, {logText("i"), timer(1, true, "0", "onTick")}},
            {"onCreate", 0, {logText("c")}},
            {"onTick", 0, {logText("t")}},
            {"onClose", 0, {logText("x")}}};
}

// compare() clips its range to the line's length, so a line shorter than the prefix, even an empty
// one, counts as no match instead of throwing.
int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

}  // namespace

// A repeated option is refused even when both values agree, as "--record a --record a" shows.
// Usage errors end with status 2, while --help prints the same usage text and ends with 0.
TEST(HeadlessRunner, OptionErrorsAndHelp) {
    TempDir dir;
    const std::string usage = "usage: marvenne-headless";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--frames"}, 2, usage},
        {{"--frames", "-1"}, 2, usage},
        {{"--frames", "3x"}, 2, usage},
        {{"--frame-ms", "abc"}, 2, usage},
        {{"--frame-ms", "-1"}, 2, usage},
        {{"--colour"}, 2, "unknown option: --colour"},
        {{"--events", "/nonexistent/file"}, 2, "cannot read the events file"},
        {{"--frames", "10", "--frames", "20"}, 2, "--frames is given twice"},
        {{"--frame-ms", "1", "--record", "r", "--frame-ms", "1"}, 2, "--frame-ms is given twice"},
        {{"--events", "a", "--events", "b"}, 2, "--events is given twice"},
        {{"--record", "a", "--record", "a"}, 2, "--record is given twice"},
        {{"--help"}, 0, usage},
    };
    for (const Case& c : cases) {
        HeadlessOptionsSpec o;
        o.extraArgs = c.args;
        HeadlessResult r = runHeadless(o);
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
        // Failures are looked for on the error stream and help on standard output, so a message
        // sent to the wrong stream fails the case.
        EXPECT_NE((c.code ? r.err : r.out).find(c.says), std::string::npos) << c.args[0] << ": " << r.err;
    }
    EXPECT_EQ(filesIn("."), std::vector<std::string>{});  // nothing ran
}

// The timeline is checked as a whole before the game starts: a bad line for frame 10 is reported
// although the run asks for only 5 frames.
TEST(HeadlessRunner, MalformedTimelineLinesAreReported) {
    TempDir dir;
    writeGame(transcriptGame());
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"3 quit now", "expected: FRAME quit"},
        {"3 altf4 twice", "expected: FRAME altf4"},
        {"x quit", "the turn is not a whole number from 0"},
        {"-2 focus lost", "the turn is not a whole number from 0"},
        {"2 focus maybe", "expected: FRAME focus lost|gained"},
        {"2 focus", "expected: FRAME focus lost|gained"},
        {"x key 1 down", "the frame is not a whole number from 0"},
        {"4 key 999 down", "key code out of range 0..255"},
        {"4 key -1 down", "key code out of range 0..255"},
        {"4 key 30 sideways", "expected: FRAME key CODE down|up"},
        {"4 key 30 down now", "words after the event"},
        {"4 mouse 3", "expected: FRAME mouse X Y"},
        {"4 mouse 3 99999999999", "mouse position out of range -2147483648..2147483647"},
        {"4 button 4 down", "mouse button out of range 0..3"},
        {"4 button 1", "expected: FRAME button N down|up"},
        {"10 joy axis 5 5", "joy axis out of range -2..2"},
        {"10 joy axis 0 -3", "joy axis out of range -2..2"},
        {"10 joy axis 1", "expected: FRAME joy axis X Y"},
        {"6 joy button 32 down", "joy button out of range 0..31"},
        {"6 joy button 3 down 4", "words after the event"},
        {"6 joy hat 1 2", "expected: FRAME joy button|axis ..."},
        {"5 wobble", "unknown event (key, mouse, button, text, joy, quit, altf4, focus)"},
        {"5", "unknown event (key, mouse, button, text, joy, quit, altf4, focus)"},
    };
    for (const Case& c : cases) {
        HeadlessOptionsSpec o = withFrames(5);
        // The bad line is the third in the file, after a comment and a blank line, so the expected
        // "events.txt:3:" also proves that skipped lines are counted. The valid line after it must
        // not rescue the run.
        o.events = std::string("# a comment\n\n") + c.line + "\n1 key 30 down\n";
        HeadlessResult r = runHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << c.line;
        // The report ends with the offending line as written, followed by a newline.
        EXPECT_NE(r.err.find("events.txt:3: " + std::string(c.says) + ": " + c.line + "\n"), std::string::npos)
            << c.line << ": " << r.err;
    }
    EXPECT_EQ(scriptLog(), "");  // none of them started the game
    EXPECT_FALSE(pathExists(dir.dataHome() + "/MarvenneTest"));
}

// With no turns at all, onInit and onClose still run, but onCreate waits for a first turn and so
// leaves no c.
TEST(HeadlessRunner, FramesZeroStartsAndShutsDown) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessResult r = runHeadless(withFrames(0));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "ix");
}

TEST(HeadlessRunner, AQuitRequestOnTheTimelineEndsTheGame) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessOptionsSpec o = withFrames(50);
    o.events = "# the close button in turn 4\n4 quit\n";
    HeadlessResult r = runHeadless(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Turns 1 to 3 update and the quit in turn 4 comes before that turn's update: i, then c and
    // three t's, then x. Running all 50 frames would leave many more t's.
    EXPECT_EQ(scriptLog(), "ictttx");
}

// Quit and focus lines count turns, while key lines count input frames, which stand still in turns
// without focus. With turns 6 and 7 inactive, input frame 6 is turn 8, so frame 9 is turn 11.
TEST(HeadlessRunner, TimelineLinesApplyByFrameInFileOrderWithinAFrame) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessOptionsSpec o = withFrames(50);
    // The lines are out of frame order on purpose. Inside one frame their order matters: down then
    // up in frame 5 leaves F9 released, so the press in frame 9 is a new one, and gained then lost
    // in turn 6 leaves the game inactive. Either pair swapped would change the screenshots or the
    // number of updates.
    o.events =
        "12 quit\n"
        "9 key 67 down\n"  // input frame 9 is turn 11: a second screenshot
        "8 focus gained\n"
        "5 key 67 down\n"  // F9 held since frame 2, then let go within frame 5
        "5 key 67 up\n"
        "6 focus gained\n"  // regained and lost in turn 6: inactive in turns 6 and 7
        "6 focus lost\n"
        "2 key 67 down\n";
    HeadlessResult r = runHeadless(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "ic" + std::string(9, 't') + "x");  // updates in turns 1-5 and 8-11
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"Log.txt", "Screen_001.bmp", "Screen_002.bmp"}));
}

TEST(HeadlessRunner, HalfMillisecondTurnsDrawButDoNotUpdate) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessOptionsSpec o = withFrames(6);
    o.frameMs = "0.5";
    o.recordDir = dir.path() + "/record";
    HeadlessResult r = runHeadless(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "ictt" "x");  // updates in turns 3 and 6
    std::vector<std::string> frames = recordLines(o.recordDir, "frames.txt");
    // One "frame " line for each of the six turns, though only two of them updated: drawing does
    // not depend on an update.
    EXPECT_EQ(countPrefix(frames, "frame "), 6);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "frame 1");
    EXPECT_EQ(frames[1], "clear ff000000");
}

TEST(HeadlessRunner, RecordsSoundCallsAndMessageBoxes) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessOptionsSpec o = withFrames(2);
    o.recordDir = "rec";
    HeadlessResult r = runHeadless(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> sound = recordLines("rec", "sound.txt");
    // Three lines at least, so that the first, second and last entries checked below are different
    // ones.
    ASSERT_GE(sound.size(), 3u);
    EXPECT_EQ(sound.front(), "0 open");
    EXPECT_EQ(sound[1], "0 cooperative level");
    EXPECT_EQ(sound.back(), "end close");
    EXPECT_EQ(recordText("rec", "messages.txt"), "");
    EXPECT_TRUE(pathExists("rec/mix.wav"));
}

// No game is written before the run, so start-up itself fails. Status 1 sets this apart from the
// status 2 of bad options and timelines.
TEST(HeadlessRunner, AFatalErrorEndsWithStatusOneAndItsBoxRecorded) {
    TempDir dir;
    HeadlessOptionsSpec o = withFrames(2);
    o.recordDir = "rec";
    HeadlessResult r = runHeadless(o);  // no content at all
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("[SHUTDOWN ERROR] Can't find main game data file!"), std::string::npos) << r.err;
    // The whole text is compared, so a second message box would fail the test.
    EXPECT_EQ(recordText("rec", "messages.txt"), "[SHUTDOWN ERROR] Can't find main game data file!\n");
}

TEST(HeadlessRunner, F9SavesOneScreenshotWhileHeld) {
    TempDir dir;
    writeGame(transcriptGame());
    HeadlessOptionsSpec o = withFrames(10);
    // F9 is held from frame 2 to 5 and again from 7 to 8: two presses, hence two files, however
    // many frames each one lasts. 0x43 is 67, so key codes may also be written in hexadecimal.
    o.events = "2 key 67 down\n5 key 67 up\n7 key 0x43 down\n8 key 67 up\n";
    HeadlessResult r = runHeadless(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"Log.txt", "Screen_001.bmp", "Screen_002.bmp"}));
    std::string bmp = readFileText("Screen_001.bmp");
    ASSERT_GE(bmp.size(), 2u);
    // A BMP file begins with the two letters BM.
    EXPECT_EQ(bmp.substr(0, 2), "BM");
}

// The level is set up from inside the game's onInit, so level.init follows game.init and comes
// before either onCreate. At both creation and shutdown the game's handler runs ahead of the
// level's.
TEST(HeadlessRunner, ShutdownFiresOnCloseThenTheLevelsOnEnd) {
    TempDir dir;
    ContentWriter w;
    LevelSpec level;
    level.handlers = {{"onInit", 0, {logText("level.init;")}},
                      {"onCreate", 0, {logText("level.create;")}},
                      {"onEnd", 0, {logText("level.end;")}}};
    w.levels = {{"Main.mv", levelBody(level)}};
    completeForLevels(w);
    writeGame({{"onInit", 0, {logText("game.init;"), make(47, {num(0), text("Main.mv"), text("main")}),
                              make(27, {text("main"), num(0), text("true")})}},
               {"onCreate", 0, {logText("game.create;")}},
               {"onClose", 0, {logText("game.close;")}}},
              w);
    HeadlessResult r = runHeadless(withFrames(3));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "game.init;level.init;game.create;level.create;game.close;level.end;");
}
