// The window and the graphics device, shaped by what the engine's window and
// drawing code expect of them: one window (full screen is a borderless window
// covering the display), a back buffer the size of its client area, managed
// textures, quads drawn as two-triangle strips under a world and a projection
// transform (row vectors, see platform/matrix.h), normal or additive alpha
// blending, and a queue of window-system events.
//
// Every quad lies at z = 0 and draw order alone decides what is on top.
// Texts crossing this boundary are UTF-8.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/system.h"  // platform::video()

namespace platform {

// One vertex of a quad: position, diffuse colour (32-bit ARGB), texture u, v.
struct QuadVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

enum class BlendMode : uint8_t {
    Normal,    // source alpha, inverse source alpha
    Additive,  // source alpha, one
};

// 0 is no texture: a quad without one is drawn in its vertex colour.
using TextureId = uint32_t;

enum class DeviceStatus {
    Ok,
    Lost,      // not usable and not yet ready to be reset
    NotReset,  // usable again after a reset
};

// Extra pixels a window frame and caption add around the client area.
struct FrameExtents {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowSettings {
    std::string className;  // also names the window to the window system
    std::string title;
    bool fullscreen = true;
    // Outer rectangle of the window.
    int x = 0, y = 0, width = 0, height = 0;
};

enum class VideoEventKind {
    QuitRequest,  // the window's close button (or the window system) asks to quit
    AltF4,        // Alt+F4 pressed; the close policy judges it
    FocusGained,  // the window has the keyboard focus again
    FocusLost,
    Minimized,
    Restored,
    Exposed,      // the window's background must be repainted
};

struct VideoEvent {
    VideoEventKind kind;
};

class Video {
public:
    virtual ~Video() = default;

    // Display
    virtual int displayWidth() = 0;
    virtual int displayHeight() = 0;
    virtual FrameExtents frameExtents(bool fullscreen) = 0;

    // Window. createWindow makes it hidden; showWindow shows it.
    virtual bool createWindow(const WindowSettings& settings) = 0;
    virtual bool hasWindow() const = 0;
    virtual void showWindow() = 0;
    virtual void destroyWindow() = 0;  // the device goes with it
    // Full screen covers the display; windowed places the outer rectangle.
    virtual void placeWindow(bool fullscreen, int x, int y, int width, int height) = 0;
    virtual void outerRect(int& x, int& y, int& width, int& height) = 0;
    virtual void clientSize(int& width, int& height) = 0;
    virtual void minimizeWindow() = 0;
    virtual void focusWindow() = 0;
    // Takes every waiting window-system event, oldest first.
    virtual void pumpEvents(std::vector<VideoEvent>& out) = 0;

    // Device
    virtual bool createDevice(bool vsync) = 0;
    virtual bool hasDevice() const = 0;
    virtual std::string rendererName() = 0;
    virtual std::string driverName() = 0;
    virtual DeviceStatus testDevice() = 0;
    // Rebuilds the back buffer at the current client size with the given
    // presentation; managed textures survive.
    virtual bool resetDevice(bool vsync) = 0;
    // The largest texture side the device takes.
    virtual int maxTextureSize() = 0;
    virtual void backBufferSize(int& width, int& height) = 0;

    // Textures from BGRA pixels, bottom row first (rows of width x 4 bytes).
    // A texture made before the device exists keeps its pixels and is
    // uploaded when the device is there; releasing one after the device is
    // gone does nothing.
    virtual TextureId createTexture(int width, int height, const uint8_t* bgraBottomUp) = 0;
    virtual void releaseTexture(TextureId texture) = 0;

    // Frame. Rectangles are in back-buffer pixels from the top-left corner,
    // x0..x1 and y0..y1 exclusive of x1 and y1. Clears touch the colour only.
    virtual void clear(uint32_t argb) = 0;
    virtual void clearRect(int x0, int y0, int x1, int y1, uint32_t argb) = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void present() = 0;
    // The back buffer as presented last: BGRA, top row first.
    virtual bool readBackBuffer(int& width, int& height, std::vector<uint8_t>& bgraTopDown) = 0;

    // Transforms and blending: state kept for every draw that follows. The
    // backends read the world transform and the blend mode as they draw.
    const Matrix& world() const { return world_; }
    const Matrix& projection() const { return projection_; }
    BlendMode blend() const { return blend_; }
    void setWorld(const Matrix& m) { world_ = m; }
    // Rows 0 to 2 of m and the translation row given, written straight in.
    void setWorldRows(const Matrix& m, const float (&row3)[4]) {
        std::memcpy(world_.m[0], m.m[0], sizeof world_.m[0] * 3);
        std::memcpy(world_.m[3], row3, sizeof world_.m[3]);
    }
    virtual void setProjection(const Matrix& m) { projection_ = m; }
    void setBlend(BlendMode mode) { blend_ = mode; }

    // Draws the strip v[0], v[1], v[2], v[3] (triangles 0 1 2 and 1 2 3).
    // frame is the image frame drawn, for recording backends (-1 when none).
    virtual void drawQuad(TextureId texture, const QuadVertex v[4], int frame = -1) = 0;
    // The strip (x0, y0, uAtX0, vAtY0), (x1, y0, uAtX1, vAtY0), (x0, y1,
    // uAtX0, vAtY1), (x1, y1, uAtX1, vAtY1) at z = 0 in one colour: the
    // quad of an image frame. A backend may take it without the vertices;
    // by default it goes through drawQuad. (Out of line: a caller should not
    // build the vertices on the guess that the backend wants them.)
    virtual void drawFrameQuad(TextureId texture, float x0, float x1, float y0, float y1, float uAtX0, float uAtX1,
                               float vAtY1, float vAtY0, uint32_t argb, int frame);
    // Draw calls issued to the device so far (batched backends count batches).
    virtual int64_t drawCallCount() const = 0;

protected:
    Matrix world_ = identityMatrix();
    Matrix projection_ = identityMatrix();
    BlendMode blend_ = BlendMode::Normal;
};

// Installs a video backend (the caller keeps it alive for the whole run).
void installVideo(Video* video);

}  // namespace platform
