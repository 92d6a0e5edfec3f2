// The one place that takes events from SDL's queue. The video backend pumps it
// each turn; window events are handled by the video, and every event is also
// handed to the listener (the SDL input backend: keyboard, mouse, controller
// and typed text).
#pragma once
#include <SDL.h>

namespace platform {

using SdlEventListener = void (*)(const SDL_Event& event);

// Installs the listener that sees every event taken from the queue (null: none).
void setSdlEventListener(SdlEventListener listener);

// Takes every waiting event; each goes to the listener first, then to
// windowHandler when one is given. Returns the number of events taken.
int pumpSdlEvents(void (*windowHandler)(const SDL_Event& event, void* context) = nullptr,
                  void* context = nullptr);

}  // namespace platform
