// Picture decoders and frame tables as pure functions of bytes.
#include <gtest/gtest.h>

#include "support/image_writer.h"
#include "services/render/bmp_decoder.h"
#include "services/render/frame_table.h"
#include "services/render/jpeg_decoder.h"
#include "services/render/png_decoder.h"

using namespace imagew;

namespace {

// Size limit for decodes that are meant to fit. The largest picture here is 40 pixels wide, so
// tests of the limit itself pass 32 or 40 instead.
constexpr int kMax = 4096;

// A 3 x 2 picture with distinct corners and partial alpha.
Rgba sample() {
    // Colours are 0xRRGGBBAA. The odd width matters for BMP: a 24-bit row takes 9 bytes and is
    // padded to 12, so a wrong stride shifts the second row.
    Rgba p(3, 2);
    p.set(0, 0, 0xFF000080);  // top-left red, half alpha
    p.set(1, 0, 0x00FF00FF);
    p.set(2, 0, 0x0000FFFF);
    p.set(0, 1, 0xFFFFFF00);  // bottom-left white, clear
    p.set(1, 1, 0x808080FF);
    p.set(2, 1, 0x000000FF);
    return p;
}

// BGRA of the decoded pixel at (x, y from the top) of a bottom-up picture.
uint32_t bgraAt(const DecodedPicture& d, int x, int yFromTop) {
    // Rows are tightly packed and the last one comes first. In a 3 x 2 picture, x 1 of the top row
    // is pixel (2 - 1 - 0) * 3 + 1 = 4, at byte 16.
    const uint8_t* p = &d.pixels[(static_cast<size_t>(d.height - 1 - yFromTop) * d.width + x) * 4];
    // Back to 0xRRGGBBAA for comparison.
    return static_cast<uint32_t>(p[2]) << 24 | p[1] << 16 | p[0] << 8 | p[3];
}

}  // namespace

// Encodes the same picture in seven PNG kinds and lowers the expected value to what each kind can
// store, so one sample serves them all.
TEST(PngDecoder, EveryColourTypeBecomesBgraBottomUp) {
    Rgba p = sample();
    struct Case {
        PngKind kind;
        bool keepsColour, keepsAlpha;
    } cases[] = {
        {PngKind::Rgba8, true, true},      {PngKind::Rgba16, true, true},  {PngKind::Rgb8, true, false},
        {PngKind::PaletteTrns8, true, true}, {PngKind::Palette8, true, false}, {PngKind::Grey8, false, false},
        {PngKind::GreyAlpha8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        DecodedPicture d;
        Bytes bytes = png(p, c.kind);
        DecodeStatus s = decodePng(bytes.data(), bytes.size(), kMax, d);
        // Stops here on failure, since the comparisons below index into d.pixels.
        ASSERT_TRUE(s.ok()) << s.reason;
        ASSERT_EQ(d.width, 3);
        ASSERT_EQ(d.height, 2);
        ASSERT_EQ(d.pixels.size(), 3u * 2 * 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint32_t want = p.at(x, y);
                if (!c.keepsColour) {
                    // Expected grey is the red byte repeated, not a weighted sum of the channels:
                    // 0xFF000080 becomes 0xFFFFFF80 and 0x00FF00FF becomes 0x000000FF.
                    uint32_t r = want >> 24;
                    want = r << 24 | r << 16 | r << 8 | (want & 0xFF);
                }
                // Kinds without alpha must come out opaque, so 0xFF000080 is expected as
                // 0xFF0000FF.
                if (!c.keepsAlpha) want |= 0xFF;
                EXPECT_EQ(bgraAt(d, x, y), want) << x << "," << y;
            }
    }
}

TEST(PngDecoder, OneBitGreyExpandsToOpaqueBlackAndWhite) {
    // Nine pixels at one bit each need a second byte. Pixel 8 is the top bit of that byte, so it
    // checks the step from one byte to the next.
    Rgba p(9, 1, 0x000000FF);
    p.set(0, 0, 0xFFFFFFFF);
    p.set(8, 0, 0xFFFFFFFF);
    Bytes bytes = png(p, PngKind::Grey1);
    DecodedPicture d;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), kMax, d).ok());
    EXPECT_EQ(bgraAt(d, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bgraAt(d, 1, 0), 0x000000FFu);
    EXPECT_EQ(bgraAt(d, 8, 0), 0xFFFFFFFFu);
}

TEST(PngDecoder, DamageComesBackAsAFailureNotAnAbort) {
    Bytes good = png(sample());
    DecodedPicture d;
    // Not a PNG at all.
    Bytes text = {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'};
    // Nine bytes are more than the eight of a PNG signature, so the refusal rests on their content
    // and not on their length.
    EXPECT_EQ(decodePng(text.data(), text.size(), kMax, d).kind, DecodeStatus::WrongSignature);
    // Cut inside the header, and inside the pixel data.
    for (size_t cut : {size_t(12), size_t(40), good.size() - 14}) {
        // The signature and header chunk take 33 bytes. A cut at 12 stops before the header's
        // type, 40 stops inside the next chunk, and size - 14 removes the 12-byte end chunk and
        // two bytes before it.
        Bytes cutOff(good.begin(), good.begin() + cut);
        DecodeStatus s = decodePng(cutOff.data(), cutOff.size(), kMax, d);
        EXPECT_EQ(s.kind, DecodeStatus::Failed) << cut;
        EXPECT_FALSE(s.reason.empty());
        // No decode has succeeded with d so far, so any pixels here would be left over from a
        // partial decode.
        EXPECT_TRUE(d.pixels.empty());
    }
    // A flipped byte in the header chunk breaks its checksum.
    Bytes flipped = good;
    // Byte 20 is the first byte of the height, after 8 of signature, 4 of length, 4 of type and 4
    // of width. The height 2 turns into 0x40000002, far above kMax, yet Failed is expected and not
    // TooLarge: the checksum counts before the size.
    flipped[20] ^= 0x40;
    EXPECT_EQ(decodePng(flipped.data(), flipped.size(), kMax, d).kind, DecodeStatus::Failed);
}

TEST(JpegDecoder, DecodesRgbTopDownAndGreyAsRgb) {
    Rgba p(16, 8, 0x204060FF);
    // The halves meet at column 8, on the border of JPEG's 8 x 8 blocks, which keeps the
    // brightness edge from rippling into either half.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) p.set(x, y, 0xF0F0F0FF);
    Bytes bytes = jpeg(p);
    DecodedPicture d;
    ASSERT_TRUE(decodeJpeg(bytes.data(), bytes.size(), kMax, d).ok());
    ASSERT_EQ(d.width, 16);
    ASSERT_EQ(d.height, 8);
    // JPEG pixels are three bytes in R, G, B order with no alpha, unlike the four-byte BGRA of the
    // PNG and BMP decoders.
    ASSERT_EQ(d.pixels.size(), 16u * 8 * 3);
    // JPEG is lossy, so channels may be off by up to 3.
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    EXPECT_TRUE(near(d.pixels[0], 0xF0));                  // top-left, left half
    const uint8_t* right = &d.pixels[(3 * 16 + 12) * 3];  // row 3, column 12
    EXPECT_TRUE(near(right[0], 0x20) && near(right[1], 0x40) && near(right[2], 0x60));

    Bytes grey = greyJpeg(8, 8, std::vector<uint8_t>(64, 100));
    // Reuses d, so the 384 bytes of the first picture must give way to 192.
    ASSERT_TRUE(decodeJpeg(grey.data(), grey.size(), kMax, d).ok());
    ASSERT_EQ(d.pixels.size(), 8u * 8 * 3);
    EXPECT_TRUE(near(d.pixels[0], 100) && near(d.pixels[1], 100) && near(d.pixels[2], 100));
}

TEST(JpegDecoder, CutOrDamagedDataFails) {
    Bytes good = jpeg(Rgba(16, 16, 0x123456FF));
    DecodedPicture d;
    Bytes cut(good.begin(), good.begin() + good.size() / 2);
    EXPECT_EQ(decodeJpeg(cut.data(), cut.size(), kMax, d).kind, DecodeStatus::Failed);
    // Thirty bytes cannot hold even one quantisation table of 64 values, so there is nothing to
    // decode pixels with.
    Bytes header(good.begin(), good.begin() + 30);
    EXPECT_EQ(decodeJpeg(header.data(), header.size(), kMax, d).kind, DecodeStatus::Failed);
    Bytes notJpeg = {1, 2, 3};
    EXPECT_EQ(decodeJpeg(notJpeg.data(), notJpeg.size(), kMax, d).kind, DecodeStatus::WrongSignature);
    // Bytes after the end marker are left alone.
    Bytes trailing = good;
    trailing.insert(trailing.end(), {9, 9, 9, 9});
    EXPECT_TRUE(decodeJpeg(trailing.data(), trailing.size(), kMax, d).ok());
}

TEST(Decoders, PicturesAboveTheLargestTextureAreRefusedBeforeDecoding) {
    // Just the width exceeds the limit of 32; the height of 10 fits. One side too long is enough
    // for a refusal.
    Rgba p(40, 10);
    DecodedPicture d;
    Bytes j = jpeg(p), n = png(p), b = bmp(p, 24, false);
    EXPECT_EQ(decodeJpeg(j.data(), j.size(), 32, d).kind, DecodeStatus::TooLarge);
    EXPECT_EQ(decodePng(n.data(), n.size(), 32, d).kind, DecodeStatus::TooLarge);
    EXPECT_EQ(decodeBmp(b.data(), b.size(), 32, d).kind, DecodeStatus::TooLarge);
    // The limit is inclusive: a width of 40 passes at 40.
    EXPECT_TRUE(decodePng(n.data(), n.size(), 40, d).ok());
}

TEST(BmpDecoder, TwentyFourAndThirtyTwoBitsEitherRowOrder) {
    Rgba p = sample();
    for (int bits : {24, 32})
        for (bool topDown : {false, true}) {
            // Gives each combination its own number in a failure message: 240, 241, 320 or 321.
            SCOPED_TRACE(bits * 10 + topDown);
            Bytes bytes = bmp(p, bits, topDown);
            DecodedPicture d;
            ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), kMax, d).ok());
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    // 24-bit pixels carry no alpha and must read as opaque. At 32 bits the sample
                    // mixes alpha values, so its clear pixel stays clear.
                    uint32_t want = bits == 24 ? p.at(x, y) | 0xFF : p.at(x, y);
                    EXPECT_EQ(bgraAt(d, x, y), want);
                }
        }
}

TEST(BmpDecoder, AllZeroAlphaIsOpaqueAndOtherKindsAreRefused) {
    // With alpha 0 in all four pixels, the alpha byte is taken as unused and the picture as
    // opaque.
    Rgba clear(2, 2, 0x10203000);
    Bytes bytes = bmp(clear, 32, false);
    DecodedPicture d;
    ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), kMax, d).ok());
    EXPECT_EQ(bgraAt(d, 1, 1), 0x102030FFu);

    Bytes eightBit = bmp(clear, 24, false);
    // Byte 28 of a BMP holds the bits per pixel and byte 30 the compression, so the two edits
    // change one header field each.
    eightBit[28] = 8;
    EXPECT_EQ(decodeBmp(eightBit.data(), eightBit.size(), kMax, d).kind, DecodeStatus::Failed);
    Bytes compressed = bmp(clear, 24, false);
    compressed[30] = 1;
    EXPECT_EQ(decodeBmp(compressed.data(), compressed.size(), kMax, d).kind, DecodeStatus::Failed);
    Bytes cut(bytes.begin(), bytes.end() - 3);
    EXPECT_EQ(decodeBmp(cut.data(), cut.size(), kMax, d).kind, DecodeStatus::Failed);
}

TEST(FrameTable, SlotsEntriesAndTexelCentres) {
    // An entry is slot, left, right, top, bottom in pixels, with both ends included. Ten slots
    // with three entries leave seven null.
    Bytes table = frameTable(10, {{0, 0, 31, 0, 15}, {4, 32, 63, 16, 31}, {9, 0, 0, 0, 0}});
    FrameTable t;
    size_t pos = 0;
    ASSERT_TRUE(parseFrameTable(table.data(), table.size(), pos, 64, 32, t));
    // The parser moves pos past what it read, here the whole table.
    EXPECT_EQ(pos, table.size());
    ASSERT_EQ(t.count, 10);
    int present = 0;
    for (int i = 0; i < 10; ++i) present += t.frames[i] != nullptr;
    EXPECT_EQ(present, 3);
    // Edges lie on texel centres: pixel 31 of 64 gives 31.5 / 64. v runs upwards, so the top row 0
    // of 32 gives 1 - 0.5 / 32.
    EXPECT_FLOAT_EQ(t.frames[0]->uLeft, 0.5f / 64);
    EXPECT_FLOAT_EQ(t.frames[0]->uRight, 31.5f / 64);
    EXPECT_FLOAT_EQ(t.frames[0]->vTop, 1 - 0.5f / 32);
    EXPECT_FLOAT_EQ(t.frames[0]->vBottom, 1 - 15.5f / 32);
    EXPECT_FLOAT_EQ((t.frames[0]->uRight - t.frames[0]->uLeft) * 64, 31.0f);
    EXPECT_GT(t.frames[4]->vTop, t.frames[4]->vBottom);
    deleteFrameTable(t);
}

TEST(FrameTable, IndexesOutsideAreIgnoredAndCutTablesFail) {
    // Slots -1 and 2 lie outside the two-slot table and are skipped without failing it. Slot 1
    // comes twice.
    Bytes table = frameTable(2, {{-1, 0, 1, 0, 1}, {2, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 3, 0, 3}});
    FrameTable t;
    size_t pos = 0;
    ASSERT_TRUE(parseFrameTable(table.data(), table.size(), pos, 4, 4, t));
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.frames[0], nullptr);
    ASSERT_NE(t.frames[1], nullptr);
    EXPECT_FLOAT_EQ(t.frames[1]->uRight, 3.5f / 4);  // a later entry replaces an earlier one
    deleteFrameTable(t);

    // A negative slot count is read as an empty table, not as damage.
    Bytes negative = frameTable(-5, {});
    pos = 0;
    ASSERT_TRUE(parseFrameTable(negative.data(), negative.size(), pos, 4, 4, t));
    EXPECT_EQ(t.count, 0);

    // Three bytes end inside the slot count, eight cannot hold the four entries, and the last cut
    // lacks one byte.
    for (size_t cut : {size_t(3), size_t(8), table.size() - 1}) {
        pos = 0;
        EXPECT_FALSE(parseFrameTable(table.data(), cut, pos, 4, 4, t)) << cut;
    }
    // Two billion slots would need about 16 GiB of pointers, so the count has to be refused.
    Bytes huge = frameTable(0x7FFFFFFF, {});
    pos = 0;
    EXPECT_FALSE(parseFrameTable(huge.data(), huge.size(), pos, 4, 4, t));
    Bytes manyEntries = frameTable(1, {});
    // Bytes 4 and 5 belong to the entry count, which now promises thousands of entries where none
    // follow.
    manyEntries[4] = 0xFF;
    manyEntries[5] = 0xFF;
    pos = 0;
    EXPECT_FALSE(parseFrameTable(manyEntries.data(), manyEntries.size(), pos, 4, 4, t));
}
