/*
 * Gives the engine its clock, sleep, message box and process exit on POSIX calls and SDL, and
 * registers these services before the video, input and sound parts are installed.
 */
#include "platform/sdl/sdl_system.h"

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/data_folder.h"

namespace platform {

int64_t SdlSystem::counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SdlSystem::sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps on for
    // just the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void SdlSystem::messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    Uint32 flags = icon == MessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr);
}

void SdlSystem::exitProcess(int code) {
    // _Exit runs no atexit handlers or static destructors and need not flush streams, so that is
    // done by hand first.
    std::fflush(nullptr);
    std::_Exit(code);
}

std::string SdlSystem::appDataFolder() { return xdgDataHome(); }

void installSdlBackend() {
    static SdlSystem system;
    installSystem(&system);
    installSdlVideo();
    installSdlInput();
    installSdlSound();
}

}  // namespace platform
