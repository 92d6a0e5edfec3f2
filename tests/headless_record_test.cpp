// The headless recorder: each draw is rasterised under the projection that
// was in force when it was drawn, through projection changes within a frame
// and after the next frame has begun; a frame quad records the corners a
// general quad with the same vertices records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless_video.h"
#include "platform/matrix.h"
#include "support/render_support.h"

using platform::HeadlessVideo;
using platform::Matrix;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

class HeadlessRecord : public ::testing::Test {
protected:
    void SetUp() override {
        video.setDisplaySize(16, 16);
        platform::WindowSettings settings;
        settings.fullscreen = true;
        ASSERT_TRUE(video.createWindow(settings));
        ASSERT_TRUE(video.createDevice(false));
    }

    // A quad from (x0, y0) to (x1, y1) in the draw's units, in one colour.
    void quad(float x0, float y0, float x1, float y1, uint32_t argb) {
        const platform::QuadVertex v[4] = {
            {x0, y0, 0, argb, 0, 0}, {x1, y0, 0, argb, 1, 0}, {x0, y1, 0, argb, 0, 1}, {x1, y1, 0, argb, 1, 1}};
        video.drawQuad(0, v, -1);
    }

    // The presented frame's pixel as 0xAARRGGBB.
    uint32_t pixel(int x, int y) {
        int w = 0, h = 0;
        std::vector<uint8_t> bgra;
        if (!video.readBackBuffer(w, h, bgra)) return 0;
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
        return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

    HeadlessVideo& video = rendertest::freshVideo();
    // Doubles the view: the quad (0, 0)-(0.5, 0.5) covers the top right quarter.
    const Matrix doubled = platform::scalingMatrix(2.0f, 2.0f);
    const Matrix identity = platform::identityMatrix();
};

}  // namespace

TEST_F(HeadlessRecord, EachDrawKeepsTheProjectionItWasDrawnUnder) {
    // (0, 0)-(0.5, 0.5): pixels 8..11 x 4..7 as it stands, 8..15 x 0..7 doubled.
    // (-0.5, -0.5)-(0, 0): pixels 4..7 x 8..11 as it stands, 0..7 x 8..15 doubled.
    struct Case {
        const char* name;
        bool firstDoubled;             // the red quad's projection
        bool setBetween;               // the other projection set before the green one
        bool secondDoubled;            // the green quad's projection
        bool nextFrameChangesIt;       // the next frame sets another one before the read-back
    };
    const Case cases[] = {
        {"changed between the draws", true, false, false, false},
        {"set to the one in force, then changed", false, true, true, false},
        {"set twice before a draw", false, true, false, false},
        {"one for both", true, false, true, true},
        {"the next frame has its own", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        video.setProjection(c.firstDoubled ? doubled : identity);
        quad(0.0f, 0.0f, 0.5f, 0.5f, kRed);
        if (c.setBetween) video.setProjection(c.secondDoubled ? identity : doubled);
        video.setProjection(c.secondDoubled ? doubled : identity);
        quad(-0.5f, -0.5f, 0.0f, 0.0f, kGreen);
        video.present();
        if (c.nextFrameChangesIt) {
            video.setProjection(c.secondDoubled ? identity : doubled);
            quad(-1.0f, -1.0f, 1.0f, 1.0f, kRed);
        }
        EXPECT_EQ(pixel(9, 5), kRed);
        EXPECT_EQ(pixel(14, 1), c.firstDoubled ? kRed : 0xFF000000u);
        EXPECT_EQ(pixel(5, 9), kGreen);
        EXPECT_EQ(pixel(1, 14), c.secondDoubled ? kGreen : 0xFF000000u);
        video.present();
    }
}

TEST_F(HeadlessRecord, FrameQuadRecordsWhatTheGeneralQuadRecords) {
    // A transform with every entry in play, and corners whose sums round.
    Matrix world = platform::multiply(platform::rotationZMatrix(0.7f), platform::translationMatrix(0.1f, -3.3f));
    world.m[2][0] = 0.25f;
    world.m[2][1] = -1.5f;
    video.setWorld(world);
    const float x0 = -7.3f, x1 = 11.9f, y0 = 0.3f, y1 = -5.7f;
    const platform::QuadVertex v[4] = {{x0, y0, 0, 0x80FF00FFu, 0.1f, 0.9f},
                                       {x1, y0, 0, 0x80FF00FFu, 0.6f, 0.9f},
                                       {x0, y1, 0, 0x80FF00FFu, 0.1f, 0.2f},
                                       {x1, y1, 0, 0x80FF00FFu, 0.6f, 0.2f}};
    video.drawQuad(3, v, 2);
    video.drawFrameQuad(3, x0, x1, y0, y1, 0.1f, 0.6f, 0.2f, 0.9f, 0x80FF00FFu, 2);
    std::vector<platform::RecordedDraw> draws = video.draws();
    ASSERT_EQ(draws.size(), 2u);
    const platform::RecordedDraw& a = draws[0];
    const platform::RecordedDraw& b = draws[1];
    EXPECT_EQ(std::memcmp(a.x, b.x, sizeof a.x), 0);
    EXPECT_EQ(std::memcmp(a.y, b.y, sizeof a.y), 0);
    EXPECT_EQ(std::memcmp(a.u, b.u, sizeof a.u), 0);
    EXPECT_EQ(std::memcmp(a.v, b.v, sizeof a.v), 0);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.projectionIndex, b.projectionIndex);
}
