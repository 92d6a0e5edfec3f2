// The application object: a Script whose handler set is the game's script,
// whose variables are the scope '$' and whose update list holds the
// processes. It owns the main loop with its close policy, and the engine's
// one frame clock: counter time of the last accepted frame and the frame
// delta that every timed command adds (gameFrameDelta below).
#pragma once
#include <cstdint>

#include "script/runtime/script.h"

// What a quit request or Alt+F4 does (closePolicy): 0 leaves the main loop,
// 1 ignores it, 2 fires "onClosing", switches to 1 and lets it through; any
// other value lets it through.
enum ClosePolicy : int32_t {
    kCloseQuits = 0,
    kCloseIgnored = 1,
    kCloseAsks = 2,
};

class Game : public Script {
public:
    Game();
    // Fires "onClose", then the Script destructor deletes the variables and
    // lists (each process deleting its level or screen).
    ~Game() override;

    // Reads the game's handler set, seeds the random generator, starts the
    // clock, fires "onInit" now and queues "onCreate".
    void init();
    // The main loop: while the running flag is set, take the messages (the
    // close policy judges quit requests and Alt+F4), then sleep 10 ms while
    // the window is inactive, else update and render.
    void run();
    // One frame: nothing unless the device is usable and the clock accepts
    // the frame; then input, the running list, the update list (the
    // processes), the cursor and audio. Always true.
    bool update() override;
    // Every active turn: the processes in update-list order, the letterbox
    // bars, the cursor, present; F9 pressed in this frame saves a screenshot.
    void render() override;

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

    bool running = true;           // the loop runs while set (SetGame clears it)
    int32_t closePolicy = kCloseQuits;
    int64_t counterFrequency = 0;  // ticks per second
    int64_t counterNow = 0;        // latest reading
    int64_t counterPrevious = 0;   // the reading before
    double clock = 0.0;            // seconds of counter time, not game time
    float frameDelta = 0.0f;       // seconds
    bool developerFlagsAllowed = false;  // set by SetGame
    bool developerFlagsOn = false;       // toggled by a GUI screen once allowed

private:
    // The close policy on one quit request or Alt+F4; false when the loop
    // must be left at once.
    bool judgeCloseRequest(bool altF4);
};

extern Game* gGame;

// The frame delta in seconds that every timed thing adds; 0 without a game.
inline float gameFrameDelta() { return gGame ? gGame->frameDelta : 0.0f; }
// The frame clock in seconds; 0 without a game.
inline double gameClock() { return gGame ? gGame->clock : 0.0; }
