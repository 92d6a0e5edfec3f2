// Images: pixels from pack entries, loose PNGs and external pictures, and the
// quads of every drawing form as the headless device records them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless_system.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"

using namespace imagew;
using platform::RecordedDraw;

namespace {

// Red opaque on the left 8 x 8 block, blue at alpha 0x40 on the right one.
Rgba twoBlocks() {
    Rgba p(16, 8, 0xFF0000FF);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) p.set(x, y, 0x0000FF40);
    return p;
}

// BGRA texel of a texture at column x, row y counted from the top of the picture.
const uint8_t* texel(const platform::HeadlessTexture* t, int x, int yFromTop) {
    // Rows are stored bottom up, so the wanted row is counted back from the last one: (2, 1) in a
    // 16 x 8 texture is in stored row 6, at byte (6 * 16 + 2) * 4 = 392. No range check is made.
    return &t->pixels[(static_cast<size_t>(t->height - 1 - yFromTop) * t->width + x) * 4];
}

// Values that went through JPEG come back slightly off and need a tolerance; those that no JPEG
// touched are checked with EXPECT_EQ instead.
bool near(int a, int b, int tolerance = 6) { return std::abs(a - b) <= tolerance; }

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::headlessSystem().echoMessageBoxes = true;
    }
    TempDir dir;
};

char* dupPath(const char* s) { return strDup(s); }

}  // namespace

TEST_F(ImageTest, PackEntryCombinesColourAndAlphaBottomRowFirst) {
    ContentWriter w;
    w.images = {ContentSlot(imageRecord("unused.png"))};
    w.graphicsPack = std::vector<PackEntry>{{0, packEntry(twoBlocks(), frameTable(2, gridFrames(16, 8, 8, 8)))}};
    w.write();
    ContentSession session;
    Image* image = session->getImage(0);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->inPack);
    image->load();
    ASSERT_TRUE(image->pixelsLoaded);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    ASSERT_EQ(image->frameCount, 2);
    // Frame edges lie on texel centres, so a frame of 8 texels measures one less: columns 8 to 15
    // run from 8.5 to 15.5, which is 7.
    EXPECT_FLOAT_EQ(image->frameWidth(1), 7.0f);
    const platform::HeadlessTexture* t = platform::headlessVideo().texture(image->texture);
    ASSERT_NE(t, nullptr);
    const uint8_t* left = texel(t, 2, 1);
    EXPECT_TRUE(near(left[2], 255) && near(left[1], 0) && near(left[0], 0) && near(left[3], 255));
    const uint8_t* right = texel(t, 12, 6);
    EXPECT_TRUE(near(right[0], 255) && near(right[2], 0) && near(right[3], 0x40));

    image->unload();
    EXPECT_FALSE(image->pixelsLoaded);
    EXPECT_EQ(platform::headlessVideo().liveTextureCount(), 0);
    image->load();  // loads again from the same entry
    EXPECT_TRUE(image->pixelsLoaded);
    EXPECT_EQ(image->frameCount, 2);
}

// The alpha picture is 8 x 4 against 16 x 8 for the colour. It applies from the top left corner,
// columns 0 to 7 and rows 0 to 3; texels outside it keep alpha 255.
TEST_F(ImageTest, SmallerAlphaPictureLeavesTheRestOpaque) {
    Rgba colour(16, 8, 0x00FF00FF);
    Bytes colourJpeg = jpeg(colour);
    Writer entry;
    // An entry is the byte length of the colour JPEG, the JPEG itself, the frame table, then the
    // alpha JPEG. The alpha part has no length in front of it, so it must come last.
    entry.i32(static_cast<int32_t>(colourJpeg.size())).raw(colourJpeg).raw(frameTable(1, {{0, 0, 15, 0, 7}}));
    entry.raw(alphaJpeg(Rgba(8, 4, 0x00000000)));
    ContentWriter w;
    w.images = {ContentSlot(imageRecord("x"))};
    w.graphicsPack = std::vector<PackEntry>{{0, entry.bytes}};
    w.write();
    ContentSession session;
    Image* image = session->getImage(0);
    image->load();
    const platform::HeadlessTexture* t = platform::headlessVideo().texture(image->texture);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(near(texel(t, 1, 1)[3], 0));
    EXPECT_EQ(texel(t, 12, 1)[3], 255);
    EXPECT_EQ(texel(t, 1, 6)[3], 255);
}

TEST_F(ImageTest, DamagedPackEntryIsFatalNamingThePack) {
    Bytes entry = packEntry(twoBlocks(), frameTable(1, {}));
    entry.resize(entry.size() - 200);
    ContentWriter w;
    w.images = {ContentSlot(imageRecord("x"))};
    w.graphicsPack = std::vector<PackEntry>{{0, entry}};
    w.write();
    // The block runs in a child process, since the failure ends the program; the content is loaded
    // in there too. The pattern accepts any offset because that depends on how the pack was laid
    // out.
    EXPECT_EXIT(
        {
            loadContentOnly();
            gData->getImage(0)->load();
        },
        ::testing::ExitedWithCode(1), "Damaged picture \\[Content/Graphics.mvx at [0-9]+\\]");
}

TEST_F(ImageTest, LoosePngTakesItsFramesFromTheSideFile) {
    ContentWriter w;
    w.layout = ContentLayout::Loose;
    w.images = {ContentSlot(imageRecord("Content/Data/Pics/hero.png"))};
    w.write();
    Rgba p(4, 4, 0x11223344);
    writeFileBytes("Content/Data/Pics/hero.png", png(p, PngKind::Rgb8));
    // The side file has the picture's path with .dat for its ending. Its table announces three
    // frames but describes only number 2, as columns 0 to 3 and rows 0 to 1, so slot 0 stays null.
    writeFileBytes("Content/Data/Pics/hero.dat", sideFile(frameTable(3, {{2, 0, 3, 0, 1}})));
    ContentSession session;
    Image* image = session->getImage(0);
    image->load();
    ASSERT_TRUE(image->pixelsLoaded);
    ASSERT_EQ(image->frameCount, 3);
    EXPECT_EQ(image->frame(0), nullptr);
    ASSERT_NE(image->frame(2), nullptr);
    // v runs from the bottom up, so the picture's top edge is 1; half a texel of 4 rows comes off
    // to reach the texel centre, giving 0.875.
    EXPECT_FLOAT_EQ(image->frame(2)->vTop, 1 - 0.5f / 4);
    const platform::HeadlessTexture* t = platform::headlessVideo().texture(image->texture);
    EXPECT_EQ(texel(t, 0, 0)[3], 0xFF);  // RGB without alpha is opaque
    EXPECT_EQ(texel(t, 0, 0)[2], 0x11);
}

// None of the three pictures has a side file, yet only c.png reports one missing: the signature is
// checked and the picture decoded before the side file is looked for.
TEST_F(ImageTest, LoosePictureFailuresAreFatalNamingTheFile) {
    ContentWriter w;
    w.layout = ContentLayout::Loose;
    w.images = {ContentSlot(imageRecord("Content/Data/a.png")), ContentSlot(imageRecord("Content/Data/b.png")),
                ContentSlot(imageRecord("Content/Data/c.png"))};
    w.write();
    writeFileBytes("Content/Data/a.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    Bytes cut = png(Rgba(8, 8));
    // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also takes 8 from the chunk before
    // it.
    cut.resize(cut.size() - 20);
    writeFileBytes("Content/Data/b.png", cut);
    writeFileBytes("Content/Data/c.png", png(Rgba(8, 8)));  // no side file
    auto loadImage = [](int index) {
        loadContentOnly();
        gData->getImage(index)->load();
    };
    EXPECT_EXIT(loadImage(0), ::testing::ExitedWithCode(1), "This is not a PNG file: Content/Data/a.png!");
    EXPECT_EXIT(loadImage(1), ::testing::ExitedWithCode(1), "Damaged picture \\[Content/Data/b.png\\]");
    EXPECT_EXIT(loadImage(2), ::testing::ExitedWithCode(1), "File not found \\[Content/Data/c.dat\\]");
}

TEST_F(ImageTest, ExternalPicturesArePaddedToPowersOfTwo) {
    ContentWriter w;
    w.write();
    ContentSession session;
    writeFileBytes("wide.JPG", jpeg(Rgba(100, 50, 0x336699FF)));
    writeFileBytes("odd.jpeg", jpeg(Rgba(101, 51)));
    writeFileBytes("dot.Png", png(Rgba(1, 1, 0xFF000080)));
    writeFileBytes("pic.bmp", bmp(Rgba(3, 2, 0x00FF00FF), 24, true));
    // A type that is not decoded: it ends up with a 2 x 2 texture and a frame of no size instead
    // of a fatal error.
    writeFileBytes("anim.gif", Bytes{'G', 'I', 'F'});
    // The frame is measured after odd sizes are rounded up to even: 101 x 51 counts as 102 x 52,
    // and 3 x 2 as 4 x 2. The texture takes the next power of two each way, so a 1 x 1 picture
    // counts as 2 x 2 and fills its texture.
    struct Case {
        const char* path;
        int textureW, textureH;
        float uRight, vTop;
    } cases[] = {
        {"wide.JPG", 128, 64, 100.0f / 128, 50.0f / 64}, {"odd.jpeg", 128, 64, 102.0f / 128, 52.0f / 64},
        {"dot.Png", 2, 2, 1.0f, 1.0f},                   {"pic.bmp", 4, 2, 4.0f / 4, 2.0f / 2},
        {"anim.gif", 2, 2, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The test does not delete these images: loadExternal enters each one in the session's
        // externalImages, which is read again after the loop.
        Image* image = new Image(0);
        image->loadExternal(dupPath(c.path));
        EXPECT_TRUE(session->externalImages.contains(image));
        EXPECT_TRUE(image->loaded && image->pixelsLoaded);
        EXPECT_EQ(image->width, c.textureW);
        EXPECT_EQ(image->height, c.textureH);
        ASSERT_EQ(image->frameCount, 1);
        EXPECT_FLOAT_EQ(image->frame(0)->uLeft, 0.0f);
        EXPECT_FLOAT_EQ(image->frame(0)->vBottom, 0.0f);
        EXPECT_FLOAT_EQ(image->frame(0)->uRight, c.uRight);
        EXPECT_FLOAT_EQ(image->frame(0)->vTop, c.vTop);
    }
    // The picture sits at the start of the bottom texture rows.
    Image* wide = session->externalImages.first->value;
    const platform::HeadlessTexture* t = platform::headlessVideo().texture(wide->texture);
    EXPECT_TRUE(near(t->pixels[2], 0x33) && near(t->pixels[0], 0x99) && t->pixels[3] == 0xFF);
    // The picture is 100 x 50 in a 128 x 64 texture. Row 49, column 99 is its last texel; row 50
    // lies above it and column 100 beside it, so both are padding with alpha 0.
    EXPECT_EQ(t->pixels[(49 * 128 + 99) * 4 + 3], 0xFF);
    EXPECT_EQ(t->pixels[(50 * 128) * 4 + 3], 0);
    EXPECT_EQ(t->pixels[(10 * 128 + 100) * 4 + 3], 0);
}

TEST_F(ImageTest, ExternalFailuresAreFatal) {
    ContentWriter w;
    w.write();
    writeFileBytes("big.png", png(Rgba(100, 10)));
    writeFileBytes("bad.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 4});
    // Byte 28 of a BMP file is the low byte of its bits per pixel, so this claims 8.
    writeFileBytes("indexed.bmp", [] {
        Bytes b = bmp(Rgba(2, 2), 24, false);
        b[28] = 8;
        return b;
    }());
    auto external = [](const char* path) {
        loadContentOnly();
        (new Image(0))->loadExternal(strDup(path));
    };
    // 100 columns need a texture 128 wide, over the limit of 64. The limit goes back up afterwards
    // so that the later pictures fail for their own reasons.
    platform::headlessVideo().setMaxTextureSize(64);
    EXPECT_EXIT(external("big.png"), ::testing::ExitedWithCode(1), "Picture too large for the graphics device \\[big.png\\]");
    platform::headlessVideo().setMaxTextureSize(4096);
    EXPECT_EXIT(external("bad.jpg"), ::testing::ExitedWithCode(1), "Damaged picture \\[bad.jpg\\]");
    EXPECT_EXIT(external("indexed.bmp"), ::testing::ExitedWithCode(1), "only 24-bit and 32-bit");
    EXPECT_EXIT(external("missing.png"), ::testing::ExitedWithCode(1), "File not found \\[missing.png\\]");
}

namespace {

// An image with two frames over a 64 x 32 blank texture, made without content.
struct DrawableImage {
    Image image{0};
    DrawableImage() {
        image.width = 64;
        image.height = 32;
        image.frameCount = 3;
        // The trailing () sets the slots to null. Slot 1 stays that way and is the hole that the
        // missing-frame test draws; without the () it would hold an indeterminate pointer.
        image.frames = new UV*[3]();
        image.frames[0] = new UV;
        // On the 64 x 32 texture this frame is (0.75 - 0.25) * 64 = 32 wide and (0.875 - 0.125) *
        // 32 = 24 high.
        image.frames[0]->uLeft = 0.25f;
        image.frames[0]->uRight = 0.75f;
        image.frames[0]->vTop = 0.875f;
        image.frames[0]->vBottom = 0.125f;
        image.frames[2] = new UV(*image.frames[0]);
        // The vector lasts only until the end of this statement, so createTexture has to be
        // finished with the pixels when it returns.
        image.createTexture(std::vector<uint8_t>(64 * 32 * 4).data());
        image.pixelsLoaded = true;
    }
};

// Corners are recorded as (x0, y0), (x1, y0), (x0, y1), (x1, y1). A mirrored quad is expected by
// passing the two x or the two y values swapped.
void expectQuad(const RecordedDraw& d, float x0, float x1, float y0, float y1) {
    EXPECT_FLOAT_EQ(d.x[0], x0);
    EXPECT_FLOAT_EQ(d.x[1], x1);
    EXPECT_FLOAT_EQ(d.x[2], x0);
    EXPECT_FLOAT_EQ(d.x[3], x1);
    EXPECT_FLOAT_EQ(d.y[0], y0);
    EXPECT_FLOAT_EQ(d.y[1], y0);
    EXPECT_FLOAT_EQ(d.y[2], y1);
    EXPECT_FLOAT_EQ(d.y[3], y1);
}

void expectUv(const RecordedDraw& d, float uAtX0, float uAtX1, float vAtY0, float vAtY1) {
    EXPECT_FLOAT_EQ(d.u[0], uAtX0);
    EXPECT_FLOAT_EQ(d.u[1], uAtX1);
    EXPECT_FLOAT_EQ(d.v[0], vAtY0);
    EXPECT_FLOAT_EQ(d.v[2], vAtY1);
}

}  // namespace

TEST_F(ImageTest, CentredFramesWithEachFlip) {
    DrawableImage di;
    Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    // Centre (10, 20) with size 40 x 16 spans x from -10 to 30 and y from 12 to 28. Flip 1 swaps
    // the x values, 2 the y values, 3 both.
    for (int flip = 0; flip < 5; ++flip) di.image.drawFrameAt(0, 10, 20, 40, 16, &orange, flip);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 5u);
    for (const RecordedDraw& d : draws) {
        EXPECT_EQ(d.color, 0xFFFF7F00u);
        EXPECT_EQ(d.frame, 0);
        EXPECT_EQ(d.texture, di.image.texture);
    }
    expectQuad(draws[0], -10, 30, 12, 28);
    expectUv(draws[0], 0.25f, 0.75f, 0.125f, 0.875f);
    expectQuad(draws[1], 30, -10, 12, 28);  // mirrored in x: u runs right to left on screen
    expectQuad(draws[2], -10, 30, 28, 12);
    expectQuad(draws[3], 30, -10, 28, 12);  // half a turn
    expectQuad(draws[4], -10, 30, 12, 28);  // other values do not flip
}

TEST_F(ImageTest, RectRgbaCentredAndPartialForms) {
    DrawableImage di;
    di.image.drawFrameRect(0, 5, 6, 10, 20, nullptr);
    di.image.drawFrameRgba(0, 0, 0, 8, 4, 0.0f, 1.0f, 0.0f, 0.5f);
    di.image.drawFrameCentered(2, 8, 4, nullptr, 1);
    Color c;
    di.image.drawFramePartial(1, 0, 0, 0, 100, 10, 0.5f, &c);
    di.image.drawFramePartial(3, 0, 0, 0, 100, 10, 0.25f, &c);
    di.image.drawFramePartial(4, 0, 0, 0, 100, 10, 0.25f, &c);
    // Mode 2 draws nothing: the seven calls of this test leave six quads, and the last of those
    // belongs to mode 4.
    di.image.drawFramePartial(2, 0, 0, 0, 100, 10, 0.5f, &c);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 6u);
    expectQuad(draws[0], 5, 15, 6, 26);
    EXPECT_EQ(draws[0].color, 0xFFFFFFFFu);
    expectUv(draws[0], 0.25f, 0.75f, 0.125f, 0.875f);
    EXPECT_EQ(draws[1].color, 0x7F00FF00u);
    expectQuad(draws[2], 4, -4, -2, 2);
    EXPECT_EQ(draws[2].frame, 2);
    // Left half of the frame over the left half of the rectangle.
    expectQuad(draws[3], 0, 50, 0, 10);
    expectUv(draws[3], 0.25f, 0.5f, 0.125f, 0.875f);
    // A quarter from the bottom up, and from the top down.
    expectQuad(draws[4], 0, 100, 0, 2.5f);
    expectUv(draws[4], 0.25f, 0.75f, 0.125f, 0.125f + 0.25f * 0.75f);
    // Position and v are cut by the same share, 0.25 of each span, so the picture is cropped
    // rather than squeezed: v starts at 0.875 - 0.1875 = 0.6875.
    expectQuad(draws[5], 0, 100, 7.5f, 10);
    expectUv(draws[5], 0.25f, 0.75f, 0.875f - 0.25f * 0.75f, 0.875f);
}

TEST_F(ImageTest, MissingFramesAndUnloadedPixelsDrawNothing) {
    DrawableImage di;
    // Slot 1 is null; 3 is frameCount itself, and -1 and 1000 are far outside, so those three must
    // be refused before the table is indexed.
    for (int frame : {1, 3, -1, 1000}) di.image.drawFrameAt(frame, 0, 0, 1, 1, nullptr, 0);
    EXPECT_TRUE(rendertest::takeDraws().empty());
    EXPECT_FLOAT_EQ(di.image.frameWidth(1), 0.0f);
    EXPECT_FLOAT_EQ(di.image.frameWidth(0), 32.0f);
    EXPECT_FLOAT_EQ(di.image.frameHeight(0), 24.0f);
    di.image.unload();
    di.image.drawFrameAt(0, 0, 0, 1, 1, nullptr, 0);
    // drawQuad gets its coordinates directly, with no frame lookup, so here only the unloaded
    // pixels can stop it.
    di.image.drawQuad(0, 1, 0, 1, 0, 1, 1, 0, 0xFFFFFFFF);
    EXPECT_TRUE(rendertest::takeDraws().empty());
}

TEST(ColorConversion, TruncatesEachChannelKeepingItsLowEightBits) {
    Color c{1.0f, 0.5f, 0.0f, 1.0f};
    EXPECT_EQ(colorToArgb(&c), 0xFFFF7F00u);
    EXPECT_EQ(colorToArgb(nullptr), 0xFFFFFFFFu);
    // 0.999 * 255 = 254.7 is cut to 254, 0xFE; rounding would give 0xFF.
    EXPECT_EQ(colorToArgb(0.999f, 0.0f, 0.0f, 0.0f), 0x00FE0000u);
    EXPECT_EQ(colorToArgb(2.0f, -1.0f, 0.0f, 1.0f), 0xFFFE0100u);  // 510 & 0xFF, -255 & 0xFF
}
