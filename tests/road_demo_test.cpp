// The road game (support/road_game.h) played through
// marvenne-headless: the pointer moves over the menu's button and clicks it;
// the click fires "onClick", which opens the level at once (the level's and
// its objects' "onInit" inside the handler); their "onCreate" run once the
// handler is done, the level's pictures load and the level is drawn in place
// of the menu. Closing the window or pressing Escape ends the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/headless_runner.h"
#include "support/recorded_frames.h"
#include "support/road_game.h"
#include "support/temp_dir.h"

namespace {

// The window is 1024 x 768 pixels showing the 1024 x 768 view, so a client
// pixel is the pointer position plus (512, 384).
std::string pointerOverButton(int frame) {
    return std::to_string(frame) + " mouse " + std::to_string(512 + roadgame::kButtonX) + " " +
           std::to_string(384 + roadgame::kButtonY) + "\n";
}
// Over the button at 10, pressed at 12, released (the click) at 14.
const int kClickFrame = 14;
std::string clickTimeline() { return pointerOverButton(10) + "12 button 0 down\n14 button 0 up\n"; }

HeadlessResult playDemo(int64_t frames, const std::string& events, const std::string& recordDir = "") {
    std::remove("Log.txt");
    HeadlessOptionsSpec options = withFrames(frames);
    options.events = events;
    options.recordDir = recordDir;
    return runHeadless(options);
}

const char* const kStart =
    "Demo: onInit, before the window exists\r\n"
    "Menu: onInit\r\n"
    "Demo: the first frame\r\n"
    "Demo: the menu's pictures are in\r\n"
    "Menu: onCreate, the left button presses\r\n";
const char* const kClick =
    "Button: onOver\r\n"
    "Button: onDown\r\n"
    "Button: onClick, opening the level\r\n"
    "Level: onInit\r\n"
    "Backdrop: onInit\r\n"
    "Star: onInit\r\n"
    "Crate: onInit\r\n"
    "Gem: onInit\r\n"
    "Button: the level is open\r\n";
const char* const kFirstUpdate =
    "Level: onCreate\r\n"
    "Backdrop: onCreate\r\n"
    "Star: onCreate\r\n"
    "Crate: onCreate\r\n"
    "Gem: onCreate\r\n";
const char* const kLoaded = "Level: its pictures are in\r\n";
const char* const kEnd = "Demo: onClose\r\nLevel: onEnd\r\n";

// The new process joins the game's update list behind the menu's, and the
// walk over that list reaches it in the same pass: the level's first update,
// with the queued "onCreate" groups, comes right after the click's handler,
// within the click's frame.
TEST(RoadDemo, TheClickOpensTheLevelAndItsObjectsAreCreatedAfterTheHandler) {
    TempDir dir;
    roadgame::write();
    struct Case {
        int64_t frames;
        std::string log;
    };
    const Case cases[] = {
        // Pressed but not released: no click yet, and no level to end.
        {kClickFrame - 1, std::string(kStart) + "Button: onOver\r\nButton: onDown\r\nDemo: onClose\r\n"},
        // The click's frame: the level is built inside the handler and
        // updated for the first time after it.
        {kClickFrame, std::string(kStart) + kClick + kFirstUpdate + kEnd},
        {40, std::string(kStart) + kClick + kFirstUpdate + kLoaded + kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        HeadlessResult r = playDemo(c.frames, clickTimeline());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(scriptLog(), c.log);
    }
}

using Quad = RecordedQuad;

::testing::AssertionResult drawnAt(const std::vector<Quad>& quads, size_t i, float cx, float cy, float w, float h) {
    if (i >= quads.size()) return ::testing::AssertionFailure() << "no quad " << i << " of " << quads.size();
    const Quad& q = quads[i];
    if (q.cx != cx || q.cy != cy || q.w != w || q.h != h)
        return ::testing::AssertionFailure() << "quad " << i << " at (" << q.cx << ", " << q.cy << ") size " << q.w
                                             << " x " << q.h;
    return ::testing::AssertionSuccess();
}

TEST(RoadDemo, TheMenuIsDrawnUntilTheClickThenTheLevelsObjects) {
    TempDir dir;
    roadgame::write();
    HeadlessResult r = playDemo(40, clickTimeline(), "rec");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::vector<Quad>> frames = recordedQuads("rec");
    ASSERT_GE(frames.size(), 41u);

    // Before the click: the title, the button and the pointer with its tip
    // at the pointer (drawing is y-up).
    const std::vector<Quad>& menu = frames[kClickFrame - 3];
    ASSERT_EQ(menu.size(), 3u + 1u) << "title, button (with its over look fading in), pointer";
    EXPECT_TRUE(drawnAt(menu, 0, 0, 140, 320, 96));
    EXPECT_TRUE(drawnAt(menu, 1, roadgame::kButtonX, -roadgame::kButtonY, roadgame::kButtonWidth, roadgame::kButtonHeight));
    EXPECT_TRUE(drawnAt(menu, 3, roadgame::kButtonX + 8, -roadgame::kButtonY - 8, 16, 16));
    int buttonTexture = menu[1].texture;

    // Once the level's pictures are in: the backdrop, the three sprites at
    // their places from their one picture, the pointer on top; no menu.
    const std::vector<Quad>& level = frames[40];
    std::vector<roadgame::Placed> placed = roadgame::placedObjects();
    ASSERT_EQ(level.size(), placed.size() + 1);
    EXPECT_TRUE(drawnAt(level, 0, 0, 0, roadgame::kLevelWidth, roadgame::kLevelHeight));
    for (size_t i = 1; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(drawnAt(level, i, static_cast<float>(placed[i].x), static_cast<float>(-placed[i].y),
                            roadgame::kSpriteView, roadgame::kSpriteView));
        EXPECT_EQ(level[i].texture, level[1].texture);
        EXPECT_EQ(level[i].frame, static_cast<int>(i) - 1);
    }
    EXPECT_TRUE(drawnAt(level, placed.size(), roadgame::kButtonX + 8, -roadgame::kButtonY - 8, 16, 16));
    for (size_t f = kClickFrame + 1; f < frames.size(); ++f)
        for (const Quad& q : frames[f]) EXPECT_NE(q.texture, buttonTexture) << "frame " << f;
}

TEST(RoadDemo, ClosingTheWindowOrEscapeEndsTheGame) {
    TempDir dir;
    roadgame::write();
    struct Case {
        const char* what;
        std::string events;
        std::string log;
    };
    const Case cases[] = {
        {"the window's close button on the menu", "20 quit\n", std::string(kStart) + "Demo: onClose\r\n"},
        {"Escape in the level", clickTimeline() + "30 key 1 down\n",
         std::string(kStart) + kClick + kFirstUpdate + kLoaded + "Demo: Escape\r\n" + kEnd},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string record = "rec" + std::to_string(++run);
        HeadlessResult r = playDemo(1000, c.events, record);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(scriptLog(), c.log);
        // It ended by itself, long before the runner would have ended it.
        EXPECT_LT(recordedQuads(record).size(), 40u);
    }
}

}  // namespace
