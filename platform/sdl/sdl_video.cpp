// The desktop window and graphics device: an SDL2 window with an OpenGL 3.3
// core context. Everything is drawn into an off-screen framebuffer that is
// copied to the window when presented, so that reading it back gives exactly
// the frame last shown (screenshots). Quads are transformed by the world
// matrix on the CPU and consecutive quads sharing texture and blending go out
// in one draw call, in draw order. The depth test stays off: every quad lies
// at z = 0 and draw order alone decides what is on top.
//
// On a software rasterizer every pixel's shading and blending is paid for on
// the CPU, so a batch is drawn the cheapest way that gives the same pixels:
// without blending when every quad in it is opaque (an opaque picture, vertex
// alphas 255, normal blending), and without the colour multiply when every
// vertex is white. The target has no alpha channel: it would only ever hold 1.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_gl.h"
#include "platform/sdl/sdl_system.h"
#include "platform/video.h"

namespace platform {

namespace {

// Used where the window system does not tell (no window manager).
constexpr FrameExtents kDefaultWindowedFrame{3, 26, 3, 3};
// The largest texture side promised before a device can be asked.
constexpr int kTextureSideBeforeDevice = 8192;
// drawQuad flushes at this limit, so a batch holds at most 65536 vertices and flush never reads
// past the 98304 indices that buildPipeline prepares.
constexpr int kMaxBatchQuads = 16384;

// The three locations must agree with the attribute pointers in buildPipeline, and buildProgram
// looks up the uniforms by the names "projection" and "picture".
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
uniform mat4 projection;
out vec4 vertexColor;
out vec2 vertexUv;
void main() {
    gl_Position = projection * vec4(position, 1.0);
    vertexColor = color;
    vertexUv = uv;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vertexColor;
in vec2 vertexUv;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    fragment = texture(picture, vertexUv) * vertexColor;
}
)";

// For batches whose vertices are all white: the product by 1 is the texel.
const char* kUntintedVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
uniform mat4 projection;
out vec2 vertexUv;
void main() {
    gl_Position = projection * vec4(position, 1.0);
    vertexUv = uv;
}
)";

const char* kUntintedFragmentShader = R"(#version 330 core
in vec2 vertexUv;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    fragment = texture(picture, vertexUv);
}
)";

// All four channels at 255. The AND of several colours equals this only when every one of them is
// white.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// One corner as it lies in the vertex buffer. buildPipeline names the byte offsets 0, 12 and 16 as
// plain numbers, so a changed or reordered field must be changed there too.
struct GpuVertex {
    float x, y, z;
    uint32_t color;  // ARGB: bytes B, G, R, A in memory
    float u, v;
};
static_assert(sizeof(GpuVertex) == 24, "vertex layout");

// A texture known by its id. While name is 0 the device has no copy of it, and flush draws with
// the white texture instead.
struct TextureEntry {
    int width = 0, height = 0;
    GLuint name = 0;
    // Set by upload; it lets flush leave blending off.
    bool opaque = false;           // every texel's alpha is 255
    std::vector<uint8_t> pending;  // pixels waiting for the device
};

// One of the two shader programs and where its projection goes.
struct Program {
    GLuint name = 0;
    GLint projection = -1;
};

// Stops at the first texel whose fourth byte, the alpha, is not 255.
bool everyAlphaOpaque(const uint8_t* bgra, size_t texels) {
    if (!bgra) return false;  // a texture without pixels starts transparent
    for (size_t i = 0; i < texels; ++i)
        if (bgra[i * 4 + 3] != 0xFF) return false;
    return true;
}

// Calls come in the order createWindow, createDevice, drawing and present, destroyWindow; without
// a context the drawing methods return at once. Quads wait in batch_ until something forces a
// flush. Whatever changes the projection or touches the target's pixels must flush first, or the
// queued quads would land after it instead of before.
class SdlVideo : public Video {
public:
    int displayWidth() override;
    int displayHeight() override;
    FrameExtents frameExtents(bool fullscreen) override;

    bool createWindow(const WindowSettings& settings) override;
    bool hasWindow() const override { return window_ != nullptr; }
    void showWindow() override;
    void destroyWindow() override;
    void placeWindow(bool fullscreen, int x, int y, int width, int height) override;
    void outerRect(int& x, int& y, int& width, int& height) override;
    void clientSize(int& width, int& height) override;
    void minimizeWindow() override {
        if (window_) SDL_MinimizeWindow(window_);
    }
    // The window system hands out the focus; taking it here would steal it
    // from other programs.
    void focusWindow() override {}
    void pumpEvents(std::vector<VideoEvent>& out) override;

    bool createDevice(bool vsync) override;
    bool hasDevice() const override { return context_ != nullptr; }
    std::string rendererName() override;
    std::string driverName() override;
    DeviceStatus testDevice() override { return DeviceStatus::Ok; }
    bool resetDevice(bool vsync) override;
    int maxTextureSize() override;
    // The size of the off-screen target. It is fixed when the target is built, so after the window
    // changes size it stays the same until resetDevice.
    void backBufferSize(int& width, int& height) override {
        width = targetWidth_;
        height = targetHeight_;
    }

    TextureId createTexture(int width, int height, const uint8_t* bgraBottomUp) override;
    void releaseTexture(TextureId texture) override;

    void clear(uint32_t argb) override;
    void clearRect(int x0, int y0, int x1, int y1, uint32_t argb) override;
    void beginScene() override {}
    void endScene() override { flush(); }
    void present() override;
    bool readBackBuffer(int& width, int& height, std::vector<uint8_t>& bgraTopDown) override;

    void setProjection(const Matrix& m) override;
    void drawQuad(TextureId texture, const QuadVertex v[4], int frame) override;
    int64_t drawCallCount() const override { return drawCalls_; }

private:
    bool ensureVideo();
    bool buildPipeline();
    bool buildProgram(Program& program, const char* vertexSource, const char* fragmentSource);
    bool buildTarget();
    void releaseTarget();
    void upload(TextureEntry& entry, const uint8_t* bgraBottomUp);
    void uploadPending(TextureEntry& entry);
    void flush();
    void clearArea(bool scissor, int x, int y, int w, int h, uint32_t argb);

    bool videoTried_ = false;  // a driver that failed once is not tried again
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlFunctions gl_;
    Program tinted_, untinted_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    // What the context is set to, so that a flush changes only what differs.
    GLuint boundProgram_ = 0;
    bool blending_ = true;
    GLuint framebuffer_ = 0, target_ = 0;
    // Both 0 until the first buildTarget, which makes each at least 1.
    int targetWidth_ = 0, targetHeight_ = 0;
    int maxTexture_ = 0;

    // Entries can exist before there is a device; their pixels then wait in pending until
    // createDevice uploads them.
    std::unordered_map<TextureId, TextureEntry> textures_;
    // Counts up from 1 and is never set back, so an old id does not come to mean a newer texture,
    // and 0 is not handed out.
    TextureId nextTexture_ = 1;

    // Four vertices for each quad, already moved by the world matrix, so a change of that matrix
    // needs no flush.
    std::vector<GpuVertex> batch_;
    TextureId batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Normal;
    bool batchTextureOpaque_ = false;
    // Every quad so far in the batch: opaque (its alphas 255) and white.
    bool batchOpaque_ = true, batchWhite_ = true;
    // Counts the batches drawn by flush; clears and the copy to the window are not included.
    int64_t drawCalls_ = 0;
};

// SDL's drivers that open no window anyone sees: chosen only by name.
bool showsNoWindow(const char* driver) {
    for (const char* hidden : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, hidden) == 0) return true;
    return false;
}

// Starts SDL's video part on first need and remembers the outcome, so later calls cost nothing and
// a failure is reported once.
bool SdlVideo::ensureVideo() {
    if (videoTried_) return videoReady_;
    videoTried_ = true;
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    // An empty variable counts as unset. A driver named here is the only one tried, even one that
    // shows no window.
    if (named && *named) {
        videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoReady_)
            std::fprintf(stderr, "marvenne: the video driver SDL_VIDEODRIVER names (%s) does not start: %s\n", named,
                         SDL_GetError());
        return videoReady_;
    }
    // Otherwise only a driver that shows the window: without a display the
    // game would play unseen and never end.
    std::string said;
    // Goes through the drivers in SDL's own order and stops at the first that starts.
    for (int i = 0; i < SDL_GetNumVideoDrivers() && !videoReady_; ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || showsNoWindow(driver)) continue;
        // The hint makes the SDL_InitSubSystem call below try this one driver instead of choosing
        // for itself.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The reasons are collected, parted by "; ", so that the final message tells why each
        // driver tried was refused.
        if (!videoReady_) said += std::string(said.empty() ? "" : "; ") + SDL_GetError();
    }
    if (!videoReady_)
        std::fprintf(stderr,
                     "marvenne: no display to show the game's window on (SDL: %s). Start it in a desktop "
                     "session (X11 or Wayland), or name a video driver in SDL_VIDEODRIVER.\n",
                     said.empty() ? "no video driver that shows a window" : said.c_str());
    return videoReady_;
}

// The desktop width of display 0. When it cannot be learned, 1024 here goes with the 768 of
// displayHeight.
int SdlVideo::displayWidth() {
    SDL_DisplayMode mode;
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1024;
    return mode.w;
}

int SdlVideo::displayHeight() {
    SDL_DisplayMode mode;
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 768;
    return mode.h;
}

// SDL reports the borders as top, left, bottom, right, while FrameExtents takes left, top, right,
// bottom. Four zeros from SDL count as no answer and give the default frame.
FrameExtents SdlVideo::frameExtents(bool fullscreen) {
    if (fullscreen) return FrameExtents{};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) &&
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right))
        return FrameExtents{left, top, right, bottom};
    return kDefaultWindowedFrame;
}

// The settings describe the outer rectangle, frame included, but SDL wants the client area. There
// is no window to ask yet, so the default frame is taken off: 800 x 600 at (100, 100) becomes a
// client area of 794 x 571 at (103, 126).
bool SdlVideo::createWindow(const WindowSettings& settings) {
    if (!ensureVideo() || window_) return false;
    SDL_SetHint(SDL_HINT_APP_NAME, settings.className.c_str());
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL would otherwise ask for a depth buffer, which nothing here uses.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    FrameExtents f = frameExtents(settings.fullscreen);
    int width = std::max(1, settings.width - f.left - f.right);
    int height = std::max(1, settings.height - f.top - f.bottom);
    // The window stays hidden until showWindow, so it can be placed and given a device first.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), settings.x + f.left, settings.y + f.top, width, height, flags);
    return window_ != nullptr;
}

void SdlVideo::showWindow() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    // A second start asks the running copy to come back: un-minimise it too.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

// Takes an outer rectangle, as createWindow does. In full screen the rectangle is ignored and the
// window covers the desktop.
void SdlVideo::placeWindow(bool fullscreen, int x, int y, int width, int height) {
    if (!window_) return;
    if (fullscreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen has to be left first: frameExtents asks SDL for the real borders only when the
    // window is not in full screen.
    SDL_SetWindowFullscreen(window_, 0);
    FrameExtents f = frameExtents(false);
    SDL_SetWindowSize(window_, std::max(1, width - f.left - f.right), std::max(1, height - f.top - f.bottom));
    SDL_SetWindowPosition(window_, x + f.left, y + f.top);
}

// The reverse of placeWindow: it adds the frame back on. With the default frame a client area of
// 794 x 571 at (103, 126) gives 800 x 600 at (100, 100). Without a window all four are 0.
void SdlVideo::outerRect(int& x, int& y, int& width, int& height) {
    x = y = width = height = 0;
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    FrameExtents f = frameExtents(full);
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    x -= f.left;
    y -= f.top;
    width += f.left + f.right;
    height += f.top + f.bottom;
}

void SdlVideo::clientSize(int& width, int& height) {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

// Appends to what out already holds. The callback captures nothing and reaches out through the
// context pointer.
void SdlVideo::pumpEvents(std::vector<VideoEvent>& out) {
    if (!videoReady_) return;
    pumpSdlEvents(
        [](const SDL_Event& e, void* context) {
            auto& events = *static_cast<std::vector<VideoEvent>*>(context);
            switch (e.type) {
                case SDL_QUIT: events.push_back({VideoEventKind::QuitRequest}); break;
                case SDL_KEYDOWN:
                    // Either Alt key counts. Repeats are skipped, so holding the keys down gives
                    // one event.
                    if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat)
                        events.push_back({VideoEventKind::AltF4});
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_GAINED: events.push_back({VideoEventKind::FocusGained}); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: events.push_back({VideoEventKind::FocusLost}); break;
                        case SDL_WINDOWEVENT_MINIMIZED: events.push_back({VideoEventKind::Minimized}); break;
                        case SDL_WINDOWEVENT_RESTORED: events.push_back({VideoEventKind::Restored}); break;
                        case SDL_WINDOWEVENT_EXPOSED: events.push_back({VideoEventKind::Exposed}); break;
                        default: break;
                    }
                    break;
                default: break;
            }
        },
        &out);
}

// Needs a window and no earlier context. The GL functions are loaded once the context exists, and
// everything below calls through them.
bool SdlVideo::createDevice(bool vsync) {
    if (!window_ || context_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    if (!gl_.load() || !buildPipeline()) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        return false;
    }
    GLint side = 0;
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    maxTexture_ = side;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    // Sized from the window as it is now, which need not be the size asked for in createWindow.
    if (!buildTarget()) return false;
    // Pictures loaded before the window existed.
    for (auto& [id, entry] : textures_) uploadPending(entry);
    return true;
}

// Compiles and links one program and leaves it in use, with its uniforms set. A shader that does
// not compile prints its log, and the other shader is deleted as well.
bool SdlVideo::buildProgram(Program& program, const char* vertexSource, const char* fragmentSource) {
    auto compile = [&](GLenum kind, const char* source) -> GLuint {
        GLuint shader = gl_.CreateShader(kind);
        gl_.ShaderSource(shader, 1, &source, nullptr);
        gl_.CompileShader(shader);
        GLint ok = 0;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[512];
            gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
            gl_.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        if (fs) gl_.DeleteShader(fs);
        return false;
    }
    program.name = gl_.CreateProgram();
    gl_.AttachShader(program.name, vs);
    gl_.AttachShader(program.name, fs);
    gl_.LinkProgram(program.name);
    // The linked program keeps what it needs: a deleted shader that is still attached goes away
    // with its program.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint linked = 0;
    gl_.GetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    // Uniform calls act on the program in use, so this must come before them. Setting the
    // projection here also covers one given before the device existed, when setProjection could
    // only store it.
    gl_.UseProgram(program.name);
    program.projection = gl_.GetUniformLocation(program.name, "projection");
    // Unit 0 is the texture unit every bind in this class goes to, since none other is ever
    // selected.
    gl_.Uniform1i(gl_.GetUniformLocation(program.name, "picture"), 0);
    // Row vectors times a row-major matrix read as column-major: the same product.
    gl_.UniformMatrix4fv(program.projection, 1, GL_FALSE, &projection_.m[0][0]);
    boundProgram_ = program.name;
    return true;
}

// Makes what stays the same for the life of the context. The state set here must agree with
// boundProgram_ and blending_, because flush trusts those two instead of asking GL.
bool SdlVideo::buildPipeline() {
    if (!buildProgram(untinted_, kUntintedVertexShader, kUntintedFragmentShader) ||
        !buildProgram(tinted_, kVertexShader, kFragmentShader))
        return false;

    // The vertex array remembers the attribute pointers and the index buffer. It stays bound from
    // here on, so flush only has to refill the vertex buffer.
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
    // GL_BGRA puts the bytes B, G, R, A back in order and GL_TRUE scales them to 0..1: the colour
    // 0xFF8040C0 arrives as red 128/255, green 64/255, blue 192/255, alpha 1.
    gl_.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(12));
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(16));
    gl_.EnableVertexAttribArray(0);
    gl_.EnableVertexAttribArray(1);
    gl_.EnableVertexAttribArray(2);
    // Each quad is the strip 0 1 2 3: triangles 0 1 2 and 2 1 3.
    std::vector<uint32_t> indices(static_cast<size_t>(kMaxBatchQuads) * 6);
    // Quad 0 gets 0 1 2 2 1 3 and quad 1 gets 4 5 6 6 5 7. The order never changes, so one static
    // buffer serves all batches.
    for (uint32_t q = 0; q < static_cast<uint32_t>(kMaxBatchQuads); ++q) {
        uint32_t* i = &indices[q * 6];
        uint32_t b = q * 4;
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 2;
        i[4] = b + 1;
        i[5] = b + 3;
    }
    gl_.GenBuffers(1, &ibo_);
    // Bound while the vertex array is, so that the vertex array keeps it.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);

    // A quad without a texture shows its vertex colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl_.Disable(GL_DEPTH_TEST);
    // A quad mirrored by the world matrix or by its corner order winds the other way and must
    // still show.
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    blending_ = true;
    // Pixel rows follow each other without padding, both in uploads and when reading back.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

// Replaces the off-screen target with a new black one of the window's present size. What was drawn
// before is lost. Returns false when neither format gives a complete framebuffer.
bool SdlVideo::buildTarget() {
    releaseTarget();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // The drawable size is in pixels; the window size stands in when SDL gives none. A side is
    // kept at 1 or more because an attachment of size 0 is not complete.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    targetWidth_ = std::max(1, w);
    targetHeight_ = std::max(1, h);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Without an alpha channel where the device renders to one: it would only
    // ever hold 1, and the rasterizer blends less.
    bool complete = false;
    for (GLint format : {GL_RGB8, GL_RGBA8}) {
        // On the second pass this drops the texture of the format that was refused.
        if (target_) gl_.DeleteTextures(1, &target_);
        gl_.GenTextures(1, &target_);
        gl_.BindTexture(GL_TEXTURE_2D, target_);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, format, targetWidth_, targetHeight_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
        complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) break;
    }
    gl_.Viewport(0, 0, targetWidth_, targetHeight_);
    // The texture was allocated without data, so its contents are undefined until cleared.
    clearArea(false, 0, 0, 0, 0, 0xFF000000u);
    return complete;
}

// Zeroing the names makes a second call harmless and lets buildTarget call this when there is
// nothing to release yet.
void SdlVideo::releaseTarget() {
    if (!context_) return;
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (target_) gl_.DeleteTextures(1, &target_);
    framebuffer_ = target_ = 0;
}

// Takes everything down in reverse: GL objects while the context still exists, then the context,
// then the window. The names go back to 0, so a new window and device can be made afterwards.
void SdlVideo::destroyWindow() {
    if (context_) {
        // Queued quads are dropped, not drawn.
        batch_.clear();
        releaseTarget();
        for (auto& [id, entry] : textures_)
            if (entry.name) gl_.DeleteTextures(1, &entry.name);
        if (white_) gl_.DeleteTextures(1, &white_);
        if (ibo_) gl_.DeleteBuffers(1, &ibo_);
        if (vbo_) gl_.DeleteBuffers(1, &vbo_);
        if (vao_) gl_.DeleteVertexArrays(1, &vao_);
        for (Program* p : {&tinted_, &untinted_}) {
            if (p->name) gl_.DeleteProgram(p->name);
            *p = Program{};
        }
        vao_ = vbo_ = ibo_ = white_ = boundProgram_ = 0;
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    // Textures die with the device; releasing one later does nothing.
    textures_.clear();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

// Empty without a device or when GL gives no string.
std::string SdlVideo::rendererName() {
    const GLubyte* s = context_ ? gl_.GetString(GL_RENDERER) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

// This is the GL version string, which drivers commonly extend with their own name and version.
std::string SdlVideo::driverName() {
    const GLubyte* s = context_ ? gl_.GetString(GL_VERSION) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Keeps the context, so textures and programs survive; only vsync and the target change. This is
// how the target follows a new window size.
bool SdlVideo::resetDevice(bool vsync) {
    if (!context_) return false;
    // Draws the queued quads into the old target; left in the batch, they would turn up in the new
    // one.
    flush();
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return buildTarget();
}

int SdlVideo::maxTextureSize() { return context_ && maxTexture_ > 0 ? maxTexture_ : kTextureSideBeforeDevice; }

// Expects an entry that has no GL name yet, since the name is overwritten. The texture stays
// bound, which does no harm because flush binds its own each time.
void SdlVideo::upload(TextureEntry& entry, const uint8_t* bgraBottomUp) {
    gl_.GenTextures(1, &entry.name);
    gl_.BindTexture(GL_TEXTURE_2D, entry.name);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgraBottomUp);
    entry.opaque = everyAlphaOpaque(bgraBottomUp, static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height));
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Coordinates outside 0..1 wrap round. With linear filtering, samples at the very edge also
    // mix in texels from the opposite edge.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Does nothing without a device or when the texture is already there, so callers need not check.
void SdlVideo::uploadPending(TextureEntry& entry) {
    if (!context_ || entry.name) return;
    upload(entry, entry.pending.empty() ? nullptr : entry.pending.data());
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<uint8_t>().swap(entry.pending);
}

TextureId SdlVideo::createTexture(int width, int height, const uint8_t* bgraBottomUp) {
    TextureId id = nextTexture_++;
    TextureEntry& entry = textures_[id];
    entry.width = width;
    entry.height = height;
    // With a device the pixels go straight to it and no copy is kept.
    if (context_ && bgraBottomUp) {
        upload(entry, bgraBottomUp);
        return id;
    }
    // Pixels wait here for a device made later; a texture without pixels starts zeroed.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bgraBottomUp) entry.pending.assign(bgraBottomUp, bgraBottomUp + bytes);
    else entry.pending.assign(bytes, 0);
    // With a device this sends the zeroed pixels at once; without one it returns and they wait for
    // createDevice.
    uploadPending(entry);
    return id;
}

// Unknown ids are ignored, among them those of textures that destroyWindow already dropped.
void SdlVideo::releaseTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    // The queued quads still need this texture, so they are drawn before it goes.
    if (batchTexture_ == texture) flush();
    if (context_ && it->second.name) gl_.DeleteTextures(1, &it->second.name);
    textures_.erase(it);
}

// The queued quads were given under the old projection, so they are drawn before it changes.
void SdlVideo::setProjection(const Matrix& m) {
    flush();
    Video::setProjection(m);
    if (!context_) return;
    // A uniform belongs to its program, so both need the new matrix, whichever is used next.
    for (const Program* p : {&tinted_, &untinted_}) {
        gl_.UseProgram(p->name);
        gl_.UniformMatrix4fv(p->projection, 1, GL_FALSE, &projection_.m[0][0]);
    }
    // The loop ends on the untinted program, so that is the one in use now.
    boundProgram_ = untinted_.name;
}

// Only queues the quad. It joins the batch when texture and blending match and there is room;
// otherwise the batch is drawn first, which keeps the draw order.
void SdlVideo::drawQuad(TextureId texture, const QuadVertex v[4], int) {
    if (!context_) return;
    if (!batch_.empty() && (texture != batchTexture_ || blend_ != batchBlend_)) flush();
    if (batch_.size() >= static_cast<size_t>(kMaxBatchQuads) * 4) flush();
    // The texture is looked up once per batch, since all quads in a batch share it.
    if (batch_.empty()) {
        auto it = textures_.find(texture);
        // No texture draws through the white one.
        batchTextureOpaque_ = it == textures_.end() || !it->second.name || it->second.opaque;
        batchOpaque_ = batchWhite_ = true;
    }
    batchTexture_ = texture;
    batchBlend_ = blend_;
    // A bit survives the AND only if all four corners have it. Three white corners and one
    // 0x80FFFFFF give 0x80FFFFFF: not white, and with a top byte of 0x80 not opaque either.
    const uint32_t colors = v[0].color & v[1].color & v[2].color & v[3].color;
    // Once false, both flags stay false until the next batch: one tinted or translucent quad
    // decides for all.
    batchWhite_ = batchWhite_ && colors == kWhite;
    batchOpaque_ = batchOpaque_ && colors >> 24 == 0xFF;
    for (int i = 0; i < 4; ++i) {
        GpuVertex g;
        // Done now, with the world matrix of this moment; the shader applies just the projection.
        transformPoint(world_, v[i].x, v[i].y, v[i].z, g.x, g.y, g.z);
        g.color = v[i].color;
        g.u = v[i].u;
        g.v = v[i].v;
        batch_.push_back(g);
    }
}

// Draws the queued quads in one call and empties the batch. With nothing queued it costs nothing
// and counts no draw call.
void SdlVideo::flush() {
    if (batch_.empty() || !context_) {
        batch_.clear();
        return;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.Viewport(0, 0, targetWidth_, targetHeight_);
    auto it = textures_.find(batchTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, it != textures_.end() && it->second.name ? it->second.name : white_);
    // Normal blending of an opaque quad writes the source as it is.
    bool blend = batchBlend_ == BlendMode::Additive || !batchOpaque_ || !batchTextureOpaque_;
    if (blend != blending_) {
        if (blend) gl_.Enable(GL_BLEND);
        else gl_.Disable(GL_BLEND);
        blending_ = blend;
    }
    // The last two factors leave the target's alpha alone. For a source of 200 with alpha 128 over
    // 100, additive gives about 200 (100 + 100), normal about 150 (100 + 50).
    if (blend && batchBlend_ == BlendMode::Additive) gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else if (blend) gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // The untinted program ignores the vertex colours, so it may be used only when all of them are
    // white.
    GLuint program = batchWhite_ ? untinted_.name : tinted_.name;
    if (program != boundProgram_) {
        gl_.UseProgram(program);
        boundProgram_ = program;
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Gives the buffer a new store each time, so the driver need not wait for earlier draws that
    // still read the old one.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(GpuVertex)), batch_.data(),
                   GL_STREAM_DRAW);
    // Four vertices make six indices: a batch of 2 quads has 8 vertices and draws 12 indices. The
    // null pointer means the start of the bound index buffer.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    batch_.clear();
}

// Fills the target, or with scissor only the given rectangle, whose y counts from the bottom. The
// alpha of argb is ignored and 1 is written. Callers flush beforehand where quads may be queued.
void SdlVideo::clearArea(bool scissor, int x, int y, int w, int h, uint32_t argb) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (scissor) {
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(x, y, w, h);
    }
    gl_.ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f, 1.0f);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor would also cut later quads, whole clears and the copy in present.
    if (scissor) gl_.Disable(GL_SCISSOR_TEST);
}

void SdlVideo::clear(uint32_t argb) {
    if (!context_) return;
    // Quads queued before the clear must be covered by it, not appear on top.
    flush();
    clearArea(false, 0, 0, 0, 0, argb);
}

// Clears columns x0 to x1 - 1 and rows y0 to y1 - 1, cut to the target. On a target 600 high, rows
// 10 to 30 become a scissor rectangle at y = 570 with height 20.
void SdlVideo::clearRect(int x0, int y0, int x1, int y1, uint32_t argb) {
    if (!context_) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, targetWidth_);
    y1 = std::min(y1, targetHeight_);
    // An empty rectangle, or one wholly outside, ends here; GL rejects negative scissor sizes.
    if (x1 <= x0 || y1 <= y0) return;
    flush();
    // Rows count from the top here and from the bottom in the framebuffer.
    clearArea(true, x0, targetHeight_ - y1, x1 - x0, y1 - y0, argb);
}

// Copies the target to the window and swaps. The target itself is untouched, so its picture is
// still there for readBackBuffer or further drawing.
void SdlVideo::present() {
    if (!context_) return;
    flush();
    int w = 0, h = 0;
    // The window may have changed size since the target was built. The picture is then stretched
    // with linear filtering; at equal sizes it is copied pixel for pixel.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.BlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                        w == targetWidth_ && h == targetHeight_ ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    // Drawing goes to the target again, not to the window.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// Draws what is queued first, so the copy holds everything drawn up to this call. Where the target
// has no alpha channel, GL fills in 255.
bool SdlVideo::readBackBuffer(int& width, int& height, std::vector<uint8_t>& bgraTopDown) {
    if (!context_) return false;
    flush();
    width = targetWidth_;
    height = targetHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    bgraTopDown.resize(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    // GL gives the bottom row first, so the rows are copied in reverse: at height 600, row 0 comes
    // from row 599.
    for (int y = 0; y < height; ++y)
        std::memcpy(&bgraTopDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return true;
}

}  // namespace

// Calling it again installs the same object. Nothing is opened here: SDL's video part starts with
// the first call that needs it.
void installSdlVideo() {
    static SdlVideo* video = new SdlVideo();  // lives to the end: textures may be released at exit
    installVideo(video);
}

}  // namespace platform
