// Fonts: loading through the content manager, measuring, and the glyph quads
// of single and backslash-separated lines.
#include <gtest/gtest.h>

#include "services/core/data.h"
#include "services/render/font.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/render_support.h"
#include "support/temp_dir.h"

using namespace imagew;
using platform::RecordedDraw;

namespace {

// Glyphs 'A', 'B', 'C' 10, 12 and 8 pixels wide and 10 high in a 128-frame table.
Bytes glyphEntry() {
    // The character code is the slot. A width is right minus left, so 'B' from 12 to 24 measures
    // 12. The picture stays blank because these tests look at recorded quads, not pixels.
    return packEntry(Rgba(64, 16), frameTable(128, {{'A', 0, 10, 0, 10}, {'B', 12, 24, 0, 10}, {'C', 26, 34, 0, 10}}));
}

// Writes one image and three fonts into content files and opens a session on them, so that fonts
// arrive through the same getter and loading path in each test.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts with a new device, so draws recorded by an earlier test are not counted.
        rendertest::freshVideo();
        ContentWriter w;
        w.images = {ContentSlot(imageRecord("glyphs.png"))};
        // The numbers are image index, spacing, line height, scale and snap. The second font is
        // the first at double scale, and the third names image 5 where just one exists.
        w.fonts = {ContentSlot(fontRecord(0, 2, 14, 1.0f, false)), ContentSlot(fontRecord(0, 2, 14, 2.0f, true)),
                   ContentSlot(fontRecord(5, 1, 1, 1.0f, false))};
        w.graphicsPack = std::vector<PackEntry>{{0, glyphEntry()}};
        w.write();
        session = std::make_unique<ContentSession>();
    }
    // Closes the session while the directory still exists.
    void TearDown() override { session.reset(); }
    TempDir dir;
    std::unique_ptr<ContentSession> session;
};

}  // namespace

TEST_F(FontTest, LoadsItsImageAndScalesTheMetrics) {
    Font* font = (*session)->getFont(0);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->loaded);
    ASSERT_NE(font->image, nullptr);
    EXPECT_TRUE(font->image->pixelsLoaded);
    // A loaded font holds one use of its image; the second font below shares that image and raises
    // the count to 2.
    EXPECT_EQ(font->image->useCount, 1);
    EXPECT_FLOAT_EQ(font->advance('A'), 10.0f);
    EXPECT_FLOAT_EQ(font->glyphHeight, 10.0f);
    EXPECT_FLOAT_EQ(font->spacing, 2.0f);
    EXPECT_FLOAT_EQ(font->lineHeight, 14.0f);

    Font* big = (*session)->getFont(1);
    EXPECT_EQ(big->image->useCount, 2);
    // Scale applies to all metrics: width 12, height 10, spacing 2 and line height 14 are doubled.
    EXPECT_FLOAT_EQ(big->advance('B'), 24.0f);
    EXPECT_FLOAT_EQ(big->glyphHeight, 20.0f);
    EXPECT_FLOAT_EQ(big->spacing, 4.0f);
    EXPECT_FLOAT_EQ(big->lineHeight, 28.0f);
    EXPECT_TRUE(big->snap);

    // A font whose image index names no record loads with no glyphs and draws nothing.
    Font* blind = (*session)->getFont(2);
    ASSERT_NE(blind, nullptr);
    EXPECT_FALSE(blind->hasGlyph('A'));
    blind->drawLine(0, 0, u"AB", nullptr);
    EXPECT_TRUE(rendertest::takeDraws().empty());
}

TEST_F(FontTest, MeasuresWithSpacingBetweenGlyphs) {
    Font* font = (*session)->getFont(0);
    // 10 + 2 + 12 + 2 + 8 = 34, with no spacing after the last glyph.
    EXPECT_EQ(font->measure(u"ABC"), 34);
    // The range runs from a start up to an end that is not included, so 1 to 2 is 'B' alone. An
    // end of 99 is cut to the length of the text.
    EXPECT_EQ(font->measureRange(u"ABC", 1, 2), 12);
    EXPECT_EQ(font->measureRange(u"ABC", 0, 99), 34);
    EXPECT_EQ(font->measure(nullptr), 0);
    // Unlike advance(), this includes the spacing: 10 + 2.
    EXPECT_EQ(font->advanceOf('A'), 12);
    EXPECT_EQ(countTextLines(u"one\\two\\three"), 3);
    EXPECT_EQ(countTextLines(u"plain"), 1);
}

TEST_F(FontTest, GlyphsOfALineCoverItsRowFromTheTopLeft) {
    Font* font = (*session)->getFont(0);
    font->drawLine(5, 20, u"ABC", nullptr);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 3u);
    // The next left edge is the previous right edge plus 2: 5 + 10 + 2 = 17, then 17 + 12 + 2 =
    // 31.
    const float left[] = {5, 17, 31}, right[] = {15, 29, 39};
    const int frames[] = {'A', 'B', 'C'};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(draws[i].x[0], left[i]);
        EXPECT_FLOAT_EQ(draws[i].x[1], right[i]);
        EXPECT_FLOAT_EQ(draws[i].y[0], -30.0f);  // game y 20 to 30, drawn y-up
        EXPECT_FLOAT_EQ(draws[i].y[2], -20.0f);
        EXPECT_EQ(draws[i].frame, frames[i]);
    }
    // The measured width ends where the last glyph ends.
    EXPECT_FLOAT_EQ(5 + font->measure(u"ABC"), right[2]);
}

TEST_F(FontTest, UnitsWithoutGlyphsDrawNothingAndAdvanceBySpacing) {
    Font* font = (*session)->getFont(0);
    EXPECT_TRUE(font->hasGlyph('A'));
    EXPECT_FALSE(font->hasGlyph('D'));    // absent frame
    EXPECT_FALSE(font->hasGlyph(0x4E00));  // beyond the table
    font->drawLine(0, 0, u"A\u4E00DA", nullptr);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[1].x[0], 16.0f);  // 10 + 2, then 2 and 2 for the two missing units
    // The missing unit has no width of its own, so 'A' gives 10 and the gap between the two units
    // adds 2.
    EXPECT_EQ(font->measure(u"A\u4E00"), 12);
}

TEST_F(FontTest, LinesStartAtTheirOffsetsOneLineHeightApart) {
    Font* font = (*session)->getFont(0);
    // Offsets cover two of the three lines; the third falls back to 0.
    const int32_t offsets[] = {0, 3};
    font->drawLines(100, 50, u"AB\\C\\A", offsets, 2, nullptr);
    std::vector<RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 4u);  // backslashes are not drawn
    EXPECT_FLOAT_EQ(draws[0].x[0], 100.0f);
    EXPECT_FLOAT_EQ(draws[1].x[0], 112.0f);
    EXPECT_FLOAT_EQ(draws[2].x[0], 103.0f);
    // Tops are one line height of 14 apart: 50 + 14 = 64, then 50 + 28 = 78, negated because
    // drawing is y-up.
    EXPECT_FLOAT_EQ(draws[2].y[2], -64.0f);
    EXPECT_FLOAT_EQ(draws[3].x[0], 100.0f);  // no offset given for the third line
    EXPECT_FLOAT_EQ(draws[3].y[2], -78.0f);
}

TEST_F(FontTest, UnloadGivesBackTheImageAndTheSweepReloads) {
    Font* font = (*session)->getFont(0);
    Image* image = font->image;
    // The sweep leaves anything still in use, so this count must reach 0 first. Unloading the font
    // then gives back its use of the image, and the same sweep unloads that too.
    --font->useCount;  // the getter's use, given back
    (*session)->unloadUnused();
    EXPECT_FALSE(font->loaded);
    EXPECT_FALSE(image->pixelsLoaded);
    EXPECT_EQ(image->useCount, 0);
    // The getter returns the same Font object and loads it again, so the older pointers stay valid
    // across the sweep.
    Font* again = (*session)->getFont(0);
    EXPECT_EQ(again, font);
    EXPECT_TRUE(font->loaded && image->pixelsLoaded);
    EXPECT_EQ(font->measure(u"ABC"), 34);
}
