/*
 * Opens the window and its graphics device, fits the game view onto the display, and turns
 * window-system events into state changes or queued messages. The size, vsync and full-screen
 * setters only store values; init uses them for a new window and applyMode brings an existing one
 * into line, both calling setupView to derive the projection, bars and pointer factors. The frame
 * methods and applyMode return early while device is null, which it is before init and after
 * teardown.
 */
#include "services/render/window.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "services/core/console.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/render/content_links.h"

Window* gWindow = nullptr;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Drops the fraction toward zero, so -3.7 gives -3. The value must fit in 32 bits, as the cast is
// undefined otherwise.
int32_t trunc32(float v) { return static_cast<int32_t>(v); }

// Low byte first whatever the host's byte order, as BMP fields require; putU32 does the same.
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

Window::Window() {
    platform::Video& video = platform::video();
    screenWidth = static_cast<float>(video.displayWidth());
    screenHeight = static_cast<float>(video.displayHeight());
}

Window::~Window() { teardown(); }

void Window::init() {
    Console::log("Initialization window...");
    platform::Video& video = platform::video();

    int32_t outerWidth, outerHeight;
    // With full screen off, the window is centred by its outer size, frame included: a 1030-pixel
    // outer width on a 1920-pixel display starts at 960 - 515 = 445.
    adjustedRect(outerWidth, outerHeight);
    platform::WindowSettings settings;
    settings.className = kClassName;
    settings.title = wideToUtf8(title);
    settings.fullscreen = fullscreen;
    settings.x = trunc32(screenWidth * 0.5f - static_cast<float>(outerWidth / 2));
    settings.y = trunc32(screenHeight * 0.5f - static_cast<float>(outerHeight / 2));
    settings.width = fullscreen ? trunc32(screenWidth) : outerWidth;
    settings.height = fullscreen ? trunc32(screenHeight) : outerHeight;
    if (!video.createWindow(settings)) {
        teardown();
        Console::fatal("Window creation error!");
    }

    // Copied once here because later resets reuse presentVsync; a changed vsync setting waits for
    // applyMode.
    presentVsync = vsync;
    if (!video.createDevice(presentVsync))
        Console::fatal("Failed to create device (Fullscreen:%d, Width:%d, Height:%d)!", fullscreen ? 1 : 0,
                       trunc32(screenWidth), trunc32(screenHeight));
    Console::log(" - renderer: %s", video.rendererName().c_str());
    Console::log(" - driver: %s", video.driverName().c_str());
    Console::log("Create device (Fullscreen:%d, Width:%d, Height:%d) successfully", fullscreen ? 1 : 0,
                 trunc32(screenWidth), trunc32(screenHeight));
    // Set only once the device exists, since a non-null device is what lets the frame methods run.
    device = &video;
    setupView();
    video.showWindow();
    Console::log("Init window successfully");
}

// Must run again after each device reset and after a change of design or view size, because the
// projection and pointer factors are computed only here.
void Window::setupView() {
    platform::Video& video = device ? *device : platform::video();
    platform::Matrix projection;
    if (fullscreen) {
        float viewWidth, viewHeight;
        // The threshold is the display against 4:3, whatever the design aspect.
        if (screenHeight * 4.0f <= screenWidth * 3.0f) {
            // On a 1920 x 1080 display with a 1024 x 768 design, the view is 768 units high and
            // ceil(1365.33) = 1366 wide. The 342 spare units are about 480.7 pixels, so each side
            // bar is ceil(240.35) = 241 pixels.
            barMode = 1;
            viewHeight = designHeight;
            viewWidth = std::ceil((designHeight / screenHeight) * screenWidth);
            barWidth = std::ceil((viewWidth - designWidth) / (viewWidth / screenWidth) * 0.5f);
            barHeight = 0.0f;
        } else {
            // On a 1280 x 1024 display with the same design, the view is 1024 units wide and
            // ceil(819.2) = 820 high, which leaves bars of ceil(32.47) = 33 pixels at top and
            // bottom.
            barMode = 2;
            viewWidth = designWidth;
            viewHeight = std::ceil((designWidth / screenWidth) * screenHeight);
            barWidth = 0.0f;
            barHeight = std::ceil((viewHeight - designHeight) / (viewHeight / screenHeight) * 0.5f);
        }
        projection = platform::orthoLHMatrix(viewWidth, viewHeight, 0.0f, 1.0f);
        pointerScaleX = viewWidth / screenWidth;
        pointerScaleY = viewHeight / screenHeight;
        pointerOriginX = halfDesignWidth;
        pointerOriginY = halfDesignHeight;
    } else {
        projection = platform::orthoLHMatrix(windowedViewWidth, windowedViewHeight, 0.0f, 1.0f);
        barWidth = 0.0f;
        barHeight = 0.0f;
        // An empty client area gives scale 0 instead of a division by zero; pointerToClient tests
        // for that 0.
        pointerScaleX = clientWidth > 0 ? windowedViewWidth / static_cast<float>(clientWidth) : 0.0f;
        pointerScaleY = clientHeight > 0 ? windowedViewHeight / static_cast<float>(clientHeight) : 0.0f;
        pointerOriginX = windowedViewWidth * 0.5f;
        pointerOriginY = windowedViewHeight * 0.5f;
    }
    video.setProjection(projection);
    video.setWorld(platform::identityMatrix());
    video.setBlend(platform::BlendMode::Normal);
    // Records the mode now in force, so that applyMode can tell a real switch from a repeated
    // call.
    appliedFullscreen = fullscreen;
    video.focusWindow();
}

bool Window::checkDevice() {
    if (!device) return false;
    platform::DeviceStatus status = device->testDevice();
    if (status == platform::DeviceStatus::Ok) return true;
    if (status == platform::DeviceStatus::Lost) {
        if (device->testDevice() == platform::DeviceStatus::NotReset) {
            platform::sys().sleepMs(10);
            return false;
        }
    }
    // A successful reset is followed by setupView, so that projection, world matrix and blending
    // are set again before the next frame draws.
    if (!device->resetDevice(presentVsync)) return false;
    setupView();
    return true;
}

void Window::beginFrame() {
    if (!device) return;
    device->clear(kOpaqueBlack);
    device->beginScene();
}

// Paints the bars over whatever the frame drew outside the design area, so it has to come after
// the drawing and before endFrame presents it. The last two numbers given to clearRect are the
// right and bottom edges, not a size.
void Window::drawBars() {
    if (!device || !fullscreen) return;
    int32_t w = trunc32(screenWidth), h = trunc32(screenHeight);
    if (barMode == 1) {
        device->clearRect(0, 0, trunc32(barWidth), h, kOpaqueBlack);
        device->clearRect(trunc32(screenWidth - barWidth), 0, w, h, kOpaqueBlack);
    } else {
        device->clearRect(0, 0, w, trunc32(barHeight), kOpaqueBlack);
        device->clearRect(0, trunc32(screenHeight - barHeight), w, h, kOpaqueBlack);
    }
}

void Window::endFrame() {
    if (!device) return;
    device->endScene();
    device->present();
}

void screenshotName(int32_t n, char* out, int capacity) {
    platform::numberedFileName("Screen_", n, ".bmp", out, static_cast<size_t>(capacity));
}

bool writeBmp(const char* path, int width, int height, const uint8_t* bgraTopDown) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) with the
    // low two bits cleared gives 16, so one pad byte follows each row.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    size_t pixelBytes = stride * height;
    std::vector<uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // Total size is the 54 header bytes plus the padded rows; a 5 x 2 picture gives 54 + 32 = 86.
    putU32(out, static_cast<uint32_t>(54 + pixelBytes));
    putU32(out, 0);
    putU32(out, 54);
    putU32(out, 40);
    putU32(out, static_cast<uint32_t>(width));
    putU32(out, static_cast<uint32_t>(height));
    putU16(out, 1);
    putU16(out, 24);
    putU32(out, 0);
    putU32(out, static_cast<uint32_t>(pixelBytes));
    putU32(out, 2835);
    putU32(out, 2835);
    putU32(out, 0);
    putU32(out, 0);
    // A positive height in the header means bottom row first, so the top-down source is walked
    // from its last row. The fourth byte of each pixel, alpha, is skipped.
    for (int row = height - 1; row >= 0; --row) {
        const uint8_t* src = bgraTopDown + static_cast<size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x, src += 4) {
            out.push_back(src[0]);
            out.push_back(src[1]);
            out.push_back(src[2]);
        }
        for (size_t pad = static_cast<size_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    std::FILE* file = platform::openFile(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first in the condition so that the file is closed even after a short write,
    // and a failure while flushing also counts.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Without a device, readable pixels or a free file name, nothing is written.
void Window::screenshot() {
    if (!device) return;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!device->readBackBuffer(width, height, pixels)) return;
    char name[32];
    if (platform::firstFreeNumberedFile("Screen_", ".bmp", name, sizeof name)) writeBmp(name, width, height, pixels.data());
}

void Window::setDesignSize(int32_t w, int32_t h) {
    designWidth = static_cast<float>(w);
    designHeight = static_cast<float>(h);
    halfDesignWidth = static_cast<float>(w) * 0.5f;
    halfDesignHeight = static_cast<float>(h) * 0.5f;
}

void Window::setWindowedViewSize(int32_t w, int32_t h) {
    windowedViewWidth = static_cast<float>(w);
    windowedViewHeight = static_cast<float>(h);
}

void Window::setClientSize(int32_t w, int32_t h) {
    clientWidth = w;
    clientHeight = h;
}

void Window::setTitle(int32_t index) {
    const char16_t* text = render::localizedString(index);
    if (!text) return;
    wstrCopyBounded(title, text, 64);
}

void Window::adjustedRect(int32_t& width, int32_t& height) const {
    platform::FrameExtents f = platform::video().frameExtents(fullscreen);
    width = clientWidth + f.left + f.right;
    height = clientHeight + f.top + f.bottom;
}

// Asks for the windowed frame even while full screen is on, so a size can be checked before
// switching.
bool Window::fitsDesktop(int32_t w, int32_t h) const {
    platform::FrameExtents f = platform::video().frameExtents(false);
    return static_cast<float>(w + f.left + f.right) <= screenWidth &&
           static_cast<float>(h + f.top + f.bottom) <= screenHeight;
}

// Compares the wanted settings with those in force and resets the device only when something
// differs. In full screen a new client size is just kept, and it is used on the switch back to a
// window.
void Window::applyMode() {
    if (!device) return;
    bool reset = presentVsync != vsync;
    presentVsync = vsync;
    if (fullscreen != appliedFullscreen) {
        if (fullscreen) {
            device->placeWindow(true, 0, 0, trunc32(screenWidth), trunc32(screenHeight));
        } else {
            int32_t w, h;
            adjustedRect(w, h);
            device->placeWindow(false, trunc32(screenWidth * 0.5f - static_cast<float>(w / 2)),
                                trunc32(screenHeight * 0.5f - static_cast<float>(h / 2)), w, h);
        }
        reset = true;
    } else if (!fullscreen) {
        int32_t currentWidth, currentHeight;
        device->clientSize(currentWidth, currentHeight);
        if (currentWidth != clientWidth || currentHeight != clientHeight) {
            // Resized about its current centre.
            int32_t left, top, outerWidth, outerHeight;
            device->outerRect(left, top, outerWidth, outerHeight);
            // A window at left 100 with outer width 1040 has its centre at 620; a new outer width
            // of 816 then puts left at 620 - 408 = 212.
            int32_t centreX = left + trunc32(static_cast<float>(outerWidth) * 0.5f);
            int32_t centreY = top + trunc32(static_cast<float>(outerHeight) * 0.5f);
            int32_t w, h;
            adjustedRect(w, h);
            device->placeWindow(false, centreX - trunc32(0.5f * static_cast<float>(w)),
                                centreY - trunc32(0.5f * static_cast<float>(h)), w, h);
            reset = true;
        }
    }
    if (!reset) return;
    device->resetDevice(presentVsync);
    setupView();
}

void Window::setActive(bool on) {
    // Losing focus and being minimised can both report the same change; the second report stops
    // here, so audio is paused once.
    if (on == active) return;
    active = on;
    if (gAudio) {
        gAudio->pauseMusic(!on, kPauseByWindow);
        gAudio->pauseSounds(!on, kPauseByWindow);
    }
    if (!on && fullscreen && device) device->minimizeWindow();
}

bool Window::handleMessage(const platform::VideoEvent& event) {
    using platform::VideoEventKind;
    switch (event.kind) {
        case VideoEventKind::FocusGained:
        case VideoEventKind::Restored:
            setActive(true);
            return true;
        case VideoEventKind::FocusLost:
        case VideoEventKind::Minimized:
            setActive(false);
            return true;
        case VideoEventKind::QuitRequest:
            // Closing asks to quit; the main loop's close policy decides.
            pending_.push_back({WindowMessage::Quit});
            return true;
        case VideoEventKind::AltF4:
            pending_.push_back({WindowMessage::AltF4});
            return true;
        case VideoEventKind::Exposed:
            platform::video().focusWindow();
            return true;
    }
    return false;
}

// Events are gathered first and handled afterwards, in the order they arrived.
void Window::pump() {
    std::vector<platform::VideoEvent> events;
    platform::video().pumpEvents(events);
    for (const platform::VideoEvent& e : events) handleMessage(e);
}

bool Window::takeMessage(WindowMessage& out) {
    // The window system is asked only when the queue is empty, so messages queued together come
    // out one by one before newer events are handled.
    if (pending_.empty()) pump();
    if (pending_.empty()) return false;
    out = pending_.front();
    pending_.pop_front();
    return true;
}

void Window::dispatchMessage(const WindowMessage& message) {
    // The Quit joins the end of the queue and comes back through takeMessage to be judged in its
    // turn. Dispatching a Quit does nothing here.
    if (message.kind == WindowMessage::AltF4) pending_.push_back({WindowMessage::Quit});
}

void Window::clientToPointer(float clientX, float clientY, float& pointerX, float& pointerY) const {
    // With the 1920-pixel display above, client x 960 gives (960 - 241) x 0.7115 - 512, about
    // -0.5, which is the view centre give or take the rounding of the bar.
    pointerX = (clientX - barWidth) * pointerScaleX - pointerOriginX;
    pointerY = (clientY - barHeight) * pointerScaleY - pointerOriginY;
}

void Window::pointerToClient(float pointerX, float pointerY, int32_t& clientX, int32_t& clientY) const {
    // The inverse of clientToPointer, cut to whole pixels, so a round trip can be off by one.
    clientX = pointerScaleX != 0.0f ? trunc32((pointerX + pointerOriginX) / pointerScaleX + barWidth) : 0;
    clientY = pointerScaleY != 0.0f ? trunc32((pointerY + pointerOriginY) / pointerScaleY + barHeight) : 0;
}

// May run more than once, as after a failed init and again in the destructor: the window is
// destroyed only if it exists. The device belongs to the platform, so only the pointer is cleared.
void Window::teardown() {
    if (platform::video().hasWindow()) platform::video().destroyWindow();
    device = nullptr;
}
