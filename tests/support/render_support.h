// Helpers for the render tests: a fresh headless video, the game's frame
// clock, streams over test bytes, and recorded draws.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_video.h"
#include "support/image_writer.h"

class FileStream;

namespace rendertest {

// The headless video back to its first state (no window, no textures).
platform::HeadlessVideo& freshVideo();
// A game object as gGame with the clock at `clock` (deleted at scope end).
class ClockScope {
public:
    explicit ClockScope(double clock = 100.0, float delta = 0.0f);
    ~ClockScope();
    void set(double clock, float delta);
    void step(float delta);  // clock += delta, frame delta := delta
};
// The bytes as a file in the working directory, opened for reading.
std::unique_ptr<FileStream> streamOf(const imagew::Bytes& bytes, const std::string& name = "record.bin");
// Draws recorded since the last call (the record is emptied).
std::vector<platform::RecordedDraw> takeDraws();

// The rasterised frame of the last present as 0xRRGGBBAA pixels, top row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Frame presentedFrame();
// Compares with the golden PNG at path (each channel within tolerance); a
// missing golden is written from the frame and the comparison fails.
::testing::AssertionResult matchesGoldenAt(const Frame& frame, const std::string& path, int tolerance = 0);
#ifdef MARVENNE_SOURCE_DIR
// tests/golden/<name>.png
inline ::testing::AssertionResult matchesGolden(const Frame& frame, const std::string& name, int tolerance = 0) {
    return matchesGoldenAt(frame, std::string(MARVENNE_SOURCE_DIR) + "/tests/golden/" + name + ".png", tolerance);
}
#endif

}  // namespace rendertest
