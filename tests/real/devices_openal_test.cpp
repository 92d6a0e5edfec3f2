// The OpenAL sound device (the null output under ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_system.h"
#include "platform/sound_device.h"

namespace {

// Takes one buffer of silence through fill, play, stop and resume, comparing its position at each
// stage. The backend is installed before the device is fetched, and a machine where the device
// won't open skips the test.
TEST(OpenAlDevice, BuffersPlayPauseAndResumeWhereTheyStopped) {
    platform::installSdlBackend();
    platform::SoundDevice& device = platform::soundDevice();
    if (!device.open()) GTEST_SKIP() << "no OpenAL output";
    ASSERT_TRUE(device.setCooperativeLevel());
    {
        platform::PcmFormat format{2, 22050, 16};
        EXPECT_EQ(device.createBuffer(format, 0), nullptr);
        // A frame here is 2 channels of 2 bytes, so sizes must be multiples of 4.
        EXPECT_EQ(device.createBuffer(format, 3), nullptr);  // not whole frames
        // 600 bytes is 100 whole 6-byte frames, so the three channels are what gets refused.
        EXPECT_EQ(device.createBuffer(platform::PcmFormat{3, 22050, 16}, 600), nullptr);

        std::vector<uint8_t> pcm(22050 * 4 * 2, 0);  // two seconds
        auto buffer = device.createBuffer(format, static_cast<int32_t>(pcm.size()));
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(buffer->fill(pcm.data(), static_cast<int32_t>(pcm.size())));
        buffer->setVolume(-2000);
        buffer->play(false);
        EXPECT_TRUE(buffer->isPlaying());
        // Far shorter than the two seconds of sound, so stop() interrupts it midway.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        buffer->stop();
        EXPECT_FALSE(buffer->isPlaying());
        int32_t at = buffer->position();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(buffer->position(), at);
        buffer->play(true);
        EXPECT_TRUE(buffer->isPlaying());
        EXPECT_GE(buffer->position(), at);
        buffer->play(true);  // playing again does not rewind
        EXPECT_GE(buffer->position(), at);
    }
    device.close();
}

}  // namespace
