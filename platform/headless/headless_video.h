// Headless window and graphics device for tests and the headless runner.
// Nothing is shown: every clear and draw of a frame is recorded (texture and
// frame, the four corners after the world transform, colour, blend mode, the
// projection in force), and screenshots are rendered from that record by a
// small software rasteriser.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/video.h"

namespace platform {

struct RecordedDraw {
    RecordedDraw() : x{}, y{}, u{}, v{} {}
    // The corners left for the caller to write: a draw is recorded for every
    // quad of every frame.
    RecordedDraw(TextureId tex, int frameIndex, uint32_t argb, BlendMode mode, uint32_t projection)
        : texture(tex), frame(frameIndex), color(argb), blend(mode), projectionIndex(projection) {}
    TextureId texture = 0;
    int frame = -1;
    // Corners in strip order after the world transform (view units, y up).
    float x[4], y[4];
    float u[4], v[4];
    uint32_t color = 0;
    BlendMode blend = BlendMode::Normal;
    // The projection in force, as an index into the projections of its frame:
    // a frame's draws rarely see more than one.
    uint32_t projectionIndex = 0;
};

struct RecordedClear {
    bool whole = true;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t color = 0;
};

// One step of a frame, in the order it was issued.
struct RecordedOp {
    // Not value-initialised byte by byte before the members' own initialisers:
    // an op is made for every draw.
    RecordedOp() {}
    // A draw whose corners the caller writes next.
    RecordedOp(TextureId texture, int frame, uint32_t argb, BlendMode blend, uint32_t projectionIndex)
        : isDraw(true), draw(texture, frame, argb, blend, projectionIndex) {}
    bool isDraw = false;
    RecordedDraw draw;
    RecordedClear clear;
};

struct HeadlessTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // BGRA, bottom row first
};

class HeadlessVideo : public Video {
public:
    HeadlessVideo();

    int displayWidth() override { return displayWidth_; }
    int displayHeight() override { return displayHeight_; }
    FrameExtents frameExtents(bool fullscreen) override;

    bool createWindow(const WindowSettings& settings) override;
    bool hasWindow() const override { return windowOpen_; }
    void showWindow() override { shown = true; }
    void destroyWindow() override;
    void placeWindow(bool fullscreen, int x, int y, int width, int height) override;
    void outerRect(int& x, int& y, int& width, int& height) override;
    void clientSize(int& width, int& height) override;
    void minimizeWindow() override;
    void focusWindow() override { ++focusCount; }
    void pumpEvents(std::vector<VideoEvent>& out) override;

    bool createDevice(bool vsync) override;
    bool hasDevice() const override { return deviceOpen_; }
    std::string rendererName() override { return "headless rasteriser"; }
    std::string driverName() override { return "headless"; }
    DeviceStatus testDevice() override;
    bool resetDevice(bool vsync) override;
    int maxTextureSize() override { return maxTextureSize_; }
    void backBufferSize(int& width, int& height) override;

    TextureId createTexture(int width, int height, const uint8_t* bgraBottomUp) override;
    void releaseTexture(TextureId texture) override;

    void clear(uint32_t argb) override;
    void clearRect(int x0, int y0, int x1, int y1, uint32_t argb) override;
    void beginScene() override { inScene = true; }
    void endScene() override { inScene = false; }
    void present() override;
    bool readBackBuffer(int& width, int& height, std::vector<uint8_t>& bgraTopDown) override;

    void setProjection(const Matrix& m) override;
    void drawQuad(TextureId texture, const QuadVertex v[4], int frame = -1) override;
    void drawFrameQuad(TextureId texture, float x0, float x1, float y0, float y1, float uAtX0, float uAtX1,
                       float vAtY1, float vAtY0, uint32_t argb, int frame) override;
    int64_t drawCallCount() const override { return drawCalls_; }

    // Test controls
    // Back to a fresh state: no window, no device, no textures, no events,
    // a 1920 x 1080 display.
    void reset();
    void setDisplaySize(int width, int height) {
        displayWidth_ = width;
        displayHeight_ = height;
    }
    void setMaxTextureSize(int size) { maxTextureSize_ = size; }
    void postEvent(VideoEventKind kind) { events_.push_back({kind}); }
    // Device loss: testDevice answers these in turn, then Ok forever.
    void queueDeviceStatus(DeviceStatus status) { statusQueue_.push_back(status); }
    bool failNextReset = false;
    bool failCreateWindow = false;
    bool failCreateDevice = false;

    // The record: ops of the frame being built (since the last present) and
    // of the last presented frame.
    const std::vector<RecordedOp>& ops() const { return ops_; }
    const std::vector<RecordedOp>& presentedOps() const { return presented_; }
    // Only the draws of the frame being built / of the last presented frame.
    std::vector<RecordedDraw> draws() const;
    std::vector<RecordedDraw> presentedDraws() const;
    void clearRecord();

    // Renders ops, whose draws index projections, into a width x height BGRA
    // buffer, top row first.
    std::vector<uint8_t> rasterise(const std::vector<RecordedOp>& ops, const std::vector<Matrix>& projections,
                                   int width, int height) const;

    const HeadlessTexture* texture(TextureId id) const;
    int liveTextureCount() const { return static_cast<int>(textures_.size()); }

    WindowSettings created;  // what the window was created with
    bool shown = false;
    bool minimized = false;
    bool fullscreen = false;
    bool vsync = false;
    bool inScene = false;
    int focusCount = 0;
    int resetCount = 0;
    int presentCount = 0;

private:
    int displayWidth_ = 1920, displayHeight_ = 1080;
    int maxTextureSize_ = 4096;
    bool windowOpen_ = false;
    bool deviceOpen_ = false;
    int winX_ = 0, winY_ = 0, winW_ = 0, winH_ = 0;  // outer rectangle
    int backWidth_ = 0, backHeight_ = 0;
    std::vector<VideoEvent> events_;
    std::vector<DeviceStatus> statusQueue_;
    std::map<TextureId, HeadlessTexture> textures_;
    TextureId nextTexture_ = 1;
    std::vector<RecordedOp> ops_;
    std::vector<RecordedOp> presented_;
    // The projections the draws of ops_ / presented_ index: the first is the
    // one in force when the frame began, the last the one in force now.
    std::vector<Matrix> projections_{identityMatrix()};
    std::vector<Matrix> presentedProjections_{identityMatrix()};
    // The draw count when the last projection was set: one replaced before
    // any draw used it is overwritten, so the list stays no longer than the
    // frame's draws.
    int64_t drawsAtProjection_ = 0;
    uint32_t projectionIndex_ = 0;  // of the last
    // Starts the frame's projection list with the one in force.
    void restartProjections();
    void growOps();
    void drawFrameQuadAfterGrowing(TextureId texture, float x0, float x1, float y0, float y1, float uAtX0,
                                   float uAtX1, float vAtY1, float vAtY0, uint32_t argb, int frame);
    RecordedDraw& newDraw(TextureId texture, int frame, uint32_t argb);
    bool presentedOnce_ = false;
    int64_t drawCalls_ = 0;
};

// The headless video used by default (and by tests).
HeadlessVideo& headlessVideo();

}  // namespace platform
