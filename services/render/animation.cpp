/*
 * Reads frame animations and works out which frame shows at the current game clock. In sync mode 1
 * each state counts from its own start clock; otherwise all states of one AnimationData follow a
 * frame counter stored in it.
 */
#include "services/render/animation.h"

#include "services/core/frame_clock.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

void AnimationData::load(FileStream& stream) {
    int32_t n = stream.readI32();
    delete[] frames;
    frames = nullptr;
    frameCount = n;
    if (n >= 1) {
        // Each frame takes 4 bytes, so a count the stream cannot hold is caught before allocating.
        if (n > stream.remaining() / 4) Console::fatal("Damaged view record [%s]!", stream.path().c_str());
        frames = new int32_t[n];
        for (int32_t i = 0; i < n; ++i) frames[i] = stream.readI32();
    }
    // Stored in milliseconds, used in seconds: 40 becomes 0.04.
    frameTime = static_cast<float>(stream.readI32()) * 0.001f;
    loop = stream.readU8() != 0;
    randomStart = stream.readU8() != 0;
    syncMode = stream.readI32();
}

void AnimationState::start(const AnimationData& data) {
    timer = 0;
    startClock = gameClock();
    current = data.randomStart && data.frameCount >= 1 ? randomUpTo(data.frameCount - 1) : 0;
}

void AnimationState::advanceInStep(AnimationData& data) {
    if (!data.hasFrames()) return;
    if (data.syncMode == 1) {
        if (!(data.frameTime > 0)) return;
        float steps = static_cast<float>(gameClock() - startClock) / data.frameTime;
        // Clamped because converting an out-of-range float to int is undefined.
        int32_t n = steps >= 2147483520.0f ? 2147483520 : steps <= -2147483520.0f ? -2147483520 : static_cast<int32_t>(steps);
        // Advances by whole frames only, keeping the remainder: 0.25 s at 0.1 s per frame moves 2
        // frames and leaves 0.05 s.
        startClock += static_cast<float>(n) * data.frameTime;
        // Always wraps: every view made at the same clock value stays in step.
        if (n > 0) current = static_cast<int32_t>((static_cast<int64_t>(current) + n) % data.frameCount);
    } else {
        double clock = gameClock();
        // The first state to ask at a new clock value advances the counter, by one frame at most;
        // the rest just copy it.
        if (clock != data.sharedClock) {
            data.sharedClock = clock;
            data.sharedTimer += gameFrameDelta();
            if (data.frameTime <= data.sharedTimer) {
                data.sharedTimer -= data.frameTime;
                ++data.sharedFrame;
                if (data.sharedFrame >= data.frameCount) data.sharedFrame = data.loop ? 0 : data.frameCount - 1;
            }
        }
        current = data.sharedFrame;
    }
}
