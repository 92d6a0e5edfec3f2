// The engine's entry point, shared by the desktop and the headless executables
// once each has installed its backend. It reads no command line, environment
// variable or configuration file of its own.
//
// Order: refuse a second copy; create gConsole, gData; claim the user folder
// (one run per folder, script/app/user_folder_lock.h); create gAudio, gGame,
// gWindow, gInput, gCursor; Data::load; Game::init ("onInit" runs before the
// window exists); Window::init, Audio::init, Input::init; Game::run; delete
// in the reverse order ("onClose" fires when the game goes, after the cursor,
// input and window); free what was retired. The answer is 0, or
// kUserFolderInUse when another run holds the user folder (nothing else is
// created then, and nothing written).
#pragma once
#include <cstdint>

// What the headless runner adds around the same engine. Every hook may be null.
struct ShellHooks {
    // Many runs of one program may go at once, each in a user folder of its
    // own: no copy is refused for its executable's name, and none listens
    // for another start asking it to show its window.
    bool runsSideBySide = false;
    // Once the run may go ahead (the user folder is claimed), before the
    // content is read and the devices are created.
    void (*started)() = nullptr;
    // At the start of every turn of the main loop (turns count from 1),
    // before the messages are taken.
    void (*beforeTurn)(int64_t turn) = nullptr;
    // At the end of every turn, after the update and render and after
    // retired things have been freed.
    void (*afterTurn)(int64_t turn) = nullptr;
    // After the teardown, right before the entry point answers.
    void (*finished)() = nullptr;
};

// The hooks of the running shell; null for the desktop executable.
extern const ShellHooks* gShellHooks;

// The exit status of a run refused because another holds its user folder.
constexpr int kUserFolderInUse = 3;

int marvenneMain(const ShellHooks* hooks = nullptr);
// Everything after the test for another copy of the program: what
// marvenneMain runs once none was found.
int runEngine(const ShellHooks* hooks = nullptr);
