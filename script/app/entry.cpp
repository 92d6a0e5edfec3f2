/*
 * Builds the engine's services as globals, runs the game's main loop on them and takes them down
 * again. marvenneMain is the way in that first looks for a running copy, while runEngine skips
 * that test. The services find each other through their global pointers, so all of them are
 * constructed before the first init call. The shell's hooks stay reachable through gShellHooks
 * from the claim of the user folder until the teardown is done.
 */
#include "script/app/entry.h"

#include <cstdio>
#include <string>

#include "script/app/game.h"
#include "script/app/quit_signals.h"
#include "script/app/single_instance.h"
#include "script/app/user_folder_lock.h"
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

template <typename T>
void deleteSingleton(T*& singleton) {
    // The pointer stays set while the destructor runs, so code reached from it, such as an
    // "onClose" handler, still finds the object.
    T* object = singleton;
    delete object;
    singleton = nullptr;  // cleared right after its object is gone
}

std::string programName() {
    std::string name = ownExecutableName();
    return name.empty() ? "marvenne" : name;
}

bool runsSideBySide(const ShellHooks* hooks) { return hooks && hooks->runsSideBySide; }

}  // namespace

int marvenneMain(const ShellHooks* hooks) {
    if (!runsSideBySide(hooks) && isAnotherInstanceRunning()) {
        // Nothing created, nothing written; the one line tells a shell why nothing opened.
        std::fprintf(stderr, "%s: a copy is already running; it was asked to show its window\n",
                     programName().c_str());
        return 0;
    }
    return runEngine(hooks);
}

int runEngine(const ShellHooks* hooks) {
    gConsole = new Console();
    gData = new Data();
    UserFolderLock userFolder;  // held to the end of the teardown
    if (!userFolder.claim(*gData)) {
        std::fprintf(stderr, "%s: another run is using %s\n", programName().c_str(), userFolder.folder().c_str());
        // The hooks are not stored yet, so a refused run calls neither started nor finished.
        deleteSingleton(gData);
        deleteSingleton(gConsole);
        return kUserFolderInUse;
    }

    gShellHooks = hooks;
    if (hooks && hooks->started) hooks->started();
    installQuitSignals();
    // A reader installed earlier is kept.
    if (!gPointerPosition) gPointerPosition = &readPointer;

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
    if (!runsSideBySide(hooks)) listenForActivation();

    gGame->run();

    stopListeningForActivation();
    deleteSingleton(gCursor);
    deleteSingleton(gInput);
    deleteSingleton(gWindow);
    deleteSingleton(gGame);  // fires "onClose"; each process deletes its level or screen
    // Runs while gAudio and gData still exist; the second call below takes what their deletion
    // retires.
    deleteRetired();
    deleteSingleton(gAudio);
    deleteSingleton(gData);
    deleteSingleton(gConsole);
    deleteRetired();
    userFolder.release();

    if (hooks && hooks->finished) hooks->finished();
    gShellHooks = nullptr;
    return 0;
}
