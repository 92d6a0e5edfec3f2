/*
 * Checks how Game turns a tick counter into a clock and a frame delta, with a headless counter
 * that moves only when a test advances it. Each test starts the clock at a known reading, advances
 * the counter and calls tick, which answers whether enough time has passed for a frame. The cases
 * cover the lower limit, the replacement of long deltas and the reset after loading.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_system.h"
#include "script/app/game.h"

namespace {

using platform::HeadlessSystem;

// 10 MHz headless counter: 1 ms is 10000 ticks.
constexpr int64_t kMs = HeadlessSystem::kFrequency / 1000;

class FrameClockTest : public ::testing::Test {
protected:
    // The counter must be set before startClock, which takes its first readings from it. The
    // counter belongs to a system shared by all tests, so it would otherwise still stand where the
    // last one left it. One test also calls this midway to start again.
    void SetUp() override {
        counter().setCounter(HeadlessSystem::kStart);
        game.startClock();
    }
    static HeadlessSystem& counter() { return platform::headlessSystem(); }
    Game game;
};

}  // namespace

TEST_F(FrameClockTest, StartReadsTheCounterTwice) {
    EXPECT_EQ(game.counterFrequency, HeadlessSystem::kFrequency);
    EXPECT_EQ(game.counterNow, HeadlessSystem::kStart);
    EXPECT_EQ(game.counterPrevious, HeadlessSystem::kStart);
    EXPECT_EQ(game.clock, 1000.0);  // counter time, not time since start
    EXPECT_EQ(game.frameDelta, 0.0f);
    counter().advanceTicks(5 * kMs);
    EXPECT_DOUBLE_EQ(game.nowSeconds(), 1000.005);
    EXPECT_EQ(game.counterNow, HeadlessSystem::kStart);  // nowSeconds changes nothing
}

// A refused tick leaves counterPrevious and the clock alone. The next delta is again measured from
// the start, 0.5 + 2 = 2.5 ms, so no time is lost.
TEST_F(FrameClockTest, ShortFramesCarryOver) {
    counter().advanceTicks(kMs / 2);
    EXPECT_FALSE(game.tick());
    EXPECT_EQ(game.clock, 1000.0);
    EXPECT_NEAR(game.frameDelta, 0.0005f, 1e-7f);  // the small value stays stored
    EXPECT_EQ(game.counterPrevious, HeadlessSystem::kStart);
    EXPECT_EQ(game.counterNow, HeadlessSystem::kStart + kMs / 2);

    counter().advanceTicks(2 * kMs);
    EXPECT_TRUE(game.tick());
    EXPECT_NEAR(game.frameDelta, 0.0025f, 1e-7f);  // covers both intervals
    EXPECT_DOUBLE_EQ(game.clock, 1000.0025);
}

// The limit itself is not enough: exactly 1 ms is refused, and one counter tick more is accepted.
TEST_F(FrameClockTest, OneMillisecondIsNoFrameTwoAre) {
    counter().advanceTicks(kMs);
    EXPECT_FALSE(game.tick());
    EXPECT_EQ(game.clock, 1000.0);

    SetUp();
    counter().advanceTicks(kMs + 1);  // just past 1 ms
    EXPECT_TRUE(game.tick());

    SetUp();
    counter().advanceTicks(2 * kMs);
    EXPECT_TRUE(game.tick());
    EXPECT_NEAR(game.frameDelta, 0.002f, 1e-7f);
    EXPECT_DOUBLE_EQ(game.clock, 1000.002);
}

TEST_F(FrameClockTest, LongFramesCountAsOneHundredth) {
    // Half a second is exact in binary, so the boundary is tested exactly.
    counter().advanceSeconds(0.5);
    EXPECT_TRUE(game.tick());
    EXPECT_EQ(game.frameDelta, 0.5f);

    // One counter tick above half a second is enough for the delta to be replaced by 0.01.
    counter().advanceTicks(HeadlessSystem::kFrequency / 2 + 1);
    EXPECT_TRUE(game.tick());
    EXPECT_EQ(game.frameDelta, 0.01f);

    counter().advanceSeconds(2.0);
    EXPECT_TRUE(game.tick());
    EXPECT_EQ(game.frameDelta, 0.01f);
    // The sum of all three steps: 1000 + 0.5 + 0.5000001 + 2.
    EXPECT_DOUBLE_EQ(game.clock, 1003.0000001);  // the clock still moves the whole way
}

TEST_F(FrameClockTest, ResetAfterALoadKeepsTheCurrentDelta) {
    counter().advanceSeconds(0.015625);  // 1/64 s
    ASSERT_TRUE(game.tick());
    EXPECT_EQ(game.frameDelta, 0.015625f);

    counter().advanceSeconds(3.0);  // a long loading pass
    game.resetClock();
    EXPECT_EQ(game.frameDelta, 0.015625f);
    EXPECT_EQ(game.clock, 1003.015625);
    // This is the reading of the last tick, before the load. The next delta is still only 1/32 s,
    // so it is measured from the reading that resetClock took after the load, and the three
    // seconds never reach a frame.
    EXPECT_EQ(game.counterPrevious, HeadlessSystem::kStart + HeadlessSystem::kFrequency / 64);

    counter().advanceSeconds(0.03125);  // 1/32 s
    EXPECT_TRUE(game.tick());
    EXPECT_EQ(game.frameDelta, 0.03125f);
}
