// The built demo (build/examples/demo/Content, written by the build from
// examples/demo/demo_content.h) played along examples/demo/tour.events
// through marvenne-headless --record, checked by what a player sees and
// hears: the menu, the level drawn with its keys, the hero walking to a gem,
// the gem's chime, sparks and the counter counting out of five, the crate
// pushed, the jumps, the climb to the plank, every gem taken and the win
// moment with its message and fanfare while the music fades out, then the
// menu showing the best score; the pause key pausing the level, the music
// and the sounds, and the window's focus; the ladder's hint, the beetle that
// sends the hero back blinking; and the best score kept in the save file for
// the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "examples/demo/demo_content.h"
#include "support/headless_runner.h"
#include "support/demo_record.h"
#include "support/recorded_frames.h"
#include "support/temp_dir.h"

namespace {

using namespace demo_record;

#ifdef MARVENNE_DEMO_DIR
std::string builtDemo() { return MARVENNE_DEMO_DIR; }
#else
std::string builtDemo() { return "examples/demo"; }
#endif

// Turns of tour.events: Escape on the menu at the end quits.
constexpr int kClick = 24, kWalkFrom = 50, kGrab = 282, kLetGo = 330, kJump = 340, kClimb = 470, kQuit = 1440;
constexpr int kOnThePlank = 590;  // after the climb
constexpr int kJumps = 7;         // the Spaces of the tour
// A 0.5 s fade of 1/64 s turns.
constexpr int kFadeTurns = 32;

// The built content, copied into the working directory (a TempDir).
void copyBuiltDemo() {
    std::filesystem::copy(builtDemo() + "/Content", "Content", std::filesystem::copy_options::recursive);
}

HeadlessResult play(const std::string& events, int64_t frames, const std::string& recordDir) {
    HeadlessOptionsSpec options = withFrames(frames);
    options.events = events;
    options.recordDir = recordDir;
    return runHeadless(options);
}

std::string tour() { return readFileText(std::string(MARVENNE_SOURCE_DIR) + "/examples/demo/tour.events"); }

// The lines, in this order, among those of the text (others may come between).
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = text.find(line + "\r\n", at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << line << "\" after offset " << at;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// The leftmost gem in the level (the counter's icon is a gem too, at the top).
const RecordedQuad* leftmostGem(const std::vector<RecordedQuad>& quads) {
    const RecordedQuad* best = nullptr;
    for (const RecordedQuad& q : quads)
        if (near(q.w, 40) && near(q.h, 40) && q.cy < 300 && (!best || q.cx < best->cx)) best = &q;
    return best;
}

// Glyphs are the font's 15 x 21 frames; y is the line's centre, view units up.
constexpr float kGlyphHeight = 21;
constexpr float kCounterLine = 350, kBestLine = -220, kWonLine = 60, kHintLine = -280;
constexpr float kHelpLine = -325, kKeysLine = -355;

struct SoundCall {
    int turn = -1;  // -1: the teardown
    std::string call;
    int buffer = 0;
    std::string rest;
};
std::vector<SoundCall> soundCalls(const std::string& recordDir) {
    std::vector<SoundCall> calls;
    for (const std::string& line : recordLines(recordDir, "sound.txt")) {
        std::istringstream in(line);
        std::string turn;
        SoundCall c;
        in >> turn >> c.call >> c.buffer;
        std::getline(in, c.rest);
        c.turn = turn == "end" ? -1 : std::stoi(turn);
        calls.push_back(c);
    }
    return calls;
}

class DemoTour : public ::testing::Test {
protected:
    void SetUp() override { copyBuiltDemo(); }
    TempDir dir;
};

TEST_F(DemoTour, PlaysFromTheMenuThroughEveryGemToTheWinAndBackToTheMenu) {
    HeadlessResult r = play(tour(), 3000, "rec");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::vector<RecordedQuad>> frames = recordedQuads("rec");
    // Escape on the menu ended it, long before the runner would have.
    ASSERT_EQ(frames.size(), static_cast<size_t>(kQuit + 1));

    EXPECT_TRUE(inOrder(scriptLog(), {
                                         "Menu: onCreate, showing the best score 0",
                                         "Demo: opening the level",
                                         "Hero: onCreate, under the player's control",
                                         "Hero: a gem, gems now 1",
                                         "Hero: a gem, gems now 2",
                                         "Crate: grabbed",
                                         "Crate: moving",
                                         "Crate: let go",
                                         "Hero: a jump",
                                         "Ladder: the hero climbs",
                                         "Ladder: the hero steps off",
                                         "Hero: a gem, gems now 3",
                                         "Hero: a gem, gems now 4",
                                         "Hero: a gem, gems now 5",
                                         "Demo: all the gems, the level is won",
                                         "Demo: back to the menu",
                                         "Level: onEnd",
                                         "Menu: onCreate, showing the best score 5",
                                         "Demo: Escape on the menu",
                                         "Demo: onClose",
                                     }));
    // Each Space of the tour is one jump (the level was opened by a click),
    // one climb, and the beetle never touched him.
    const std::string log = scriptLog();
    EXPECT_EQ(count(log, "Hero: a jump\r\n"), static_cast<size_t>(kJumps));
    EXPECT_EQ(count(log, "Ladder: the hero climbs\r\n"), 1u);
    EXPECT_EQ(log.find("caught"), std::string::npos);

    // The level: the sky, the tiles of the ground, the hero; he walks toward
    // the first gem (192 units to his right at the start) and takes it.
    const std::vector<RecordedQuad>& start = frames[kWalkFrom - 1];
    EXPECT_TRUE(sized(start, 512, 768)) << "the sky";
    EXPECT_GE(
        std::count_if(start.begin(), start.end(), [](const RecordedQuad& q) { return near(q.w, 64) && near(q.h, 64); }),
        16);
    ASSERT_TRUE(hero(start) && leftmostGem(start));
    EXPECT_NEAR(leftmostGem(start)->cx - hero(start)->cx, 192.0f, 0.01f);
    const std::vector<RecordedQuad>& walking = frames[kWalkFrom + 20];
    ASSERT_TRUE(hero(walking) && leftmostGem(walking));
    EXPECT_LT(leftmostGem(walking)->cx - hero(walking)->cx, 150.0f);
    EXPECT_NEAR(hero(walking)->cy, hero(start)->cy, 0.01f) << "on the ground";
    // The keys at the bottom.
    EXPECT_EQ(textAlong(start, kHelpLine, kGlyphHeight), "ARROWS WALK   SPACE JUMP   UP DOWN CLIMB");
    EXPECT_EQ(textAlong(start, kKeysLine, kGlyphHeight), "CTRL GRAB / LET GO   SHIFT PAUSE   ESC MENU");

    // The win moment: its message shows from the fifth gem on until the menu
    // is back, two and a half seconds later.
    int won = 0, menu = 0;
    for (int turn = kWalkFrom; turn < kQuit && !menu; ++turn) {
        const bool shown = textAlong(opaque(frames[turn]), kWonLine, kGlyphHeight) == "ALL FIVE GEMS!  WELL DONE!";
        if (shown && !won) won = turn;
        if (won && !shown) menu = turn;
    }
    ASSERT_GT(won, kClimb);
    EXPECT_NEAR(menu - won, 160, 2);
    EXPECT_EQ(textAlong(frames[menu], kBestLine, kGlyphHeight), "BEST 5");

    // The counter shows the gems taken out of five, counting up to each one.
    std::vector<std::string> shown;
    for (int turn = kWalkFrom; turn < menu; ++turn) {
        std::string text = textAlong(frames[turn], kCounterLine, kGlyphHeight);
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0 / 5", "1 / 5", "2 / 5", "3 / 5", "4 / 5", "5 / 5"}));

    // The sparks of every gem are drawn opaque and stay above the ground
    // (256 units below the view's centre) and the plank (the third gem's).
    int sparks = 0;
    for (int turn = kWalkFrom; turn < menu; ++turn)
        for (const RecordedQuad& q : frames[turn]) {
            if (!near(q.w, demo::kSparkSize) || !near(q.h, demo::kSparkSize)) continue;
            ++sparks;
            EXPECT_FALSE(q.additive) << turn;
            EXPECT_GE(q.cy - demo::kSparkSize / 2.0f, -static_cast<float>(demo::kGround)) << turn;
            if (turn > kOnThePlank && turn < kOnThePlank + 90) {
                EXPECT_GE(q.cy - demo::kSparkSize / 2.0f, 0.0f) << turn;
            }
        }
    EXPECT_GT(sparks, 0);

    // The crate, 256 units left of the ladder, is pushed to the right with
    // the hero flush against it.
    const RecordedQuad* crateBefore = sized(frames[kGrab - 1], 60, 60);
    const RecordedQuad* ladderBefore = sized(frames[kGrab - 1], 32, 280);
    ASSERT_TRUE(crateBefore && ladderBefore && hero(frames[kGrab - 1]));
    EXPECT_NEAR(ladderBefore->cx - crateBefore->cx, 256.0f, 0.01f);
    EXPECT_NEAR(crateBefore->cx - hero(frames[kGrab - 1])->cx, 44.0f, 0.01f);
    const RecordedQuad* crateAfter = sized(frames[kLetGo], 60, 60);
    const RecordedQuad* ladderAfter = sized(frames[kLetGo], 32, 280);
    ASSERT_TRUE(crateAfter && ladderAfter);
    EXPECT_LT(ladderAfter->cx - crateAfter->cx, 256.0f - 30.0f);
    EXPECT_NEAR(crateAfter->cy, crateBefore->cy, 0.01f);

    // The jump lifts him more than a hundred units.
    ASSERT_TRUE(hero(frames[kJump]));
    float highest = hero(frames[kJump])->cy;
    for (int turn = kJump; turn < kJump + 40; ++turn)
        if (const RecordedQuad* h = hero(frames[turn])) highest = std::max(highest, h->cy);
    EXPECT_GT(highest - hero(frames[kJump])->cy, 100.0f);

    // On the plank after the climb: his feet at its surface, 256 units above
    // the ground he stood on.
    ASSERT_TRUE(hero(frames[kClimb - 20]) && hero(frames[kOnThePlank]));
    EXPECT_NEAR(hero(frames[kClimb - 20])->cy, -(256.0f - demo::kHeroHalfHeight), 0.01f);
    EXPECT_NEAR(hero(frames[kOnThePlank])->cy, demo::kHeroHalfHeight, 0.01f);

    // Back on the menu at first: the best score.
    EXPECT_EQ(textAlong(frames[kClick - 4], kBestLine, kGlyphHeight), "BEST 0");

    // Heard: the music loops from the level's opening; a chime for each gem
    // and a sound for each jump play once each, and the fanfare at the win,
    // when the music fades out over half a second, then goes.
    std::vector<SoundCall> calls = soundCalls("rec");
    int music = 0;
    std::vector<int> onceAt;
    for (const SoundCall& c : calls) {
        if (c.call == "play" && c.rest == " loop" && !music) music = c.buffer;
        if (c.call == "play" && c.rest.empty()) onceAt.push_back(c.turn);
    }
    ASSERT_NE(music, 0);
    ASSERT_EQ(onceAt.size(), static_cast<size_t>(5 + kJumps + 1)) << "five chimes, the jumps and the fanfare";
    EXPECT_LT(onceAt[0], kWalkFrom + 60);
    EXPECT_NE(std::find(onceAt.begin(), onceAt.end(), kJump), onceAt.end());
    // The fifth chime and the fanfare as the message shows.
    EXPECT_EQ(onceAt[onceAt.size() - 2], won);
    EXPECT_EQ(onceAt.back(), won);
    int lastVolume = 0, released = 0;
    bool falling = true;
    for (const SoundCall& c : calls) {
        if (c.buffer != music || c.turn < won) continue;
        if (c.call == "volume") {
            int v = std::stoi(c.rest);
            falling = falling && (lastVolume == 0 || v < lastVolume);
            lastVolume = v;
        }
        if (c.call == "release" && !released) released = c.turn;
    }
    EXPECT_TRUE(falling);
    EXPECT_EQ(released, won + kFadeTurns - 1) << "the fade's first step is in the frame of the win";

    // The new best score went into the save file at once.
    EXPECT_GT(readFileText(dir.dataHome() + "/MarvenneDemo/Demo.sav").size(), 0u);
}

// Shift pauses the level (the hero stands although Right is held), the music
// and every sound: the first gem's chime stops. A window that loses the focus stops
// the music as well and, back in focus, plays only the music on: the chime
// waits for Shift. (An inactive window updates nothing, so input frames fall
// behind the turns by the 40 turns without focus.)
TEST_F(DemoTour, ThePauseKeyAndTheWindowsFocusPauseTheLevelAndItsSounds) {
    const std::string events =
        "20 mouse 512 504\n22 button 0 down\n24 button 0 up\n50 key 205 down\n"
        "104 key 42 down\n106 key 42 up\n130 focus lost\n170 focus gained\n"
        "200 key 42 down\n202 key 42 up\n280 quit\n";
    constexpr int kPause = 104, kFocusLost = 130, kFocusBack = 170, kGoOn = 240;
    ASSERT_EQ(play(events, 2000, "rec").exitCode, 0);
    EXPECT_TRUE(inOrder(scriptLog(), {"Hero: a gem, gems now 1", "Demo: paused", "Demo: going on"}));

    std::vector<std::vector<RecordedQuad>> frames = recordedQuads("rec");
    ASSERT_GT(frames.size(), static_cast<size_t>(kGoOn + 1));
    ASSERT_TRUE(hero(frames[kPause]) && hero(frames[kGoOn + 1]));
    for (int turn = kPause; turn < kGoOn; ++turn) {
        if (frames[turn].empty()) continue;  // not drawn without the focus
        ASSERT_TRUE(hero(frames[turn])) << turn;
        EXPECT_NEAR(hero(frames[turn])->cx, hero(frames[kPause])->cx, 0.01f) << turn;
    }
    EXPECT_GT(hero(frames[kGoOn + 1])->cx, hero(frames[kPause])->cx + 1.0f);
    for (int turn = kFocusLost; turn < kFocusBack; ++turn) EXPECT_TRUE(frames[turn].empty()) << turn;

    // The music falls silent by its volume while paused. The beetle's hum,
    // stopped from the start as too far away, stays stopped through it all.
    int music = 0, hum = 0, chime = 0;
    std::vector<std::string> heard;
    for (const SoundCall& c : soundCalls("rec")) {
        if (c.call == "play" && c.rest == " loop" && music && !hum) hum = c.buffer;
        if (c.call == "play" && c.rest == " loop" && !music) music = c.buffer;
        if (c.call == "play" && c.rest.empty() && !chime) chime = c.buffer;
        if (c.turn < kPause || !(c.buffer == music || c.buffer == hum || c.buffer == chime)) continue;
        const std::string name = c.buffer == music ? " music " : c.buffer == hum ? " hum " : " chime ";
        if (c.call == "play" || c.call == "stop") heard.push_back(std::to_string(c.turn) + name + c.call);
        if (c.call == "volume" && c.buffer == music) heard.push_back(std::to_string(c.turn) + name + "volume" + c.rest);
    }
    ASSERT_NE(hum, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         std::to_string(kPause) + " music volume -10000", std::to_string(kPause) + " hum stop",
                         std::to_string(kPause) + " chime stop",
                         std::to_string(kFocusLost) + " music stop", std::to_string(kFocusBack) + " music play",
                         std::to_string(kGoOn) + " music volume -2000", std::to_string(kGoOn) + " chime play"}));
}

// Further on: over the crate, a jump that catches the ladder (a hint shows
// how to step off), Up to the plank (its one-way cells carry him), along it
// to the third gem, down and on over the low wall, where the beetle catches
// him: a cry, and he stands blinking at the start again, the camera with him.
TEST_F(DemoTour, TheHeroClimbsToThePlankAndTheBeetleSendsHimBackToTheStart) {
    const std::string events =
        "20 mouse 512 504\n22 button 0 down\n24 button 0 up\n34 key 205 down\n249 key 57 down\n254 key 57 up\n"
        "332 key 205 up\n354 key 57 down\n357 key 57 up\n364 key 200 down\n464 key 200 up\n474 key 205 down\n"
        "584 key 57 down\n587 key 57 up\n800 quit\n";
    constexpr int kClimbing = 364, kOnThePlank = 490;
    ASSERT_EQ(play(events, 2000, "rec").exitCode, 0);
    EXPECT_TRUE(inOrder(scriptLog(), {"Ladder: the hero climbs", "Ladder: the hero steps off",
                                      "Hero: a gem, gems now 3", "Hero: caught by the beetle, back to the start"}));

    std::vector<std::vector<RecordedQuad>> frames = recordedQuads("rec");
    ASSERT_EQ(frames.size(), 800u);
    // The ground is 256 units below the plank's top; he stands on each.
    ASSERT_TRUE(hero(frames[kClimbing - 20]) && hero(frames[kOnThePlank]));
    EXPECT_NEAR(hero(frames[kClimbing - 20])->cy, -(256.0f - demo::kHeroHalfHeight), 0.01f);
    EXPECT_NEAR(hero(frames[kOnThePlank])->cy, demo::kHeroHalfHeight, 0.01f);

    int caught = 0;
    for (const SoundCall& c : soundCalls("rec"))
        if (c.call == "play" && c.rest.empty()) caught = c.turn;  // the last sound played once is the cry
    ASSERT_GT(caught, kOnThePlank);
    ASSERT_TRUE(hero(frames[caught]));
    // At the start, with the view at the level's left end (x -1536 to -512).
    EXPECT_NEAR(hero(frames[caught])->cx, demo::kHeroStartX + 1024.0f, 0.01f);
    EXPECT_NEAR(hero(frames[caught])->cy, -static_cast<float>(demo::kHeroStartY - demo::kHeroHalfHeight), 0.01f);

    // He blinks for a moment there, then is fully drawn again.
    const int blinkTurns = demo::kBlinkMs * 64 / 1000;
    ASSERT_LT(caught + blinkTurns + 2, static_cast<int>(frames.size()));
    uint32_t faintest = 0xFF;
    for (int turn = caught; turn < caught + blinkTurns; ++turn) {
        ASSERT_TRUE(hero(frames[turn])) << turn;
        faintest = std::min(faintest, hero(frames[turn])->argb >> 24);
    }
    EXPECT_LT(faintest, 0x40u);
    ASSERT_TRUE(hero(frames[caught + blinkTurns + 2]));
    EXPECT_EQ(hero(frames[caught + blinkTurns + 2])->argb >> 24, 0xFFu);
    EXPECT_EQ(hero(frames[caught - 2])->argb >> 24, 0xFFu);

    // On the ladder, and only there, the hint says how to step off.
    auto hint = [&](int turn) { return textAlong(opaque(frames[turn]), kHintLine, kGlyphHeight); };
    EXPECT_EQ(hint(kClimbing + 20), "PRESS LEFT OR RIGHT TO STEP OFF");
    EXPECT_EQ(hint(kClimbing - 20), "");
    EXPECT_EQ(hint(kOnThePlank), "");
}

TEST_F(DemoTour, TheBestScoreStaysInTheSaveFileForTheNextRun) {
    // A first game: the menu shows 0. Nothing was saved, and still nothing is.
    HeadlessResult r = play("", 30, "first");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(textAlong(recordedQuads("first").back(), kBestLine, kGlyphHeight), "BEST 0");
    EXPECT_FALSE(pathExists(dir.dataHome() + "/MarvenneDemo/Demo.sav"));

    ASSERT_EQ(play(tour(), 3000, "tour").exitCode, 0);
    r = play("", 30, "next");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(textAlong(recordedQuads("next").back(), kBestLine, kGlyphHeight), "BEST 5");
    EXPECT_TRUE(inOrder(scriptLog(), {"Demo: the best score from the save file: 5"}));
}

}  // namespace
