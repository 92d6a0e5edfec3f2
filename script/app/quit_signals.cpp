/*
 * The handler only stores a flag, which takeQuitSignal clears when the main loop polls it.
 */
#include "script/app/quit_signals.h"

#include <signal.h>

namespace {

volatile sig_atomic_t gQuitSignalled = 0;

void noteQuitSignal(int) { gQuitSignalled = 1; }

}  // namespace

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = &noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool takeQuitSignal() {
    if (!gQuitSignalled) return false;
    gQuitSignalled = 0;
    return true;
}
