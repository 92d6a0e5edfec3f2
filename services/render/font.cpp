/*
 * Loads a bitmap font and draws and measures text with it. Loading takes a counted image, loads
 * its pixels and derives from its frames the table of advances that both drawing and measuring
 * use. Text positions have y down, so the draw methods negate them for the image, whose y runs up.
 */
#include "services/render/font.h"

#include "services/core/file_stream.h"
#include "services/render/content_links.h"
#include "services/render/image.h"

Font::Font(int32_t offset) { bodyOffset = offset; }

Font::~Font() { unload(); }

void Font::load() { loadBodyOnce(); }

void Font::read(FileStream& stream) {
    int32_t imageIndex = stream.readI32();
    int32_t rawSpacing = stream.readI32();
    int32_t rawLineHeight = stream.readI32();
    scale = stream.readF32();
    snap = stream.readU8() != 0;

    image = render::takeImage(imageIndex);
    spacing = static_cast<float>(rawSpacing) * scale;
    lineHeight = static_cast<float>(rawLineHeight) * scale;
    glyphHeight = 0.0f;
    if (image) {
        // The frames and the picture size are filled in by this call, so it must come before the
        // advances are worked out.
        image->load();
        advanceCount = image->frameCount;
        // Zero-filled, so a unit whose frame is absent keeps an advance of 0.
        advances = advanceCount > 0 ? new float[advanceCount]() : nullptr;
        bool haveHeight = false;
        for (int32_t i = 0; i < advanceCount; ++i) {
            const UV* uv = image->frames[i];
            if (!uv) continue;
            // The frame's width is a fraction of the texture: 0.125 of a 256-pixel image at scale
            // 0.5 gives an advance of 16.
            advances[i] = (uv->uRight - uv->uLeft) * static_cast<float>(image->width) * scale;
            // The first frame present sets the height for the whole font; the other glyphs are
            // drawn at that height too.
            if (!haveHeight) {
                glyphHeight = (uv->vTop - uv->vBottom) * static_cast<float>(image->height) * scale;
                haveHeight = true;
            }
        }
    }
}

void Font::unload() {
    if (!loaded) return;
    delete[] advances;
    advances = nullptr;
    advanceCount = 0;
    // The image itself is not freed here; only this font's use of it ends.
    if (image) --image->useCount;
    image = nullptr;
    loaded = false;
}

bool Font::hasGlyph(char16_t unit) const {
    // The bound on advanceCount also keeps the unit inside the advances array, which callers index
    // directly after this test.
    return image && unit < advanceCount && image->frame(unit) != nullptr;
}

float Font::advance(char16_t unit) const { return hasGlyph(unit) ? advances[unit] : 0.0f; }

void Font::drawLine(float x, float y, const char16_t* text, const Color* color) const {
    if (!text) return;
    float penX = x;
    for (const char16_t* p = text; *p; ++p) {
        bool glyph = hasGlyph(*p);
        // The rectangle starts at its lower edge: with y 10 and a glyph height of 16 it runs from
        // -26 up to -10.
        if (glyph) image->drawFrameRect(*p, penX, -(y + glyphHeight), advances[*p], glyphHeight, color);
        penX += (glyph ? advances[*p] : 0.0f) + spacing;
    }
}

void Font::drawLines(float x, float y, const char16_t* text, const int32_t* offsets, int32_t offsetCount,
                     const Color* color) const {
    if (!text) return;
    int32_t line = 0;
    // A null offsets array is accepted and starts all lines at x.
    auto offsetOf = [&](int32_t i) { return offsets && i < offsetCount ? static_cast<float>(offsets[i]) : 0.0f; };
    float penX = x + offsetOf(0), penY = y;
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'\\') {
            ++line;
            penX = x + offsetOf(line);
            penY += lineHeight;
            continue;
        }
        bool glyph = hasGlyph(*p);
        if (glyph) image->drawFrameRect(*p, penX, -(penY + glyphHeight), advances[*p], glyphHeight, color);
        penX += (glyph ? advances[*p] : 0.0f) + spacing;
    }
}

int32_t Font::measure(const char16_t* text) const {
    if (!text) return 0;
    float sum = 0.0f;
    for (const char16_t* p = text; *p; ++p) sum += advance(*p) + spacing;
    // The loop adds spacing after the last unit as well, so one is taken off: advances 8 and 6
    // with spacing 1 measure 15.
    return static_cast<int32_t>(sum - spacing);
}

int32_t Font::measureRange(const char16_t* text, int32_t from, int32_t to) const {
    if (!text) return 0;
    int32_t length = 0;
    while (text[length]) ++length;
    if (from < 0) from = 0;
    if (to > length) to = length;
    float sum = 0.0f;
    // Each advance is truncated before it is added, unlike in measure: two advances of 7.6 without
    // spacing give 14 here and 15 there.
    for (int32_t i = from; i < to; ++i) sum += static_cast<float>(static_cast<int32_t>(advance(text[i]))) + spacing;
    return static_cast<int32_t>(sum - spacing);
}

// The spacing is included, and the truncation comes after the sum.
int32_t Font::advanceOf(char16_t unit) const { return static_cast<int32_t>(advance(unit) + spacing); }

int32_t countTextLines(const char16_t* text) {
    // Null or empty text still counts as one line.
    int32_t lines = 1;
    for (const char16_t* p = text; p && *p; ++p)
        if (*p == u'\\') ++lines;
    return lines;
}
