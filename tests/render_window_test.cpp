// The window on the headless device: letterbox, projection and pointer
// mapping, bars, mode changes, device loss, window-system messages and
// numbered screenshots.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/headless_system.h"
#include "services/core/data.h"
#include "services/render/image.h"
#include "services/render/window.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"

using platform::HeadlessVideo;
using platform::RecordedOp;

namespace {

class WindowTest : public ::testing::Test {
protected:
    HeadlessVideo& video = rendertest::freshVideo();
    TempDir dir;

    // The display size and the choice of full screen have to be set before init(), which works out
    // the view and creates the window from them.
    std::unique_ptr<Window> openWindow(int screenW, int screenH, bool fullscreen = true) {
        video.setDisplaySize(screenW, screenH);
        auto w = std::make_unique<Window>();
        w->setFullscreen(fullscreen);
        w->init();
        return w;
    }
    std::vector<RecordedOp> clears() {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : video.ops())
            if (!op.isDraw) out.push_back(op);
        return out;
    }
};

}  // namespace

TEST_F(WindowTest, LetterboxOfEachDisplayShape) {
    // In mode 1 the design height is kept and the view takes the screen's shape: 768 * 1920 / 1080
    // rounds up to 1366. A bar is half the surplus in screen pixels, (1366 - 1024) / 2 * 1920 /
    // 1366 = 240.4, up to 241. Mode 2 does the same with the height. A design wider than the view
    // gives a negative bar, -170.7 rounding up to -170.
    struct Case {
        int screenW, screenH, designW, designH;
        int mode;
        float viewW, viewH, barW, barH;
    } cases[] = {
        {1920, 1080, 1024, 768, 1, 1366, 768, 241, 0},
        {1920, 1200, 1024, 768, 1, 1229, 768, 161, 0},  // 16:10
        {1280, 1024, 1024, 768, 2, 1024, 820, 0, 33},
        {1024, 768, 1024, 768, 1, 1024, 768, 0, 0},
        {1600, 1200, 1024, 768, 1, 1024, 768, 0, 0},
        {1024, 768, 1280, 720, 1, 960, 720, -170, 0},   // the threshold stays 4:3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        video.setDisplaySize(c.screenW, c.screenH);
        Window w;
        w.setDesignSize(c.designW, c.designH);
        w.init();
        EXPECT_EQ(w.barMode, c.mode);
        EXPECT_FLOAT_EQ(w.barWidth, c.barW);
        EXPECT_FLOAT_EQ(w.barHeight, c.barH);
        EXPECT_FLOAT_EQ(video.projection().m[0][0], 2.0f / c.viewW);
        EXPECT_FLOAT_EQ(video.projection().m[1][1], 2.0f / c.viewH);
        EXPECT_FLOAT_EQ(w.pointerScaleX, c.viewW / c.screenW);
        EXPECT_FLOAT_EQ(w.pointerScaleY, c.viewH / c.screenH);
        EXPECT_TRUE(w.appliedFullscreen);
        w.teardown();
        video.reset();
    }
}

TEST_F(WindowTest, BarsAreClearedOnlyInFullScreen) {
    auto w = openWindow(1920, 1200);
    // Opening the window may have recorded clears of its own, so the record is emptied to leave
    // only those of drawBars.
    video.clearRecord();
    w->drawBars();
    std::vector<RecordedOp> bars = clears();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].clear.x0, 0);
    EXPECT_EQ(bars[0].clear.x1, 161);
    EXPECT_EQ(bars[0].clear.y1, 1200);
    EXPECT_EQ(bars[1].clear.x0, 1759);
    EXPECT_EQ(bars[1].clear.x1, 1920);
    EXPECT_EQ(bars[1].clear.color, 0xFF000000u);

    auto tall = openWindow(1280, 1024);
    video.clearRecord();
    tall->drawBars();
    bars = clears();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].clear.y1, 33);
    EXPECT_EQ(bars[1].clear.y0, 991);
    EXPECT_EQ(bars[1].clear.x1, 1280);

    tall->setFullscreen(false);
    tall->applyMode();
    video.clearRecord();
    EXPECT_EQ(tall->barMode, 2);  // kept, but not drawn
    tall->drawBars();
    EXPECT_TRUE(clears().empty());
}

TEST_F(WindowTest, BarsCoverWhatIsDrawnUnderThem) {
    // 16:10 at a small size: design 8 x 6 on 16 x 10 gives a view 10 wide, bars 2 px.
    video.setDisplaySize(16, 10);
    Window w;
    w.setDesignSize(8, 6);
    w.init();
    ASSERT_FLOAT_EQ(w.barWidth, 2.0f);
    Image white(0);
    white.width = white.height = 2;
    white.frameCount = 1;
    // UV{} zeroes the left and bottom edges, so with the other two set to 1 the frame is the whole
    // texture.
    white.frames = new UV*[1]{new UV{}};
    white.frames[0]->uRight = white.frames[0]->vTop = 1;
    std::vector<uint8_t> pixels(16, 0xFF);
    white.createTexture(pixels.data());
    // The texture was made by hand, without load(), so the flag has to be set as well: an image
    // whose pixels are not loaded draws nothing.
    white.pixelsLoaded = true;
    // The picture fills all 10 units of the view, the bar area included. drawBars must come after
    // it and before endFrame presents the frame, or white would stay visible at the sides.
    w.beginFrame();
    white.drawFrameAt(0, 0, 0, 10, 6, nullptr, 0);  // the whole view
    w.drawBars();
    w.endFrame();
    rendertest::Frame f = rendertest::presentedFrame();
    ASSERT_EQ(f.width, 16);
    for (int x = 0; x < 16; ++x) {
        bool bar = x < 2 || x >= 14;
        EXPECT_EQ(f.at(x, 5), bar ? 0x000000FFu : 0xFFFFFFFFu) << x;
    }
}

TEST_F(WindowTest, WindowedPointerFollowsTheDrawnPicture) {
    auto w = openWindow(1920, 1080, false);
    EXPECT_FALSE(video.fullscreen);
    float px, py;
    // Pointer coordinates have their origin in the middle. The windowed view is 960 x 640 over a
    // client area of 1024 x 768, so the left edge gives -512 * 960 / 1024 = -480.
    w->clientToPointer(0, 0, px, py);
    EXPECT_FLOAT_EQ(px, -480.0f);
    EXPECT_FLOAT_EQ(py, -320.0f);
    w->clientToPointer(512, 384, px, py);
    EXPECT_FLOAT_EQ(px, 0.0f);
    EXPECT_FLOAT_EQ(py, 0.0f);
    w->clientToPointer(1024, 768, px, py);
    EXPECT_FLOAT_EQ(px, 480.0f);
    EXPECT_FLOAT_EQ(py, 320.0f);
    int32_t cx, cy;
    // The way back: 240 * 1024 / 960 + 512 = 768 and -160 * 768 / 640 + 384 = 192.
    w->pointerToClient(240, -160, cx, cy);
    EXPECT_EQ(cx, 768);
    EXPECT_EQ(cy, 192);

    // Full screen: the bars are outside the design area.
    auto full = openWindow(1920, 1080, true);
    full->clientToPointer(241, 0, px, py);
    EXPECT_FLOAT_EQ(px, -512.0f);
    // Positions count from the inner edge of the left bar: (1679 - 241) * 1366 / 1920 - 512 =
    // 511.08. As the bar was rounded up to whole pixels, the right side falls a little short of
    // 512.
    full->clientToPointer(1679, 0, px, py);
    EXPECT_NEAR(px, 511.08f, 0.01f);
}

TEST_F(WindowTest, CreationPlacesTheWindowAndLogsTheDevice) {
    video.setDisplaySize(1920, 1080);
    Window w;
    w.setFullscreen(false);
    w.title[0] = u'T';
    w.init();
    EXPECT_EQ(video.created.className, "MarvenneEngine");
    EXPECT_EQ(video.created.title, "T");
    EXPECT_FALSE(video.created.fullscreen);
    // Client 1024 x 768 plus the frame, centred with integer halves.
    EXPECT_EQ(video.created.width, 1030);
    EXPECT_EQ(video.created.height, 797);
    EXPECT_EQ(video.created.x, 960 - 515);
    EXPECT_EQ(video.created.y, 540 - 398);
    EXPECT_TRUE(video.shown);
    int bw, bh;
    video.backBufferSize(bw, bh);
    EXPECT_EQ(bw, 1024);
    EXPECT_EQ(bh, 768);

    EXPECT_FALSE(w.fitsDesktop(1920, 1080));
    // fitsDesktop takes a client size and adds the window frame: 1914 + 6 = 1920 and 1051 + 29 =
    // 1080 just fit, one more column does not.
    EXPECT_TRUE(w.fitsDesktop(1914, 1051));
    EXPECT_FALSE(w.fitsDesktop(1915, 1051));
}

TEST_F(WindowTest, CreationFailuresAreFatal) {
    video.setDisplaySize(1920, 1080);
    video.failCreateWindow = true;
    EXPECT_EXIT(Window().init(), ::testing::ExitedWithCode(1), "Window creation error!");
    // The first fault is cleared so that init gets past window creation and reaches the device.
    video.failCreateWindow = false;
    video.failCreateDevice = true;
    EXPECT_EXIT(Window().init(), ::testing::ExitedWithCode(1),
                "Failed to create device \\(Fullscreen:1, Width:1920, Height:1080\\)!");
}

TEST_F(WindowTest, ModeChangesKeepTheWindowWhereTheyShould) {
    auto w = openWindow(1920, 1080, false);
    int x, y, width, height;
    // Move it off centre, then grow the client area: it grows about its own centre.
    video.placeWindow(false, 100, 50, 1030, 797);
    w->setClientSize(800, 600);
    int resets = video.resetCount;
    w->applyMode();
    video.outerRect(x, y, width, height);
    EXPECT_EQ(width, 806);
    EXPECT_EQ(height, 629);
    // The old centre is 100 + 515 = 615, and half of the new width 806 is 403, which puts the left
    // edge at 212.
    EXPECT_EQ(x, 100 + 515 - 403);
    EXPECT_EQ(y, 50 + 398 - 314);
    EXPECT_EQ(video.resetCount, resets + 1);
    EXPECT_FLOAT_EQ(w->pointerScaleX, 960.0f / 800);

    // Nothing changed: no reset. Only vsync changed: a reset.
    w->applyMode();
    EXPECT_EQ(video.resetCount, resets + 1);
    w->setVsync(true);
    w->applyMode();
    EXPECT_EQ(video.resetCount, resets + 2);
    EXPECT_TRUE(video.vsync);

    // To full screen and back to a centred window.
    w->setFullscreen(true);
    w->applyMode();
    EXPECT_TRUE(video.fullscreen);
    EXPECT_TRUE(w->appliedFullscreen);
    w->setClientSize(640, 480);
    w->applyMode();  // a new client size waits for windowed mode
    video.outerRect(x, y, width, height);
    EXPECT_EQ(width, 1920);
    w->setFullscreen(false);
    w->applyMode();
    video.outerRect(x, y, width, height);
    EXPECT_EQ(width, 646);
    // Back from full screen the window is centred on the display with the size set in the
    // meantime; its earlier place is not restored.
    EXPECT_EQ(x, 960 - 323);
    EXPECT_EQ(y, 540 - 254);
}

TEST_F(WindowTest, LostDeviceSkipsFramesUntilAResetWorks) {
    auto w = openWindow(1024, 768);
    EXPECT_TRUE(w->checkDevice());
    int64_t slept = platform::headlessSystem().sleptMs;
    video.queueDeviceStatus(platform::DeviceStatus::Lost);
    video.queueDeviceStatus(platform::DeviceStatus::NotReset);
    EXPECT_FALSE(w->checkDevice());
    EXPECT_EQ(platform::headlessSystem().sleptMs, slept + 10);

    video.queueDeviceStatus(platform::DeviceStatus::NotReset);
    // A reset that fails is not fatal: the result is false again, and a later check tries once
    // more.
    video.failNextReset = true;
    EXPECT_FALSE(w->checkDevice());
    video.queueDeviceStatus(platform::DeviceStatus::NotReset);
    // The projection is overwritten so that the 2 / 1024 checked below can only come from
    // checkDevice setting it again after the reset.
    video.setProjection(platform::identityMatrix());
    EXPECT_TRUE(w->checkDevice());
    EXPECT_FLOAT_EQ(video.projection().m[0][0], 2.0f / 1024);  // set up again

    Window never;
    EXPECT_FALSE(never.checkDevice());
}

TEST_F(WindowTest, MessagesForTheClosePolicyAndActivation) {
    auto w = openWindow(1024, 768);
    WindowMessage m;
    EXPECT_FALSE(w->takeMessage(m));
    video.postEvent(platform::VideoEventKind::AltF4);
    video.postEvent(platform::VideoEventKind::QuitRequest);
    ASSERT_TRUE(w->takeMessage(m));
    EXPECT_EQ(m.kind, WindowMessage::AltF4);
    w->dispatchMessage(m);  // Alt+F4 let through closes the window, which asks to quit
    ASSERT_TRUE(w->takeMessage(m));
    EXPECT_EQ(m.kind, WindowMessage::Quit);
    // The first Quit was the request posted by the test; this second one comes from dispatching
    // Alt+F4. Dispatching a Quit adds no further message.
    ASSERT_TRUE(w->takeMessage(m));
    EXPECT_EQ(m.kind, WindowMessage::Quit);
    w->dispatchMessage(m);
    EXPECT_FALSE(w->takeMessage(m));

    // Losing the focus in full screen deactivates and minimises.
    video.postEvent(platform::VideoEventKind::FocusLost);
    // Focus events are handled inside takeMessage and not handed out, so it returns false and the
    // effect shows in the window's state. The later calls ignore the result: they are there to
    // have the event processed.
    EXPECT_FALSE(w->takeMessage(m));
    EXPECT_FALSE(w->active);
    EXPECT_TRUE(video.minimized);
    video.postEvent(platform::VideoEventKind::FocusGained);
    w->takeMessage(m);
    EXPECT_TRUE(w->active);

    w->setFullscreen(false);
    w->applyMode();
    video.postEvent(platform::VideoEventKind::FocusLost);
    w->takeMessage(m);
    EXPECT_FALSE(w->active);
    EXPECT_FALSE(video.minimized);
    video.postEvent(platform::VideoEventKind::Restored);
    w->takeMessage(m);
    EXPECT_TRUE(w->active);
}

TEST_F(WindowTest, TitleComesFromTheLocalizedStringsCutAt63Units) {
    ContentWriter cw;
    cw.stringCount = 3;
    cw.setString(1, std::u16string(80, u'x'));
    cw.setString(2, u"Game");
    cw.write();
    ContentSession session;
    Window w;
    w.setTitle(1);
    EXPECT_EQ(std::u16string(w.title), std::u16string(63, u'x'));
    w.setTitle(0);  // no string: unchanged
    EXPECT_EQ(std::u16string(w.title).size(), 63u);
    w.setTitle(2);
    w.init();
    EXPECT_EQ(video.created.title, "Game");
    w.setTitle(1);
    EXPECT_EQ(video.created.title, "Game");  // the caption is taken only at creation
}

TEST(ScreenshotName, NumbersHaveAtLeastThreeDigits) {
    char name[32];
    const std::pair<int, const char*> cases[] = {
        {1, "Screen_001.bmp"}, {42, "Screen_042.bmp"}, {100, "Screen_100.bmp"}, {1000, "Screen_1000.bmp"}};
    for (const auto& c : cases) {
        screenshotName(c.first, name, sizeof name);
        EXPECT_STREQ(name, c.second);
    }
}

TEST_F(WindowTest, ScreenshotTakesTheFirstFreeNumberAndThePresentedFrame) {
    video.setDisplaySize(4, 2);
    Window w;
    w.setDesignSize(4, 2);
    w.init();
    w.beginFrame();
    video.clearRect(2, 0, 4, 2, 0xFF102030);
    w.endFrame();
    // Number 2 is taken and 1 is free, so counting on from the highest existing number would
    // wrongly give 3.
    imagew::writeFile("Screen_002.bmp", {1});
    w.screenshot();
    ASSERT_TRUE(pathExists("Screen_001.bmp"));
    imagew::Bytes bmp = imagew::readFile("Screen_001.bmp");
    // 54 bytes of headers, then two rows of 4 * 3 = 12 bytes. As 12 is a multiple of 4, the rows
    // need none of the padding that BMP asks for.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[18], 4);  // width
    EXPECT_EQ(bmp[22], 2);  // height, rows bottom up
    EXPECT_EQ(bmp[28], 24);
    const uint8_t* row = &bmp[54];
    EXPECT_EQ(row[0], 0);                                   // left half black
    EXPECT_TRUE(row[6] == 0x30 && row[7] == 0x20 && row[8] == 0x10);  // right half BGR

    // With 1 from the first shot and 2 written above, this fills the numbers up to 99 and leaves
    // 100 as the next free one. Only the existence of a file counts, so one byte of content will
    // do.
    for (int n = 3; n <= 99; ++n) {
        char name[32];
        screenshotName(n, name, sizeof name);
        imagew::writeFile(name, {1});
    }
    w.screenshot();
    EXPECT_TRUE(pathExists("Screen_100.bmp"));
}
