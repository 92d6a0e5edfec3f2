// The application object. It owns the engine's one frame clock: counter time
// of the last accepted frame and the frame delta that every timed command
// adds. Readers take `clock` and `frameDelta` directly from gGame.
#pragma once
#include <cstdint>

class Game {
public:
    Game() = default;
    virtual ~Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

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

extern Game* gGame;
