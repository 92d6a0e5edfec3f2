/*
 * Converts the platform's tick counter into seconds and measures each frame against the last
 * accepted one. startClock must run first, since the other methods divide by the frequency it
 * stores.
 */
#include "services/core/frame_clock.h"

#include "platform/system.h"

FrameClock* gFrameClock = nullptr;

namespace {
constexpr float kShortestFrame = 0.001f;
constexpr float kLongestFrame = 0.5f;
constexpr float kStallFrame = 0.01f;
}  // namespace

void FrameClock::startClock() {
    platform::System& system = platform::sys();
    counterFrequency = system.counterFrequency();
    counterNow = system.counter();
    counterPrevious = counterNow;
    counterNow = system.counter();
    clock = static_cast<double>(counterNow) / static_cast<double>(counterFrequency);
}

bool FrameClock::tick() {
    counterPrevious = counterNow;
    counterNow = platform::sys().counter();
    double t = static_cast<double>(counterNow) / static_cast<double>(counterFrequency);
    frameDelta = static_cast<float>(t - clock);
    // A refused turn still overwrites frameDelta; turns 0.4 ms apart measure 0.4, 0.8, then 1.2
    // ms, which passes.
    if (frameDelta <= kShortestFrame) return false;
    clock = t;
    // The clock has already moved on, so a 2 s stall yields 0.01 s and the rest is dropped.
    if (frameDelta > kLongestFrame) frameDelta = kStallFrame;
    return true;
}

void FrameClock::resetClock() {
    counterPrevious = counterNow;
    counterNow = platform::sys().counter();
    clock = static_cast<double>(counterNow) / static_cast<double>(counterFrequency);
}

double FrameClock::nowSeconds() const {
    return static_cast<double>(platform::sys().counter()) / static_cast<double>(counterFrequency);
}
