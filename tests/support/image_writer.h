// Test pictures and the record bodies of images, fonts and views: JPEGs made
// with libjpeg, PNGs with libpng, BMPs by hand, frame tables, graphics-pack
// entries and whole packs, image and font record bodies, and GUI, object and
// tile view records.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imagew {

using Bytes = std::vector<uint8_t>;

// Little-endian writer of the content stream's encodings.
struct Writer {
    Bytes bytes;
    Writer& u8(uint8_t v);
    Writer& i32(int32_t v);
    Writer& f32(float v);
    Writer& string(const std::string& text);  // variable-length length prefix
    Writer& raw(const Bytes& data);
};

// A picture in memory: RGBA, top row first.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Rgba() = default;
    Rgba(int w, int h, uint32_t rgba = 0xFFFFFFFFu);
    void set(int x, int y, uint32_t rgba);  // 0xRRGGBBAA
    uint32_t at(int x, int y) const;
};

// Colour JPEG of the picture's RGB (alpha ignored); quality 100, no subsampling.
Bytes jpeg(const Rgba& picture);
// Greyscale JPEG of the given grey levels (top row first).
Bytes greyJpeg(int width, int height, const std::vector<uint8_t>& levels);
// The alpha JPEG of an entry: the picture's alpha as the red channel.
Bytes alphaJpeg(const Rgba& picture);

enum class PngKind { Rgba8, Rgb8, Grey8, GreyAlpha8, Palette8, PaletteTrns8, Rgba16, Grey1 };
// The picture as a PNG of that kind (grey kinds take the red channel; palette
// kinds build the palette from the colours used, at most 256).
Bytes png(const Rgba& picture, PngKind kind = PngKind::Rgba8);

// An uncompressed BMP of 24 or 32 bits, bottom-up or top-down.
Bytes bmp(const Rgba& picture, int bits, bool topDown);

struct FrameRect {
    int32_t index, left, right, top, bottom;
};
// int32 frame count; int32 entry count; the entries.
Bytes frameTable(int32_t frameCount, const std::vector<FrameRect>& entries);
// A picture cut into a grid of frames cellW x cellH, row by row.
std::vector<FrameRect> gridFrames(int width, int height, int cellW, int cellH);

// int32 colour-JPEG size; colour JPEG; frame table; alpha JPEG.
Bytes packEntry(const Rgba& picture, const Bytes& table);
// A loose picture's side file: 3 skipped bytes, then the table.
Bytes sideFile(const Bytes& table);

struct PackItem {
    int32_t imageIndex = 0;
    Bytes entry;
};
// {byte 1; int32 record index; int32 size; entry} per item, then byte 0.
// offsets receives each entry's position (just after its size).
Bytes pack(const std::vector<PackItem>& items, std::vector<int32_t>* offsets = nullptr);

// Record bodies.
Bytes imageRecord(const std::string& path, int32_t source = 0);
Bytes fontRecord(int32_t imageIndex, int32_t spacing, int32_t lineHeight, float scale, bool snap);

struct ViewBase {
    int32_t id = 0;
    std::string name;
    float r = 1, g = 1, b = 1, a = 1;
    int32_t x = 0, y = 0, w = 0, h = 0;
};
// GUI view records, each with its int32 type code first.
Bytes guiStaticView(const ViewBase& base, int32_t image, int32_t frame);
Bytes guiAnimatedView(const ViewBase& base, int32_t image, const std::vector<int32_t>& frames, int32_t frameMs,
                      bool loop, bool randomStart);
Bytes guiTextView(const ViewBase& base, int32_t font, int32_t alignment, int32_t stringId);

struct ObjectViewBase {
    std::string name;
    int32_t image = 0;
    int32_t w = 0, h = 0, offsetX = 0, offsetY = 0;
    int32_t flip = 0;
    std::vector<std::pair<int32_t, int32_t>> area;  // none when empty
};
// Object view records, each with its int32 type code first.
Bytes objectStaticView(const ObjectViewBase& base, int32_t frame);
Bytes objectAnimatedView(const ObjectViewBase& base, const std::vector<int32_t>& frames, int32_t frameMs, bool loop,
                         bool randomStart, int32_t syncMode);
Bytes objectFillerView(const ObjectViewBase& base, int32_t frame, int32_t direction, int32_t stepX, int32_t stepY,
                       int32_t fillLength);
// Tile view records, each with its int32 type code first.
Bytes tileStaticView(int32_t image, int32_t frame);
Bytes tileAnimatedView(int32_t image, const std::vector<int32_t>& frames, int32_t frameMs, bool loop, bool randomStart,
                       int32_t syncMode);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

}  // namespace imagew
