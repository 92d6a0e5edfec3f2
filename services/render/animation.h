// The frame animation shared by object and tile views: the description's
// frames, timing and synchronisation mode (with the state of the shared
// mode), and each view's own position in it.
#pragma once
#include <cstdint>

#include "services/core/frame_clock.h"

class FileStream;

struct AnimationData {
    AnimationData() = default;
    ~AnimationData() { delete[] frames; }
    AnimationData(const AnimationData&) = delete;
    AnimationData& operator=(const AnimationData&) = delete;

    int32_t frameCount = 0;
    int32_t* frames = nullptr;  // frameCount entries
    float frameTime = 0;        // seconds
    bool loop = false;
    bool randomStart = false;
    int32_t syncMode = 0;       // 0 own timer, 1 locked to the game clock, other: shared
    int32_t sharedFrame = 0;
    float sharedTimer = 0;
    double sharedClock = 0;

    // int32 n; n frames (none when n < 1); int32 milliseconds; byte loop;
    // byte random start; int32 sync mode.
    void load(FileStream& stream);
    bool hasFrames() const { return frameCount > 0 && frames; }
};

struct AnimationState {
    int32_t current = 0;  // index into the frames
    float timer = 0;
    double startClock = 0;

    // Timer 0, the game clock, the first (or a random) frame.
    void start(const AnimationData& data);
    // One frame's advance in the description's mode. An animation without
    // frames, or locked to the clock with a frame time of 0, stays put.
    // Inline for the view's own timer, the mode of most views.
    void advance(AnimationData& data) {
        if (data.syncMode != 0 || !data.hasFrames()) return advanceInStep(data);
        timer += gameFrameDelta();
        if (data.frameTime <= timer) {
            timer -= data.frameTime;
            ++current;
            if (current >= data.frameCount) current = data.loop ? 0 : data.frameCount - 1;
        }
    }
    // The image frame shown, or -1 when there is none.
    int32_t frame(const AnimationData& data) const {
        if (!data.hasFrames() || current < 0 || current >= data.frameCount) return -1;
        return data.frames[current];
    }
    bool finished(const AnimationData& data) const { return current == data.frameCount - 1; }

private:
    // The modes locked to the clock or shared by the description's views.
    void advanceInStep(AnimationData& data);
};

