// The program's one window and the graphics device everything is drawn on.
// Three sizes decide what the player sees: the design size in game units
// (origin at the centre of the view, letterboxed onto a full-screen display),
// the windowed view size (the projection in windowed mode) and the client
// size in pixels (the window's client area in windowed mode).
//
// In windowed mode the pointer follows the drawn picture: client pixels are
// scaled by windowed view size over client size and the origin is the
// centre of the client area, so what is under the pointer is what it hits.
#pragma once
#include <cstdint>
#include <deque>

#include "platform/video.h"

// What the main loop's close policy judges; everything else the window
// handles itself while pumping.
struct WindowMessage {
    enum Kind { Quit, AltF4 };
    Kind kind = Quit;
};

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static constexpr const char* kClassName = "MarvenneEngine";

    char16_t title[64] = {};                 // caption, taken when the window is created
    platform::Video* device = nullptr;       // the graphics device once init made it
    bool presentVsync = false;               // presentation kept for every reset
    bool active = true;                      // has the focus and is not minimised
    float designWidth = 1024.0f, designHeight = 768.0f;
    float halfDesignWidth = 512.0f, halfDesignHeight = 384.0f;
    float windowedViewWidth = 960.0f, windowedViewHeight = 640.0f;
    float screenWidth = 0.0f, screenHeight = 0.0f;  // primary display, read at construction
    int32_t clientWidth = 1024, clientHeight = 768;
    float pointerScaleX = 1.0f, pointerScaleY = 1.0f;  // game units per pixel
    // pointer = (client - bar) x scale - origin: half the design size in full
    // screen, half the windowed view size in windowed mode.
    float pointerOriginX = 512.0f, pointerOriginY = 384.0f;
    bool fullscreen = true;
    bool appliedFullscreen = false;
    int32_t barMode = 0;                     // 0 none yet, 1 left and right, 2 top and bottom
    float barWidth = 0.0f, barHeight = 0.0f; // pixels
    bool vsync = false;

    // Creates the window and the device (fatal on failure).
    void init();
    // Letterbox, projection, transforms and blending.
    void setupView();
    // False when the frame must be skipped (device lost or reset failed).
    bool checkDevice();
    void beginFrame();
    void drawBars();
    void endFrame();
    // Saves the presented frame as the first free "Screen_NNN.bmp".
    void screenshot();

    void setDesignSize(int32_t w, int32_t h);
    void setWindowedViewSize(int32_t w, int32_t h);
    void setClientSize(int32_t w, int32_t h);
    void setFullscreen(bool on) { fullscreen = on; }
    void setVsync(bool on) { vsync = on; }
    // The localized string with that index, cut at 63 units; no string, no change.
    void setTitle(int32_t index);
    // Applies fullscreen, client size and vsync to the existing window and device.
    void applyMode();
    // Outer size of a window with the client size in the current style.
    void adjustedRect(int32_t& width, int32_t& height) const;
    // A windowed window with a w x h client area, frame and caption included,
    // fits on the display.
    bool fitsDesktop(int32_t w, int32_t h) const;
    // Becoming inactive pauses the music and sounds under the window's pause
    // key (and minimises a full-screen window); becoming active resumes them.
    void setActive(bool on);

    // Takes the next message the close policy judges (a quit request or
    // Alt+F4), pumping the window system when none is waiting; false when the
    // queue is empty. Activation and focus are handled on the way.
    bool takeMessage(WindowMessage& out);
    // Lets a judged message through: Alt+F4 then closes the window, which
    // asks to quit.
    void dispatchMessage(const WindowMessage& message);
    // One window-system event; true when handled.
    bool handleMessage(const platform::VideoEvent& event);

    // Client pixels to game units (origin at the view centre, y down) and back.
    void clientToPointer(float clientX, float clientY, float& pointerX, float& pointerY) const;
    void pointerToClient(float pointerX, float pointerY, int32_t& clientX, int32_t& clientY) const;

    void teardown();

private:
    void pump();
    std::deque<WindowMessage> pending_;
};

extern Window* gWindow;

// Screenshot file name for n: "Screen_" + n (at least three digits) + ".bmp".
void screenshotName(int32_t n, char* out, int capacity);
// A 24-bit bottom-up BMP of BGRA pixels given top row first; false when the
// file cannot be written.
bool writeBmp(const char* path, int width, int height, const uint8_t* bgraTopDown);
