// 10,000 animated object views per frame through the real window and OpenGL
// device (SDL_VIDEODRIVER=offscreen on Mesa): frames per second and draw
// calls per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/matrix.h"
#include "platform/sdl/sdl_system.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/render/image.h"
#include "services/render/object_view.h"
#include "services/render/window.h"

namespace {

constexpr int kViews = 10000;
// Both the strip's cells and the animation's indices 0 to 7 come from this count, and the strip's
// 256 pixels of width hold exactly eight cells of 32.
constexpr int kFrames = 8;

// A 256 x 32 strip of eight 32 x 32 frames in shades of grey.
void stripImage(Image& image) {
    image.width = 256;
    image.height = 32;
    std::vector<uint8_t> pixels(256 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = &pixels[(y * 256 + x) * 4];
            // The shade rises by 24 per cell, from 64 in frame 0 to 232 in frame 7. The cell's top
            // two rows and left two columns get alpha 0.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(64 + (x / 32) * 24);
            p[3] = (x % 32 < 2 || y < 2) ? 0 : 255;
        }
    image.createTexture(pixels.data());
    image.frameCount = kFrames;
    image.frames = new UV*[kFrames];
    for (int i = 0; i < kFrames; ++i) {
        image.frames[i] = new UV;
        // Half a texel is trimmed at each edge so that filtering does not pick up the neighbouring
        // frame: frame 1 spans 32.5/256 to 63.5/256.
        image.frames[i]->uLeft = (i * 32 + 0.5f) / 256;
        image.frames[i]->uRight = (i * 32 + 31.5f) / 256;
        image.frames[i]->vTop = 1 - 0.5f / 32;
        image.frames[i]->vBottom = 1 - 31.5f / 32;
    }
    image.pixelsLoaded = true;
}

void BM_AnimatedObjectViews(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::installSdlBackend();
    gGame = new Game();
    gGame->clock = 1000.0;
    Window window;
    window.setFullscreen(false);
    window.init();
    Image image(0);
    stripImage(image);

    std::vector<std::unique_ptr<ObjectViewAnimatedData>> descriptions;
    for (int mode = 0; mode < 3; ++mode) {
        auto d = std::make_unique<ObjectViewAnimatedData>();
        d->image = &image;
        // The pointer is assigned directly, so the use count is raised by hand, once per
        // description.
        ++image.useCount;
        d->w = d->h = 24;
        d->animation.frameCount = kFrames;
        d->animation.frames = new int32_t[kFrames];
        for (int i = 0; i < kFrames; ++i) d->animation.frames[i] = i;
        d->animation.frameTime = 0.05f;
        d->animation.loop = true;
        d->animation.randomStart = true;
        d->animation.syncMode = mode;
        descriptions.push_back(std::move(d));
    }
    std::vector<std::unique_ptr<ObjectView>> views;
    std::vector<float> xs, ys;
    for (int i = 0; i < kViews; ++i) {
        views.emplace_back(descriptions[i % 3]->createView());
        // Positions repeat every 1920 views, so 10,000 views overlap five or six deep.
        xs.push_back(static_cast<float>((i * 37) % 960) - 480);
        ys.push_back(static_cast<float>((i * 53) % 640) - 320);
    }

    platform::Video& video = platform::video();
    int64_t frames = 0;
    // Sampled after setup, so that only calls made inside the timed loop are counted.
    int64_t callsBefore = video.drawCallCount();
    for (auto _ : state) {
        gGame->frameDelta = 1.0f / 60;
        // A fixed step keeps the animation independent of rendering speed; a frame time of 0.05
        // equals three steps.
        gGame->clock += 1.0 / 60;
        window.checkDevice();
        window.beginFrame();
        for (int i = 0; i < kViews; ++i) {
            views[i]->update();
            video.setWorld(platform::translationMatrix(xs[i], -ys[i]));
            views[i]->draw();
        }
        // Without this reset the last view's translation, (-117, 293), would still be set when the
        // bars are drawn.
        video.setWorld(platform::identityMatrix());
        window.drawBars();
        window.endFrame();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] =
        frames ? static_cast<double>(video.drawCallCount() - callsBefore) / static_cast<double>(frames) : 0.0;
    state.counters["views"] = kViews;

    // Views go before the descriptions that created them, and the image before the window whose
    // device holds its texture.
    views.clear();
    descriptions.clear();
    image.unload();
    window.teardown();
    delete gGame;
    gGame = nullptr;
}

// Wall time also drives the fps rate, so time spent waiting off the CPU counts.
BENCHMARK(BM_AnimatedObjectViews)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
