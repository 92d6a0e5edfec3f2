// The engine's one frame clock: counter time of the last accepted frame and
// the frame delta that every timed thing adds. The game owns it and drives
// it; services read it here, so they need nothing above them.
#pragma once
#include <cstdint>

class FrameClock {
public:
    // Reads the counter frequency and the counter twice; the clock starts at
    // the second reading.
    void startClock();
    // Steps the clock once per turn and after every long load. False when 1 ms
    // or less has passed since the last accepted frame: the clock stays put so
    // the time carries over. A delta above 0.5 s counts as 0.01 s.
    bool tick();
    // Restarts the clock at the counter's time without touching frameDelta,
    // so a loading pass does not become one long frame.
    void resetClock();
    // The counter's current time in seconds; changes nothing.
    double nowSeconds() const;

    int64_t counterFrequency = 0;  // ticks per second
    int64_t counterNow = 0;        // latest reading
    int64_t counterPrevious = 0;   // the reading before
    double clock = 0.0;            // seconds of counter time, not game time
    float frameDelta = 0.0f;       // seconds
};

// The running game's clock; null without a game.
extern FrameClock* gFrameClock;

// The frame delta in seconds that every timed thing adds; 0 without a game.
inline float gameFrameDelta() { return gFrameClock ? gFrameClock->frameDelta : 0.0f; }
// The frame clock in seconds; 0 without a game.
inline double gameClock() { return gFrameClock ? gFrameClock->clock : 0.0; }
