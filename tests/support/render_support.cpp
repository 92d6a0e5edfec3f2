/*
 * Gives render tests a known starting state and ways to inspect the result, either as recorded
 * draw calls or as rasterised pixels. A test resets the video and holds a ClockScope while it
 * draws, then takes the draws or compares the presented frame with a golden picture. Frame pixels
 * run top row first, so both the read-back and the golden comparison convert from BGRA bytes.
 */
#include <gtest/gtest.h>

#include "support/render_support.h"

#include <cstdlib>

#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/png_decoder.h"

namespace rendertest {

platform::HeadlessVideo& freshVideo() {
    platform::installVideo(nullptr);
    platform::HeadlessVideo& v = platform::headlessVideo();
    v.reset();
    return v;
}

ClockScope::ClockScope(double clock, float delta) {
    // The previous gGame is not kept, so scopes must not nest.
    gGame = new Game();
    set(clock, delta);
}

ClockScope::~ClockScope() {
    delete gGame;
    gGame = nullptr;
}

void ClockScope::set(double clock, float delta) {
    gGame->clock = clock;
    gGame->frameDelta = delta;
}

void ClockScope::step(float delta) { set(gGame->clock + delta, delta); }

std::unique_ptr<FileStream> streamOf(const imagew::Bytes& bytes, const std::string& name) {
    // The file must be complete before the stream opens it, and it stays on disk afterwards.
    imagew::writeFile(name, bytes);
    return std::make_unique<FileStream>(utf8ToWide(name).c_str(), u"rb");
}

std::vector<platform::RecordedDraw> takeDraws() {
    platform::HeadlessVideo& v = platform::headlessVideo();
    std::vector<platform::RecordedDraw> draws = v.draws();
    v.clearRecord();
    return draws;
}

Frame presentedFrame() {
    platform::HeadlessVideo& v = platform::headlessVideo();
    Frame f;
    std::vector<uint8_t> bgra;
    // A failed read leaves the pixel list empty.
    if (!v.readBackBuffer(f.width, f.height, bgra)) return f;
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        const uint8_t* p = &bgra[i * 4];
        // Reorders BGRA and forces full alpha: bytes 1, 2, 3 become 0x030201FF.
        f.pixels[i] = static_cast<uint32_t>(p[2]) << 24 | p[1] << 16 | p[0] << 8 | 0xFF;
    }
    return f;
}

::testing::AssertionResult matchesGoldenAt(const Frame& frame, const std::string& path, int tolerance) {
    imagew::Bytes bytes = imagew::readFile(path);
    // An empty file counts as missing too. The run that writes the golden still fails, so a new
    // picture cannot pass unnoticed.
    if (bytes.empty()) {
        imagew::Rgba picture(frame.width, frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) picture.set(x, y, frame.at(x, y));
        imagew::writeFile(path, imagew::png(picture, imagew::PngKind::Rgb8));
        return ::testing::AssertionFailure() << "golden " << path << " was missing and has been written";
    }
    DecodedPicture golden;
    DecodeStatus s = decodePng(bytes.data(), bytes.size(), 4096, golden);
    if (!s.ok()) return ::testing::AssertionFailure() << path << ": " << s.reason;
    // The loop below indexes the golden with the frame's dimensions, so the sizes must agree
    // first.
    if (golden.width != frame.width || golden.height != frame.height)
        return ::testing::AssertionFailure() << "size " << frame.width << "x" << frame.height << " against "
                                             << golden.width << "x" << golden.height;
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The decoded rows are read bottom first: with height 100, frame row 0 meets golden
            // row 99.
            const uint8_t* g = &golden.pixels[(static_cast<size_t>(frame.height - 1 - y) * frame.width + x) * 4];
            uint32_t c = frame.at(x, y);
            int dr = std::abs(static_cast<int>(c >> 24) - g[2]);
            int dg = std::abs(static_cast<int>((c >> 16) & 0xFF) - g[1]);
            int db = std::abs(static_cast<int>((c >> 8) & 0xFF) - g[0]);
            // A pixel counts once however many channels are off; alpha is not compared.
            if (dr > tolerance || dg > tolerance || db > tolerance) ++differing;
        }
    if (differing) return ::testing::AssertionFailure() << differing << " pixels differ from " << path;
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
