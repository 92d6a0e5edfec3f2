// The application object: a Script whose handler set is the game's script,
// whose variables are the scope '$' and whose update list holds the
// processes. It owns the main loop with its close policy, and drives the
// engine's one frame clock.
#pragma once
#include <cstdint>

#include "script/runtime/script.h"
#include "services/core/frame_clock.h"

// What a quit request or Alt+F4 does (closePolicy): 0 leaves the main loop,
// 1 ignores it, 2 fires "onClosing", switches to 1 and lets it through; any
// other value lets it through.
enum ClosePolicy : int32_t {
    kCloseQuits = 0,
    kCloseIgnored = 1,
    kCloseAsks = 2,
};

class Game : public Script, public FrameClock {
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

    bool running = true;           // the loop runs while set (SetGame clears it)
    int32_t closePolicy = kCloseQuits;
    bool developerFlagsAllowed = false;  // set by SetGame
    bool developerFlagsOn = false;       // toggled by a GUI screen once allowed

private:
    // The close policy on one quit request or Alt+F4; false when the loop
    // must be left at once.
    bool judgeCloseRequest(bool altF4);
};

extern Game* gGame;

