// The main loop in-process (the engine after its single-instance test) on the
// headless backend: the close policies judging quit requests and Alt+F4,
// inactive turns, the running flag, start-up and shutdown order. Log.txt is the
// transcript: a timer of interval 0 writes "t" in every updated frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "platform/headless/headless_video.h"
#include "script/app/entry.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "services/render/window.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"

using namespace cmd;
using platform::VideoEventKind;

namespace {

struct LoopPlan {
    int32_t policy = 0;
    std::map<int64_t, std::vector<VideoEventKind>> events;  // posted at the start of that turn
    std::map<int64_t, bool> stopAfter;                      // clear the running flag after that turn
    int64_t frames = 5;
    int64_t ticksPerTurn = platform::HeadlessSystem::kFrequency / 64;
    // Filled in by the run.
    std::vector<int64_t> turns;          // turns that reached their end
    std::vector<int64_t> presentedTurns;  // turns that presented a frame
    int32_t finalPolicy = -1;
    int sleptMs = 0;
};

LoopPlan* gPlan = nullptr;
int gLastPresents = 0;
int64_t gSleptAtStart = 0;

void beforeTurn(int64_t turn) {
    if (turn == 1) gGame->closePolicy = gPlan->policy;
    platform::headlessSystem().advanceTicks(gPlan->ticksPerTurn);
    auto it = gPlan->events.find(turn);
    if (it != gPlan->events.end())
        for (VideoEventKind kind : it->second) platform::headlessVideo().postEvent(kind);
}

void afterTurn(int64_t turn) {
    gPlan->turns.push_back(turn);
    int presents = platform::headlessVideo().presentCount;
    if (presents != gLastPresents) gPlan->presentedTurns.push_back(turn);
    gLastPresents = presents;
    gPlan->finalPolicy = gGame->closePolicy;
    if (turn >= gPlan->frames || gPlan->stopAfter.count(turn)) gGame->running = false;
}

// The transcript's game: a timer that writes "t" every updated frame, and a
// letter for each event.
std::vector<GroupSpec> transcriptGame() {
    return {{"onInit", 0, {logText("i"), timer(1, true, "0", "onTick")}},
            {"onCreate", 0, {logText("c")}},
            {"onTick", 0, {logText("t")}},
            {"onClosing", 0, {logText("q")}},
            {"onClose", 0, {logText("x"), clear(4)}}};
}

class MainLoop : public ::testing::Test {
protected:
    int run(LoopPlan& plan, const std::vector<GroupSpec>& groups = transcriptGame()) {
        writeGame(groups);
        platform::headlessVideo().reset();
        platform::headlessInput().reset();
        platform::headlessSound().reset();
        resetAllRegisters();
        gPlan = &plan;
        gLastPresents = 0;
        gSleptAtStart = platform::headlessSystem().sleptMs;
        ShellHooks hooks;
        hooks.beforeTurn = &beforeTurn;
        hooks.afterTurn = &afterTurn;
        int code = runEngine(&hooks);
        plan.sleptMs = static_cast<int>(platform::headlessSystem().sleptMs - gSleptAtStart);
        gPlan = nullptr;
        EXPECT_EQ(gGame, nullptr);
        EXPECT_EQ(gWindow, nullptr);
        return code;
    }
    TempDir dir;
};

}  // namespace

TEST_F(MainLoop, StartsUpUpdatesDrawsAndShutsDown) {
    LoopPlan plan;
    plan.frames = 3;
    EXPECT_EQ(run(plan), 0);
    // "onCreate" runs in the first frame's running-list step, before the timer.
    EXPECT_EQ(scriptLog(), "icttt" "x");
    EXPECT_EQ(plan.turns, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(plan.presentedTurns, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(MainLoop, ClosePoliciesByTable) {
    struct Case {
        const char* what;
        int32_t policy;
        std::map<int64_t, std::vector<VideoEventKind>> events;
        const char* log;
        size_t turns;      // turns that ran to their end
        int32_t finalPolicy;
    } cases[] = {
        {"0: a quit request leaves at once", 0, {{3, {VideoEventKind::QuitRequest}}}, "icttx", 2, 0},
        {"0: Alt+F4 leaves at once", 0, {{2, {VideoEventKind::AltF4}}}, "ictx", 1, 0},
        {"1: both are dropped", 1,
         {{2, {VideoEventKind::QuitRequest}}, {3, {VideoEventKind::AltF4, VideoEventKind::QuitRequest}}},
         "icttttt" "x", 5, 1},
        {"2: the first asks, then they are dropped", 2,
         {{2, {VideoEventKind::QuitRequest}}, {4, {VideoEventKind::QuitRequest}}}, "ictqtttt" "x", 5, 1},
        {"2: Alt+F4 asks and its quit request is dropped", 2, {{3, {VideoEventKind::AltF4}}}, "icttqttt" "x", 5, 1},
        {"other: let through, nothing ends", 7,
         {{2, {VideoEventKind::QuitRequest, VideoEventKind::AltF4}}}, "icttttt" "x", 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        LoopPlan plan;
        plan.policy = c.policy;
        plan.events = c.events;
        EXPECT_EQ(run(plan), 0);
        EXPECT_EQ(scriptLog(), c.log);
        EXPECT_EQ(plan.turns.size(), c.turns);
        EXPECT_EQ(plan.finalPolicy, c.policy == 0 ? 0 : c.finalPolicy);
    }
}

TEST_F(MainLoop, ClearingTheRunningFlagEndsTheLoopAfterThatTurn) {
    LoopPlan plan;
    plan.frames = 100;
    plan.stopAfter[2] = true;
    EXPECT_EQ(run(plan), 0);
    EXPECT_EQ(scriptLog(), "ictt" "x");
    EXPECT_EQ(plan.turns.size(), 2u);
}

TEST_F(MainLoop, InactiveTurnsSleepAndNeitherUpdateNorDraw) {
    LoopPlan plan;
    plan.frames = 6;
    plan.events[2] = {VideoEventKind::FocusLost};
    plan.events[5] = {VideoEventKind::FocusGained};
    EXPECT_EQ(run(plan), 0);
    EXPECT_EQ(scriptLog(), "ictttx");  // turns 1, 5, 6
    EXPECT_EQ(plan.presentedTurns, (std::vector<int64_t>{1, 5, 6}));
    EXPECT_EQ(plan.sleptMs, 30);
}

TEST_F(MainLoop, ShortTurnsDrawWithoutUpdating) {
    LoopPlan plan;
    plan.frames = 7;
    plan.ticksPerTurn = platform::HeadlessSystem::kFrequency / 2000;  // 0.5 ms
    EXPECT_EQ(run(plan), 0);
    // 0.5 and 1.0 ms are no frame; 1.5 ms is (the time carried over).
    EXPECT_EQ(scriptLog(), "ictt" "x");  // turns 3 and 6
    EXPECT_EQ(plan.presentedTurns.size(), 7u);
}

TEST_F(MainLoop, InitRunsBeforeTheWindowAndCloseAfterItIsGone) {
    struct WatchingVideo : platform::HeadlessVideo {
        bool createWindow(const platform::WindowSettings& settings) override {
            logAtWindow = readFileText("Log.txt");
            return HeadlessVideo::createWindow(settings);
        }
        void destroyWindow() override {
            logAtWindowEnd = readFileText("Log.txt");
            HeadlessVideo::destroyWindow();
        }
        std::string logAtWindow, logAtWindowEnd;
    } video;
    platform::installVideo(&video);
    LoopPlan plan;
    plan.frames = 1;
    EXPECT_EQ(run(plan), 0);
    platform::installVideo(nullptr);
    EXPECT_EQ(video.logAtWindow, "i");
    EXPECT_EQ(video.logAtWindowEnd, "ict");
    EXPECT_EQ(scriptLog(), "ictx");  // "onClose" ran after the window, its Clear 4 without input
}
