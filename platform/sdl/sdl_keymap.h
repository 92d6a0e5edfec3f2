// SDL2 scancodes to the engine's key codes (platform/keycodes.h).
#pragma once
#include <cstdint>

namespace platform {

// The key code of an SDL scancode, 0 for a key the engine has no code for.
uint8_t keyCodeOfScancode(int scancode);

}  // namespace platform
