#include "platform/sdl/sdl_system.h"
namespace platform {
void installSdlInput() {}
}
