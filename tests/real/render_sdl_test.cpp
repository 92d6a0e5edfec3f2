// The real window and OpenGL device (SDL_VIDEODRIVER=offscreen on Mesa, or
// under Xvfb): open the window, draw a frame, save a screenshot and read its
// pixels back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_system.h"
#include "platform/video.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "services/render/window.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"

namespace {

// A 2 x 2 texture of one colour with one frame over all of it.
void solidImage(Image& image, uint32_t bgra) {
    image.width = image.height = 2;
    image.frameCount = 1;
    image.frames = new UV*[1]{new UV{}};
    image.frames[0]->uRight = image.frames[0]->vTop = 1.0f;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) pixels.push_back((bgra >> (8 * k)) & 0xFF);
    image.createTexture(pixels.data());
    image.pixelsLoaded = true;
}

// 0xRRGGBB of the BMP pixel at (x, y from the top) of a 24-bit bottom-up file.
uint32_t bmpPixel(const imagew::Bytes& bmp, int width, int height, int x, int y) {
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const uint8_t* p = &bmp[54 + stride * (height - 1 - y) + x * 3];
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

bool near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

}  // namespace

TEST(SdlVideo, DrawsAFrameAndSavesTheScreenshotOfIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::installSdlBackend();
    TempDir dir;
    platform::Video& video = platform::video();

    // Made before the window exists (as a font loaded in "onInit" is): kept and uploaded later.
    Image red(0), blue(0);
    solidImage(red, 0xFFFF0000);
    {
        Window window;
        window.setFullscreen(false);
        window.setClientSize(64, 48);
        window.setWindowedViewSize(64, 48);
        window.init();
        ASSERT_TRUE(video.hasDevice());
        EXPECT_GE(video.maxTextureSize(), 1024);
        solidImage(blue, 0x800000FF);  // half-transparent blue
        ASSERT_TRUE(window.checkDevice());

        window.beginFrame();
        int64_t calls = video.drawCallCount();
        // Left half red; a half-transparent blue square over its right part; then
        // an additive red square over the lower end of the blue strip.
        red.drawFrameAt(0, -16, 0, 32, 48, nullptr, 0);
        blue.drawFrameAt(0, -8, 0, 16, 16, nullptr, 0);
        blue.drawFrameAt(0, 16, 0, 16, 48, nullptr, 0);
        video.setBlend(platform::BlendMode::Additive);
        red.drawFrameAt(0, 16, -16, 16, 16, nullptr, 0);
        video.setBlend(platform::BlendMode::Normal);
        window.endFrame();
        // red, then two blues in one batch, then the additive red.
        EXPECT_EQ(video.drawCallCount() - calls, 3);
        window.screenshot();
    }
    // The device is gone: releasing a texture now does nothing.
    red.unload();
    blue.unload();

    imagew::Bytes bmp = imagew::readFile("Screen_001.bmp");
    ASSERT_GT(bmp.size(), 54u);
    int width = bmp[18] | bmp[19] << 8, height = bmp[22] | bmp[23] << 8;
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    EXPECT_TRUE(near(bmpPixel(bmp, width, height, 4, 24), 0xFF0000));            // red
    EXPECT_TRUE(near(bmpPixel(bmp, width, height, 26, 24), 0x7F0080));           // blue over red
    EXPECT_TRUE(near(bmpPixel(bmp, width, height, 48, 2), 0x000080));            // blue over black
    EXPECT_TRUE(near(bmpPixel(bmp, width, height, 48, 40), 0xFF0080));           // red added, y-up: low
}

TEST(SdlVideo, BatchesOnlyConsecutiveQuadsOfOneTextureAndBlend) {
    platform::installSdlBackend();
    platform::Video& video = platform::video();
    Window window;
    window.setFullscreen(false);
    window.setClientSize(32, 32);
    window.init();
    Image a(0), b(0);
    solidImage(a, 0xFFFFFFFF);
    solidImage(b, 0xFF000000);
    window.beginFrame();
    int64_t calls = video.drawCallCount();
    for (int i = 0; i < 100; ++i) a.drawFrameAt(0, i, 0, 1, 1, nullptr, 0);
    for (int i = 0; i < 10; ++i) (i % 2 ? a : b).drawFrameAt(0, 0, i, 1, 1, nullptr, 0);
    window.endFrame();
    EXPECT_EQ(video.drawCallCount() - calls, 11);  // the run of a, then every change of texture
}

// Quads of an opaque picture may be drawn without blending; anything that lets
// the back show through must still blend, also when it shares a batch with
// opaque quads, and tints still multiply.
TEST(SdlVideo, BlendsWhatIsNotOpaqueAndTintsWhatIsTinted) {
    platform::installSdlBackend();
    platform::Video& video = platform::video();
    Window window;
    window.setFullscreen(false);
    window.setClientSize(64, 16);
    window.setWindowedViewSize(64, 16);
    window.init();
    Image white(0), red(0), clear(0), holed(0);
    solidImage(white, 0xFFFFFFFF);
    solidImage(red, 0xFFFF0000);
    solidImage(clear, 0x00FF0000);
    solidImage(holed, 0xFFFF0000);
    {
        // The same red with one texel transparent: not an opaque picture.
        const uint8_t pixels[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0};
        holed.createTexture(pixels);
    }
    const Color halfSeen{1, 1, 1, 0.5f}, darker{0.5f, 1, 1, 1};
    window.beginFrame();
    white.drawFrameAt(0, 0, 0, 64, 16, nullptr, 0);
    red.drawFrameAt(0, -28, 0, 8, 16, &halfSeen, 0);  // x 0..8: tinted see-through
    clear.drawFrameAt(0, -20, 0, 8, 16, nullptr, 0);  // x 8..16: transparent picture
    red.drawFrameAt(0, -12, 0, 8, 16, nullptr, 0);    // x 16..24: opaque, then
    red.drawFrameAt(0, -4, 0, 8, 16, &halfSeen, 0);   // x 24..32: see-through in its batch
    red.drawFrameAt(0, 4, 0, 8, 16, &darker, 0);      // x 32..40: opaque tint
    holed.drawFrameAt(0, 20, 0, 24, 16, nullptr, 0);  // x 40..64
    window.endFrame();

    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(video.readBackBuffer(width, height, bgra));
    ASSERT_EQ(width, 64);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
    };
    const struct {
        int x;
        uint32_t argb;
    } expected[] = {{4, 0xFFFF8080}, {12, 0xFFFFFFFF}, {20, 0xFFFF0000}, {28, 0xFFFF8080}, {36, 0xFF7F0000}};
    for (const auto& e : expected) {
        EXPECT_EQ(pixel(e.x, 8) >> 24, 0xFFu) << "x " << e.x;
        EXPECT_TRUE(near(pixel(e.x, 8) & 0xFFFFFF, e.argb & 0xFFFFFF))
            << "x " << e.x << ": " << std::hex << pixel(e.x, 8);
    }
    // Filtering spreads the transparent texel over the picture: somewhere it
    // lets the white through, which only blending shows.
    bool whiteShows = false;
    for (int x = 40; x < 64; ++x)
        for (int y = 0; y < 16; ++y) whiteShows = whiteShows || ((pixel(x, y) >> 8) & 0xFF) > 0;
    EXPECT_TRUE(whiteShows);
    for (Image* image : {&white, &red, &clear, &holed}) image->unload();
}
