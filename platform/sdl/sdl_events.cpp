/*
 * Empties SDL's queue in one loop; the listener and the window handler borrow the same local
 * event, so neither may keep its reference afterwards.
 */
#include "platform/sdl/sdl_events.h"

namespace platform {

namespace {
SdlEventListener gListener = nullptr;
}

void setSdlEventListener(SdlEventListener listener) { gListener = listener; }

int pumpSdlEvents(void (*windowHandler)(const SDL_Event& event, void* context), void* context) {
    int taken = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ++taken;
        if (gListener) gListener(event);
        if (windowHandler) windowHandler(event, context);
    }
    return taken;
}

}  // namespace platform
