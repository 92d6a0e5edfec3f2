/*
 * Installs the SDL backend, then runs the engine without hooks.
 */
#include "platform/sdl/sdl_system.h"
#include "script/app/entry.h"

int main() {
    platform::installSdlBackend();
    return marvenneMain();
}
