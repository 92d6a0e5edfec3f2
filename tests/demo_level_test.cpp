// The demo's level as a player meets it, from chosen places: the demo's own
// content (examples/demo/demo_content.h) with the level opened as soon as the
// menu is ready and the hero standing where a case wants him, played through
// marvenne-headless with a timeline and a record. The climb to the plank at
// several frame times, the crate pushed and pulled against the hill, the view
// coming to rest after a tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "examples/demo/demo_content.h"
#include "support/headless_runner.h"
#include "support/demo_record.h"
#include "support/recorded_frames.h"
#include "support/temp_dir.h"

namespace {

using namespace demo_record;

// Input frames: the hero is under the player's keys well before this one.
constexpr int kStart = 60;
// Key codes.
constexpr int kLeftKey = 203, kRightKey = 205, kUpKey = 200, kSpaceKey = 57, kCtrlKey = 29;

void writeDemo(int32_t heroX) {
    std::vector<GroupSpec> scripts = demo::gameScripts();
    for (GroupSpec& g : scripts)
        if (g.name == "onMenuReady")
            for (const CommandSpec& c : demo::openLevel()) g.commands.push_back(c);
    writeGame(scripts, demo::content(MARVENNE_DEMO_SOUNDS, heroX));
}

std::string key(int frame, int code, bool down) {
    return std::to_string(frame) + " key " + std::to_string(code) + (down ? " down\n" : " up\n");
}

// Frames of frameMs in the given seconds.
int framesOf(double seconds, double frameMs) { return static_cast<int>(std::lround(seconds * 1000.0 / frameMs)); }

std::vector<std::vector<RecordedQuad>> play(const std::string& events, int frames, const std::string& frameMs = "") {
    HeadlessOptionsSpec options = withFrames(frames);
    options.frameMs = frameMs;
    options.events = events;
    options.recordDir = "rec";
    HeadlessResult r = runHeadless(options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return recordedQuads("rec");
}

// The tile of the hill's falling slope; its right edge is the hill's foot.
const RecordedQuad* slopeDown(const std::vector<RecordedQuad>& quads) {
    for (const RecordedQuad& q : quads)
        if (near(q.w, demo::kCell) && near(q.h, demo::kCell) && q.frame == demo::kSlopeDownTile) return &q;
    return nullptr;
}

// Jumping onto the ladder from its foot and holding Up for three seconds: he
// climbs once, steps off once at the top and stands on the plank, whatever
// the frame time.
TEST(DemoLevel, HoldingUpClimbsTheLadderOnceAndLeavesTheHeroOnThePlank) {
    for (const char* frameMs : {"15.625", "16", "16.667", "17", "20"}) {
        SCOPED_TRACE(frameMs);
        TempDir dir;
        writeDemo(demo::columnCentre(21));
        const double ms = std::stod(frameMs);
        const int release = kStart + framesOf(3.0, ms), end = release + framesOf(0.5, ms);
        std::vector<std::vector<RecordedQuad>> frames =
            play(key(kStart, kSpaceKey, true) + key(kStart, kUpKey, true) + key(kStart + 3, kSpaceKey, false) +
                     key(release, kUpKey, false),
                 end, frameMs);
        const std::string log = scriptLog();
        EXPECT_EQ(count(log, "Ladder: the hero climbs\r\n"), 1u);
        EXPECT_EQ(count(log, "Ladder: the hero steps off\r\n"), 1u);
        ASSERT_EQ(frames.size(), static_cast<size_t>(end + 1));
        // Standing on the plank: his feet at y 0, the ladder's picture centred
        // between its top and the ground.
        for (int turn : {release, end}) {
            ASSERT_TRUE(hero(frames[turn]) && ladder(frames[turn])) << turn;
            EXPECT_NEAR(hero(frames[turn])->cy - ladder(frames[turn])->cy,
                        (demo::kLadderPictureTop + demo::kLadderBottom) / 2.0f + demo::kHeroHalfHeight, 0.01f)
                << turn;
            EXPECT_EQ(hero(frames[turn])->frame, demo::kStand) << turn;
        }
    }
}

// The crate pushed left into the hill stops with its left side at the hill's
// foot, on the ground; pulled left, the hero backing into the hill stops at
// its foot just the same.
TEST(DemoLevel, TheCrateStopsAtTheFootOfTheHill) {
    struct Case {
        const char* name;
        int32_t heroX;
        int walkKey;  // toward the crate first
    };
    for (const Case& c : {Case{"pushed", demo::kCrateX + 80, kLeftKey}, Case{"pulled", demo::kCrateX - 80, kRightKey}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeDemo(c.heroX);
        const int grab = kStart + 40, end = grab + 300;
        std::string events = key(kStart, c.walkKey, true) + key(grab, kCtrlKey, true) + key(grab + 2, kCtrlKey, false);
        if (c.walkKey != kLeftKey) events += key(grab + 4, c.walkKey, false) + key(grab + 4, kLeftKey, true);
        std::vector<std::vector<RecordedQuad>> frames = play(events, end);
        ASSERT_EQ(frames.size(), static_cast<size_t>(end + 1));
        EXPECT_NE(scriptLog().find("Crate: grabbed"), std::string::npos);
        const RecordedQuad *before = crate(frames[kStart - 1]), *after = crate(frames[end]), *foot = slopeDown(frames[end]);
        ASSERT_TRUE(before && after && foot);
        // How far the left side of the pair, crate or hero, lies right of the hill's foot.
        auto clearOfTheHill = [&](int turn) {
            const RecordedQuad *box = crate(frames[turn]), *who = hero(frames[turn]), *slope = slopeDown(frames[turn]);
            EXPECT_TRUE(box && who && slope) << turn;
            if (!box || !who || !slope) return 0.0f;
            return std::min(box->cx - demo::kCrateHalf, who->cx - demo::kHeroHalfWidth) - (slope->cx + demo::kCell / 2.0f);
        };
        EXPECT_NEAR(clearOfTheHill(end), 0.0f, 1.0f) << "at the hill's foot";
        EXPECT_NEAR(after->cy, before->cy, 0.01f) << "the crate stays on the ground";
        for (int turn = grab; turn <= end; ++turn) EXPECT_GE(clearOfTheHill(turn), -1.0f) << turn;
    }
}

// After a tap of a tenth of a second the hero stops, and the view stops with
// him within half a second.
TEST(DemoLevel, TheViewSettlesSoonAfterTheHeroStops) {
    TempDir dir;
    writeDemo(64);
    const int end = kStart + 300;
    std::vector<std::vector<RecordedQuad>> frames =
        play(key(kStart, kRightKey, true) + key(kStart + 6, kRightKey, false), end);
    ASSERT_EQ(frames.size(), static_cast<size_t>(end + 1));
    // The ladder stands still in the level: the view's x is read from it.
    auto viewX = [&](int turn) { return -160.0f - ladder(frames[turn])->cx; };
    auto heroX = [&](int turn) { return hero(frames[turn])->cx + viewX(turn); };
    int stopped = 0;
    for (int turn = kStart; turn < end; ++turn) {
        ASSERT_TRUE(hero(frames[turn]) && ladder(frames[turn])) << turn;
        if (std::fabs(heroX(turn + 1) - heroX(turn)) > 0.01f) stopped = turn + 1;
    }
    ASSERT_GT(stopped, kStart);
    EXPECT_GT(heroX(stopped) - heroX(kStart), 5.0f) << "the tap moved him";
    EXPECT_NEAR(viewX(stopped + 32), viewX(end), 1.0f);
}

}  // namespace
