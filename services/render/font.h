// A bitmap font drawn from an Image: frame i is the glyph of UTF-16 unit i.
// Text is placed by its top-left corner in game coordinates (y down).
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class Image;
struct Color;

class Font : public DataBase {
public:
    explicit Font(int32_t bodyOffset = 0);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Once: reads the record, takes its image (one use), loads the image's
    // pixels and computes the advances and the glyph height.
    void load();
    // Frees the advances and gives back the image use.
    void unload();

    // Draws every unit, backslash included, left to right; a unit without a
    // glyph draws nothing and advances by the spacing alone.
    void drawLine(float x, float y, const char16_t* text, const Color* color) const;
    // Lines separated by backslashes, line i starting at x + offsets[i] (0 for
    // lines beyond offsetCount).
    void drawLines(float x, float y, const char16_t* text, const int32_t* offsets, int32_t offsetCount,
                   const Color* color) const;
    int32_t measure(const char16_t* text) const;
    // Units from..to-1 (clamped to the text).
    int32_t measureRange(const char16_t* text, int32_t from, int32_t to) const;
    int32_t advanceOf(char16_t unit) const;
    bool hasGlyph(char16_t unit) const;
    // The scaled advance of a unit, 0 without a glyph.
    float advance(char16_t unit) const;

    Image* image = nullptr;      // one use counted while loaded
    float spacing = 0.0f;        // scaled
    float lineHeight = 0.0f;     // scaled
    float* advances = nullptr;   // one per image frame, scaled
    int32_t advanceCount = 0;
    float glyphHeight = 0.0f;    // scaled
    float scale = 1.0f;
    bool snap = false;

private:
    void read(FileStream& stream) override;
};

// 1 + the number of backslashes.
int32_t countTextLines(const char16_t* text);
