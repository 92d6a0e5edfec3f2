#include "script/app/game.h"

#include <memory>

#include "platform/keycodes.h"
#include "platform/system.h"
#include "script/app/entry.h"
#include "script/app/quit_signals.h"
#include "script/app/single_instance.h"
#include "script/runtime/scopes.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/render/window.h"

Game* gGame = nullptr;

namespace {
constexpr int kInactiveSleepMs = 10;

Script* gameAsScope() { return gGame; }
}  // namespace

Game::Game() {
    gGameScope = &gameAsScope;
    gFrameClock = this;
}

Game::~Game() {
    // The cursor, input and window are gone by now; the commands reached from
    // here find them absent.
    fireEvent("onClose");
    // What the Script destructor deletes, in its order, while this is still a
    // Game: the processes' levels fire their last events and may read the
    // game's clock.
    variables.deleteAll();
    clearAllActions();
    if (gFrameClock == this) gFrameClock = nullptr;
}

void Game::init() {
    if (gData) {
        std::unique_ptr<FileStream> stream(gData->openGameScript());
        if (stream) setHandlerSet(new ScriptData(*stream));
    }
    seedRandom();
    startClock();
    fireEvent("onInit");
    queueEvent("onCreate");
}

bool Game::judgeCloseRequest(bool altF4) {
    switch (closePolicy) {
    case kCloseQuits:
        return false;
    case kCloseIgnored:
        return true;
    case kCloseAsks:
        closePolicy = kCloseIgnored;
        fireEvent("onClosing");
        break;
    default:
        break;
    }
    // Let through: Alt+F4 closes the window, which asks to quit.
    if (gWindow) gWindow->dispatchMessage({altF4 ? WindowMessage::AltF4 : WindowMessage::Quit});
    return true;
}

void Game::run() {
    int64_t turn = 0;
    while (running) {
        ++turn;
        if (gShellHooks && gShellHooks->beforeTurn) {
            gShellHooks->beforeTurn(turn);
            if (!running) break;
        }
        answerActivationRequests();

        bool leave = false;
        if (takeQuitSignal()) leave = !judgeCloseRequest(false);
        WindowMessage message;
        while (!leave && gWindow && gWindow->takeMessage(message))
            leave = !judgeCloseRequest(message.kind == WindowMessage::AltF4);
        deleteRetired();
        if (leave) break;

        if (gWindow && !gWindow->active) {
            platform::sys().sleepMs(kInactiveSleepMs);
        } else if (update()) {
            render();
        }
        deleteRetired();
        if (gShellHooks && gShellHooks->afterTurn) gShellHooks->afterTurn(turn);
    }
}

bool Game::update() {
    // The device test comes first: while it fails the clock is not stepped.
    if (!gWindow || !gWindow->checkDevice() || !tick()) return true;
    if (gInput) gInput->update();
    stepRunningList();
    stepUpdateList();
    if (gCursor) gCursor->update();
    if (gAudio) gAudio->update();
    return true;
}

void Game::render() {
    if (!gWindow) return;
    gWindow->beginFrame();
    for (PtrListNode<Action>* node = updateList.first; node; node = node->next) node->value->render();
    gWindow->drawBars();
    if (gCursor) gCursor->render();
    gWindow->endFrame();
    if (gInput && gInput->isKeyPressed(platform::kKeyF9)) gWindow->screenshot();
}
