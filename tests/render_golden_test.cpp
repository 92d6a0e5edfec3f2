// One screenshot per view family, rendered by the headless device from its
// record of the frame and compared with the goldens in tests/golden/.
#include <gtest/gtest.h>

#include "platform/matrix.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/render/color.h"
#include "services/render/font.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "services/render/object_view.h"
#include "services/render/tile_view.h"
#include "services/render/window.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"

using namespace imagew;

namespace {

// Four 8 x 8 frames (red, green, blue, half-transparent white), each with a
// yellow 2 x 2 mark in its top-left corner so that flips show.
Rgba frames() {
    // Cells are numbered along the rows: cell 3 starts at (8, 8). The mark is opaque even in the
    // half-transparent cell.
    Rgba p(16, 16);
    const uint32_t colours[4] = {0xE02020FF, 0x20E020FF, 0x2020E0FF, 0xFFFFFF80};
    for (int cell = 0; cell < 4; ++cell) {
        int cx = (cell % 2) * 8, cy = (cell / 2) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) p.set(cx + x, cy + y, x < 2 && y < 2 ? 0xFFFF00FF : colours[cell]);
    }
    return p;
}

// Glyphs 'A' (a hollow box) and 'B' (a bar), 4 wide and 6 high.
Rgba glyphs() {
    // Starts fully clear, so whatever lies behind the text shows through the hollow of 'A'.
    Rgba p(8, 8, 0x00000000);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            if (x == 0 || x == 3 || y == 0 || y == 5) p.set(x, y, 0xFFFFFFFF);
            // Columns 1 and 2 move to 5 and 6, the middle of the second glyph's cell at columns 4
            // to 7.
            if (x == 1 || x == 2) p.set(4 + x, y, 0xFFFFFFFF);
        }
    return p;
}

// SetUp writes the content, opens the session and the window, and leaves a frame open. A test
// loads views from records, draws them into that frame and ends with present(), whose result is
// compared with a stored picture.
class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::HeadlessVideo& video = rendertest::freshVideo();
        ContentWriter w;
        // With the loose layout the pictures are separate files, so each PNG and the .dat with its
        // frame table are written below, before the session opens.
        w.layout = ContentLayout::Loose;
        w.images = {ContentSlot(imageRecord("Content/Data/frames.png")),
                    ContentSlot(imageRecord("Content/Data/glyphs.png"))};
        // Scaled so that no pixel centre samples exactly between two texels.
        w.fonts = {ContentSlot(fontRecord(1, 1, 8, 2.0f, false))};
        w.stringCount = 2;
        w.setString(1, u"ABBA");
        w.write();
        writeFileBytes("Content/Data/frames.png", png(frames()));
        writeFileBytes("Content/Data/frames.dat", sideFile(frameTable(4, gridFrames(16, 16, 8, 8))));
        writeFileBytes("Content/Data/glyphs.png", png(glyphs()));
        writeFileBytes("Content/Data/glyphs.dat",
                       sideFile(frameTable(128, {{'A', 0, 3, 0, 5}, {'B', 4, 7, 0, 5}})));
        session = std::make_unique<ContentSession>();
        (*session)->images.at(0)->load();
        // The display matches the design size, so one design unit is one pixel. It is set before
        // the window is initialised.
        video.setDisplaySize(64, 48);
        window = std::make_unique<Window>();
        window->setDesignSize(64, 48);
        window->init();
        window->beginFrame();
    }
    void TearDown() override {
        // The window was made after the session and goes first.
        window.reset();
        session.reset();
    }
    // Closes the frame that SetUp began, so call it once per test, after the last draw.
    rendertest::Frame present() {
        window->drawBars();
        window->endFrame();
        return rendertest::presentedFrame();
    }
    // Fills a new view from a written record and returns the same pointer, which lets callers wrap
    // it in a unique_ptr in one expression. The caller owns it.
    template <typename T>
    T* load(T* made, const Bytes& record) {
        auto stream = rendertest::streamOf(record);
        // Skips the integer at the head of the record. The caller has already chosen the type, and
        // load() starts behind it.
        stream->readI32();
        made->load(*stream);
        return made;
    }

    TempDir dir;
    // Holds the time and the frame delta still, so animations land on the same frame in each run.
    // Declared before the session and window, it outlives both.
    rendertest::ClockScope clock{50.0, 0.0f};
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Window> window;
};

// Fields other than the rectangle keep their defaults; callers change them afterwards, as with the
// alpha of faded.
ViewBase at(int32_t x, int32_t y, int32_t w, int32_t h) {
    ViewBase b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    return b;
}

}  // namespace

TEST_F(GoldenTest, GuiViews) {
    std::unique_ptr<GuiView> still(load(new GuiViewStatic, guiStaticView(at(-20, -12, 16, 16), 0, 0)));
    ViewBase faded = at(0, -12, 16, 16);
    faded.a = 0.5f;
    std::unique_ptr<GuiView> ghost(load(new GuiViewStatic, guiStaticView(faded, 0, 1)));
    std::unique_ptr<GuiView> anim(
        load(new GuiViewAnimated, guiAnimatedView(at(20, -12, 16, 16), 0, {0, 1, 2, 3}, 100, true, false)));
    std::unique_ptr<GuiView> text(load(new GuiViewText, guiTextView(at(0, 12, 40, 10), 0, 2, 1)));
    // A delta of 0.1 seconds is one animation frame of 100 ms, so the two updates below move from
    // frame 0 to 2.
    clock.set(50.0, 0.1f);
    anim->update();
    anim->update();  // frame 2
    still->draw();
    ghost->draw();
    anim->draw();
    text->draw();
    Color green{0, 1, 0, 1};
    still->drawPartial(1, -8, 32, 0.5f, &green);  // left half, below the first view
    EXPECT_TRUE(rendertest::matchesGolden(present(), "gui_views"));
}

TEST_F(GoldenTest, ObjectViews) {
    ObjectViewBase b;
    b.w = b.h = 12;
    std::unique_ptr<ObjectViewData> still(load(new ObjectViewStaticData, objectStaticView(b, 0)));
    // The first view was already loaded from its own record, so changing b now affects just the
    // records built after this line. The flip is set back to 0 for the same reason.
    b.flip = 3;
    std::unique_ptr<ObjectViewData> turned(load(new ObjectViewStaticData, objectStaticView(b, 1)));
    b.flip = 0;
    std::unique_ptr<ObjectViewData> anim(
        load(new ObjectViewAnimatedData, objectAnimatedView(b, {3, 2, 1}, 100, true, false, 1)));
    std::unique_ptr<ObjectViewData> filler(load(new ObjectViewFillerData, objectFillerView(b, 2, 1, 10, 0, 40)));
    // The views are declared after the data objects that create them and so are destroyed before
    // them.
    std::unique_ptr<ObjectView> views[4] = {std::unique_ptr<ObjectView>(still->createView()),
                                            std::unique_ptr<ObjectView>(turned->createView()),
                                            std::unique_ptr<ObjectView>(anim->createView()),
                                            std::unique_ptr<ObjectView>(filler->createView())};
    // Halves the green of this one view, which draws the green frame.
    views[1]->color->g = 0.5f;
    // 50.15 lies midway between two multiples of the 0.1 second frame time, away from a rounding
    // border.
    clock.set(50.15, 0.15f);
    views[2]->update();  // one frame of the clock-locked run
    const float positions[4][2] = {{-24, -14}, {-8, -14}, {8, -14}, {-24, 10}};
    platform::Video& device = platform::video();
    for (int i = 0; i < 4; ++i) {
        // Each object draws in its own transform, y negated.
        device.setWorld(platform::translationMatrix(positions[i][0], -positions[i][1]));
        views[i]->draw();
    }
    // The world transform stays on the device, so without this present() would draw its bars
    // shifted by the last object's position.
    device.setWorld(platform::identityMatrix());
    EXPECT_TRUE(rendertest::matchesGolden(present(), "object_views"));
}

TEST_F(GoldenTest, TileViews) {
    std::unique_ptr<TileViewData> still(load(new TileViewStaticData, tileStaticView(0, 3)));
    std::unique_ptr<TileViewData> anim(
        load(new TileViewAnimatedData, tileAnimatedView(0, {0, 1, 2}, 100, false, false, 2)));
    // One animated view serves all its tiles. It is updated once, so they show the same frame.
    std::unique_ptr<TileView> a(still->createView()), b(anim->createView());
    clock.set(50.1, 0.1f);
    b->update();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // Tiles are placed by their centres: four columns of 16 from -24 to 24 fill the width
            // of 64, and three rows from -16 to 16 fill the height of 48.
            float x = -24 + col * 16.0f, y = -16 + row * 16.0f;
            ((row + col) % 2 ? a : b)->draw(x, y, 16, 16);
        }
    // Draws one larger tile over the middle of the board, where its light adds to the tiles below.
    platform::video().setBlend(platform::BlendMode::Additive);
    a->draw(0, 0, 24, 24);
    // Blending is device state too, so it is put back before present() draws the bars.
    platform::video().setBlend(platform::BlendMode::Normal);
    EXPECT_TRUE(rendertest::matchesGolden(present(), "tile_views"));
}
