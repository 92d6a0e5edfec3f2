// Many small sprites of one picture per frame through the real window and
// OpenGL device, for a software rasterizer (Mesa llvmpipe with
// LP_NUM_THREADS=0 under Xvfb; tests/bench/sprite_raster_compare.sh runs it
// beside another engine drawing the same). Reports the process CPU time per
// sprite per frame: with a single-threaded driver that is the whole cost,
// engine and rasterizer together.
//
// Arguments: sprites, on-screen side in tenths of a pixel, picture (0 opaque,
// 1 with transparent corners and a soft edge). SPRITE_BENCH_FRAMES sets the
// timed frames (60), for a profiler to see the frames above the start-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/matrix.h"
#include "platform/sdl/sdl_system.h"
#include "platform/video.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "services/render/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSide = 16;
constexpr int kWarmFrames = 10;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A 16 x 16 picture: a warm gradient, opaque or a disc fading out at its rim.
void spriteImage(Image& image, bool alpha) {
    image.width = image.height = kSide;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(y * kSide + x) * 4];
            p[0] = static_cast<uint8_t>(40 + x * 8);
            p[1] = static_cast<uint8_t>(120 + y * 6);
            p[2] = 230;
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            float edge = (kSide / 2.0f - std::sqrt(dx * dx + dy * dy)) * 128.0f;
            p[3] = alpha ? static_cast<uint8_t>(edge <= 0 ? 0 : edge >= 255 ? 255 : edge) : 255;
        }
    image.createTexture(pixels.data());
    image.frameCount = 1;
    image.frames = new UV*[1]{new UV{}};
    image.frames[0]->uRight = image.frames[0]->vTop = 1.0f;
    image.pixelsLoaded = true;
}

void BM_Sprites(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int sprites = static_cast<int>(state.range(0));
    const float side = static_cast<float>(state.range(1)) / 10.0f;
    platform::installSdlBackend();
    Window window;
    window.setFullscreen(false);
    window.setClientSize(kWidth, kHeight);
    window.setWindowedViewSize(kWidth, kHeight);
    window.init();
    Image image(0);
    spriteImage(image, state.range(2) != 0);
    // The same spread as the other engine's side of the comparison.
    std::vector<float> xs, ys;
    for (int i = 0; i < sprites; ++i) {
        xs.push_back(static_cast<float>((i * 37) % kWidth) - kWidth / 2.0f);
        ys.push_back(kHeight / 2.0f - static_cast<float>((i * 53) % kHeight));
    }
    platform::Video& video = platform::video();
    auto frame = [&] {
        window.checkDevice();
        window.beginFrame();
        for (int i = 0; i < sprites; ++i) image.drawFrameAt(video, 0, xs[i], ys[i], side, side, nullptr, 0);
        window.endFrame();
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();

    int64_t frames = 0;
    int64_t callsBefore = video.drawCallCount();
    double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    double cpu = processCpuSeconds() - cpuBefore;
    state.counters["cpu_us_per_sprite"] = cpu * 1e6 / static_cast<double>(frames) / sprites;
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(video.drawCallCount() - callsBefore) / static_cast<double>(frames);
    state.SetLabel(video.rendererName());
    // SPRITE_BENCH_FRAME=path keeps the pixels of one more frame mixing both
    // pictures, tints, mirroring and additive blending, to compare two builds'
    // pictures byte for byte.
    if (const char* keep = std::getenv("SPRITE_BENCH_FRAME")) {
        Image other(0);
        spriteImage(other, state.range(2) == 0);
        const Color tints[] = {{1, 1, 1, 1}, {1, 0.5f, 0.25f, 1}, {1, 1, 1, 0.5f}, {0.2f, 0.8f, 1, 0.75f}};
        window.beginFrame();
        for (int i = 0; i < sprites; ++i) {
            video.setBlend(i % 13 == 5 ? platform::BlendMode::Additive : platform::BlendMode::Normal);
            const Image& picture = i % 5 == 2 ? other : image;
            picture.drawFrameAt(video, 0, xs[i] + 0.3f * (i % 3), ys[i], side, side, &tints[(i / 3) % 4], i % 4);
        }
        video.setBlend(platform::BlendMode::Normal);
        window.endFrame();
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        if (video.readBackBuffer(w, h, pixels))
            if (FILE* f = std::fopen(keep, "wb")) {
                std::fwrite(pixels.data(), 1, pixels.size(), f);
                std::fclose(f);
            }
        other.unload();
    }
    image.unload();
    window.teardown();
}

BENCHMARK(BM_Sprites)
    ->ArgNames({"sprites", "tenths_px", "alpha"})
    ->ArgsProduct({{1000, 10000}, {225, 480}, {0, 1}})
    ->Iterations(std::getenv("SPRITE_BENCH_FRAMES") ? std::atoi(std::getenv("SPRITE_BENCH_FRAMES")) : 60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
