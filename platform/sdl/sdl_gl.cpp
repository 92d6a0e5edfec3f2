/*
 * Fills the GlFunctions table by asking SDL for each listed name and reports whether every pointer
 * came back non-null.
 */
#include "platform/sdl/sdl_gl.h"

namespace platform {

bool GlFunctions::load() {
    bool complete = true;
#define MARVENNE_GL_LOAD(type, name)                                              \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
    complete = complete && name != nullptr;
    MARVENNE_GL_FUNCTIONS(MARVENNE_GL_LOAD)
#undef MARVENNE_GL_LOAD
    return complete;
}

}  // namespace platform
