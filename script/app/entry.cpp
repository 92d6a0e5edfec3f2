/*
 * Builds the engine's global objects, blocks in Game::run until the loop ends, then takes
 * everything down again. The objects reach one another through their global pointers, so all of
 * them are created before the first load or init call. ShellHooks stay published in gShellHooks
 * for the whole run, teardown included.
 */
#include "script/app/entry.h"

#include "script/app/game.h"
#include "script/app/quit_signals.h"
#include "script/app/single_instance.h"
#include "script/runtime/scopes.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/render/window.h"

const ShellHooks* gShellHooks = nullptr;

namespace {

void readPointer(float* x, float* y) {
    *x = gInput ? gInput->pointerX : 0.0f;
    *y = gInput ? gInput->pointerY : 0.0f;
}

// The pointer keeps its value while the destructor runs, so code reached from it still finds the
// object: gameAsScope can answer gGame during "onClose".
template <typename T>
void deleteSingleton(T*& singleton) {
    T* object = singleton;
    delete object;
    singleton = nullptr;  // cleared right after its object is gone
}

}  // namespace

int marvenneMain(const ShellHooks* hooks) {
    if (isAnotherInstanceRunning()) return 0;  // nothing created, nothing written
    return runEngine(hooks);
}

int runEngine(const ShellHooks* hooks) {
    gShellHooks = hooks;
    if (hooks && hooks->started) hooks->started();
    installQuitSignals();
    // A reader installed earlier is kept. readPointer answers 0, 0 while gInput is null, so it can
    // be set before Input exists.
    if (!gPointerPosition) gPointerPosition = &readPointer;

    gConsole = new Console();
    gData = new Data();
    gAudio = new Audio();
    gGame = new Game();
    gWindow = new Window();
    gInput = new Input();
    gCursor = new Cursor();

    gData->load();
    gGame->init();  // "onInit" runs before the window, sound level and bindings exist
    gWindow->init();
    gAudio->init();
    gInput->init();
    listenForActivation();

    gGame->run();

    stopListeningForActivation();
    deleteSingleton(gCursor);
    deleteSingleton(gInput);
    deleteSingleton(gWindow);
    deleteSingleton(gGame);  // fires "onClose"; each process deletes its level or screen
    // What the game's teardown retired goes while audio and data still exist; the second call
    // takes what the later destructors retire.
    deleteRetired();
    deleteSingleton(gAudio);
    deleteSingleton(gData);
    deleteSingleton(gConsole);
    deleteRetired();

    if (hooks && hooks->finished) hooks->finished();
    gShellHooks = nullptr;
    return 0;
}
