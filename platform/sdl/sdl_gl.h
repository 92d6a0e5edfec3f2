// The OpenGL 3.3 core entry points the video backend uses, loaded through SDL
// once a context is current.
#pragma once
#include <SDL.h>
#include <SDL_opengl.h>

namespace platform {

// A table of function pointers, one member per OpenGL call, so that callers write gl_.Clear(...)
// where plain OpenGL has glClear(...). Every member is null until load() has run, and load() needs
// a current context to ask. After a false result some members may still be null, so the table must
// not be used then; createDevice drops its context in that case.
struct GlFunctions {
#define MARVENNE_GL_FUNCTIONS(X)                                             \
    X(decltype(&glGetString), GetString)                                         \
    X(decltype(&glGetIntegerv), GetIntegerv)                                     \
    X(decltype(&glGetError), GetError)                                           \
    X(decltype(&glViewport), Viewport)                                           \
    X(decltype(&glScissor), Scissor)                                             \
    X(decltype(&glEnable), Enable)                                               \
    X(decltype(&glDisable), Disable)                                             \
    X(decltype(&glClearColor), ClearColor)                                       \
    X(decltype(&glClear), Clear)                                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                         \
    X(decltype(&glPixelStorei), PixelStorei)                                     \
    X(decltype(&glReadPixels), ReadPixels)                                       \
    X(decltype(&glGenTextures), GenTextures)                                     \
    X(decltype(&glDeleteTextures), DeleteTextures)                               \
    X(decltype(&glBindTexture), BindTexture)                                     \
    X(decltype(&glTexImage2D), TexImage2D)                                       \
    X(decltype(&glTexParameteri), TexParameteri)                                 \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                 \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)             \
    X(decltype(&glDrawElements), DrawElements)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                   \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                 \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                         \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// Turns a row into a member that starts as null: X(decltype(&glClear), Clear) becomes
// "decltype(&glClear) Clear = nullptr;". The helper is undefined right after its use, so it does
// not leak into files that include this header.
#define MARVENNE_GL_DECLARE(type, name) type name = nullptr;
    // Members come out in list order, and the loader assigns them in the same order; nothing
    // depends on that order, so rows can be moved freely.
    MARVENNE_GL_FUNCTIONS(MARVENNE_GL_DECLARE)
#undef MARVENNE_GL_DECLARE

    // Loads every entry point from the current context; false when one is missing.
    bool load();
};

}  // namespace platform
