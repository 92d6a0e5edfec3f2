/*
 * Builds game content in memory as byte vectors: JPEG, PNG and BMP pictures, frame tables, packs,
 * and image, font and view records. Writer lies under the records; its methods append bytes and
 * return the writer, so a chain of calls spells out the field order. Pictures start as an Rgba,
 * whose colours are passed as 0xRRGGBBAA. packEntry joins a picture's colour, frame table and
 * alpha, and pack strings such entries together. Only writeFile and readFile touch the disk.
 */
#include "image_writer.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace imagew {

Writer& Writer::u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
}

// Writes the lowest byte first whatever the host's byte order, so 1 becomes 01 00 00 00. Going
// through unsigned keeps the shifts well defined for negative values, and -1 becomes four FF
// bytes.
Writer& Writer::i32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back((u >> (8 * i)) & 0xFF);
    return *this;
}

// Keeps the bit pattern instead of converting the number: 1.0 is 0x3F800000 and is written as 00
// 00 80 3F.
Writer& Writer::f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return i32(static_cast<int32_t>(u));
}

// The length comes first, seven bits to a byte with the lowest first, and the high bit says that
// another byte follows. A length of 300 is written as AC 02, and an empty text as a single 0. It
// counts bytes, not characters.
Writer& Writer::string(const std::string& text) {
    size_t n = text.size();
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        bytes.push_back(b);
    } while (n);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

// Adds no length, so a caller whose reader needs one must write it first.
Writer& Writer::raw(const Bytes& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

// The cast comes before the multiplication so that the size is computed in size_t and cannot
// overflow an int.
Rgba::Rgba(int w, int h, uint32_t rgba) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set(x, y, rgba);
}

// Stores the bytes in the order red, green, blue, alpha, so 0xFF000080 becomes 255, 0, 0, 128. The
// coordinates are not checked and must lie inside the picture.
void Rgba::set(int x, int y, uint32_t rgba) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = rgba >> 24;
    p[1] = (rgba >> 16) & 0xFF;
    p[2] = (rgba >> 8) & 0xFF;
    p[3] = rgba & 0xFF;
}

uint32_t Rgba::at(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    // The first byte is widened before its shift because 255 << 24 does not fit a signed int.
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

namespace {

// `samples` must hold width * height * components bytes, in rows from the top without padding.
Bytes encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The standard error manager ends the program on a fatal error, so no failure is reported to
    // the caller.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that is set before, and they would undo
    // the quality and sampling choices, so those come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // By default colour is stored at a lower resolution than brightness, which would blend
    // neighbouring pixels. Factors of 1 keep full resolution, though JPEG still changes values
    // slightly.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&samples[static_cast<size_t>(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // libjpeg allocated this buffer because it was given a null pointer. It is copied first and
    // then freed with free, which jpeg_destroy_compress does not do.
    Bytes result(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return result;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush. A function is still given because libpng would otherwise use its
// default, which expects a C file.
void flushNothing(png_structp) {}

}  // namespace

// Keeps three bytes of every four and drops the alpha, which alphaJpeg carries separately.
Bytes jpeg(const Rgba& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) rgb.insert(rgb.end(), &picture.pixels[i], &picture.pixels[i] + 3);
    return encodeJpeg(picture.width, picture.height, 3, rgb);
}

Bytes greyJpeg(int width, int height, const std::vector<uint8_t>& levels) { return encodeJpeg(width, height, 1, levels); }

// JPEG has no alpha channel, so the alpha is put in red, with green and blue at zero. A pixel with
// alpha 128 is encoded as the colour (128, 0, 0).
Bytes alphaJpeg(const Rgba& picture) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        rgb.push_back(picture.pixels[i + 3]);
        rgb.push_back(0);
        rgb.push_back(0);
    }
    return encodeJpeg(picture.width, picture.height, 3, rgb);
}

// The grey kinds take their level from red alone, not from a mix of the three colours, so pictures
// meant for them should have equal channels.
Bytes png(const Rgba& picture, PngKind kind) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back to this point, where it is turned into an
    // exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encoding failed");
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    int w = picture.width, h = picture.height;
    // The starting values describe Rgba8, so each other kind changes only what differs from it.
    int colorType = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (kind) {
        case PngKind::Rgba8: break;
        case PngKind::Rgb8: colorType = PNG_COLOR_TYPE_RGB; channels = 3; break;
        case PngKind::Grey8: colorType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
        case PngKind::GreyAlpha8: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; channels = 2; break;
        case PngKind::Palette8:
        case PngKind::PaletteTrns8: colorType = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
        case PngKind::Rgba16: depth = 16; break;
        case PngKind::Grey1: colorType = PNG_COLOR_TYPE_GRAY; depth = 1; channels = 1; break;
    }
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Colours are numbered in the order they are first met, row by row. A pixel's index is stored
    // in one byte, so a palette picture may have at most 256 different colours.
    std::map<uint32_t, int> paletteIndex;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = picture.at(x, y);
                // Colours that differ only in alpha share one entry here. The row loop must look
                // them up with the same `| 0xFF`, or the map would not find them and would insert
                // index 0.
                if (kind == PngKind::Palette8) c |= 0xFF;
                if (paletteIndex.count(c)) continue;
                paletteIndex[c] = static_cast<int>(palette.size());
                palette.push_back({static_cast<png_byte>(c >> 24), static_cast<png_byte>(c >> 16),
                                   static_cast<png_byte>(c >> 8)});
                alphas.push_back(c & 0xFF);
            }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // The alphas run parallel to the palette, one for each entry. Both tables have to be set
        // before png_write_info, which writes them out.
        if (kind == PngKind::PaletteTrns8) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    int bytesPerSample = depth == 16 ? 2 : 1;
    // One byte per pixel is more than Grey1 needs, and the extra byte keeps the row from being
    // empty at width zero.
    std::vector<uint8_t> row(static_cast<size_t>(w) * channels * bytesPerSample + 1);
    for (int y = 0; y < h; ++y) {
        // Grey1 only ever sets bits, so without this the white pixels of one row would show up in
        // the next.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < w; ++x) {
            uint32_t c = picture.at(x, y);
            uint8_t r = c >> 24, g = (c >> 16) & 0xFF, b = (c >> 8) & 0xFF, a = c & 0xFF;
            switch (kind) {
                case PngKind::Rgba8: row[x * 4] = r; row[x * 4 + 1] = g; row[x * 4 + 2] = b; row[x * 4 + 3] = a; break;
                case PngKind::Rgb8: row[x * 3] = r; row[x * 3 + 1] = g; row[x * 3 + 2] = b; break;
                case PngKind::Grey8: row[x] = r; break;
                case PngKind::GreyAlpha8: row[x * 2] = r; row[x * 2 + 1] = a; break;
                case PngKind::Palette8: row[x] = static_cast<uint8_t>(paletteIndex[c | 0xFF]); break;
                case PngKind::PaletteTrns8: row[x] = static_cast<uint8_t>(paletteIndex[c]); break;
                case PngKind::Rgba16: {
                    uint8_t v[4] = {r, g, b, a};
                    // Repeating the byte scales 0..255 exactly onto 0..65535: 0x80 becomes 0x8080
                    // and 0xFF becomes 0xFFFF. It also makes the byte order within a sample
                    // irrelevant.
                    for (int k = 0; k < 4; ++k) row[x * 8 + k * 2] = row[x * 8 + k * 2 + 1] = v[k];
                    break;
                }
                case PngKind::Grey1:
                    // The leftmost pixel is the highest bit. Pixel 10 is in byte 1 with the mask
                    // 0x80 >> 2, which is 0x20. A red of 128 or more counts as white.
                    if (r >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Meant for 24 or 32 bits, since a pixel is written as three bytes, or four when bits is 32.
Bytes bmp(const Rgba& picture, int bits, bool topDown) {
    int w = picture.width, h = picture.height;
    int bpp = bits / 8;
    // BMP rows are padded to a multiple of four bytes. Five pixels at 24 bits take 15 bytes, so
    // (15 + 3) rounded down gives a stride of 16.
    size_t stride = (static_cast<size_t>(w) * bpp + 3) & ~static_cast<size_t>(3);
    Writer out;
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
    out.u8('B').u8('M').i32(static_cast<int32_t>(54 + stride * h)).i32(0).i32(54);
    // A negative height tells the reader that the first row in the file is the top one.
    out.i32(40).i32(w).i32(topDown ? -h : h);
    out.u8(1).u8(0).u8(static_cast<uint8_t>(bits)).u8(0);
    out.i32(0).i32(static_cast<int32_t>(stride * h)).i32(2835).i32(2835).i32(0).i32(0);
    for (int row = 0; row < h; ++row) {
        // The usual order is bottom up: with a height of 4, the first row written is y = 3.
        int y = topDown ? row : h - 1 - row;
        size_t start = out.bytes.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = picture.at(x, y);
            // BMP stores blue first, then green and red.
            out.u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF).u8(c >> 24);
            if (bpp == 4) out.u8(c & 0xFF);
        }
        while (out.bytes.size() - start < stride) out.u8(0);
    }
    return out.bytes;
}

// The frame count is written apart from the number of entries, so a table may describe fewer
// frames than it announces. In each entry right comes before top.
Bytes frameTable(int32_t frameCount, const std::vector<FrameRect>& entries) {
    Writer out;
    out.i32(frameCount).i32(static_cast<int32_t>(entries.size()));
    for (const FrameRect& e : entries) out.i32(e.index).i32(e.left).i32(e.right).i32(e.top).i32(e.bottom);
    return out.bytes;
}

// Right and bottom are inclusive: a 32 x 16 picture with 16 x 16 cells gives columns 0..15 and
// 16..31, both with rows 0..15. Cells that do not fit whole are left out, and both cell sizes must
// be above zero.
std::vector<FrameRect> gridFrames(int width, int height, int cellW, int cellH) {
    std::vector<FrameRect> frames;
    int index = 0;
    for (int y = 0; y + cellH <= height; y += cellH)
        for (int x = 0; x + cellW <= width; x += cellW)
            frames.push_back({index++, x, x + cellW - 1, y, y + cellH - 1});
    return frames;
}

// Only the colour JPEG has its size in front. The alpha JPEG runs to the end of the entry, so a
// reader needs the entry size that pack writes.
Bytes packEntry(const Rgba& picture, const Bytes& table) {
    Bytes colour = jpeg(picture);
    Writer out;
    out.i32(static_cast<int32_t>(colour.size())).raw(colour).raw(table).raw(alphaJpeg(picture));
    return out.bytes;
}

Bytes sideFile(const Bytes& table) {
    Writer out;
    out.u8('M').u8('V').u8('F').raw(table);
    return out.bytes;
}

// Each item starts with a byte 1, and a byte 0 ends the pack. An offset points at the entry
// itself, past nine bytes of header: the first is 9, and after an entry of 100 bytes the next is
// 118. Offsets are added to the vector without clearing it.
Bytes pack(const std::vector<PackItem>& items, std::vector<int32_t>* offsets) {
    Writer out;
    for (const PackItem& item : items) {
        out.u8(1).i32(item.imageIndex).i32(static_cast<int32_t>(item.entry.size()));
        if (offsets) offsets->push_back(static_cast<int32_t>(out.bytes.size()));
        out.raw(item.entry);
    }
    out.u8(0);
    return out.bytes;
}

Bytes imageRecord(const std::string& path, int32_t source) {
    Writer out;
    out.string(path).i32(source);
    return out.bytes;
}

Bytes fontRecord(int32_t imageIndex, int32_t spacing, int32_t lineHeight, float scale, bool snap) {
    Writer out;
    out.i32(imageIndex).i32(spacing).i32(lineHeight).f32(scale).u8(snap ? 1 : 0);
    return out.bytes;
}

namespace {

// The type code comes first because it decides which fields follow this common part.
void viewBase(Writer& out, int32_t type, const ViewBase& base) {
    out.i32(type).i32(base.id).string(base.name).f32(base.r).f32(base.g).f32(base.b).f32(base.a);
    out.i32(base.x).i32(base.y).i32(base.w).i32(base.h);
}

void objectBase(Writer& out, int32_t type, const ObjectViewBase& base) {
    out.i32(type).string(base.name).i32(base.image).i32(base.w).i32(base.h).i32(base.offsetX).i32(base.offsetY);
    out.i32(base.flip);
    // An object without an area has just a 0 byte here, with no point count after it.
    out.u8(base.area.empty() ? 0 : 1);
    if (!base.area.empty()) {
        out.i32(static_cast<int32_t>(base.area.size()));
        for (const auto& p : base.area) out.i32(p.first).i32(p.second);
    }
}

// Shared by the GUI, object and tile views. The count before the frames tells a reader where the
// timing fields begin.
void animation(Writer& out, const std::vector<int32_t>& frames, int32_t frameMs, bool loop, bool randomStart) {
    out.i32(static_cast<int32_t>(frames.size()));
    for (int32_t f : frames) out.i32(f);
    out.i32(frameMs).u8(loop ? 1 : 0).u8(randomStart ? 1 : 0);
}

}  // namespace

Bytes guiStaticView(const ViewBase& base, int32_t image, int32_t frame) {
    Writer out;
    viewBase(out, 0, base);
    out.i32(image).i32(frame);
    return out.bytes;
}

Bytes guiAnimatedView(const ViewBase& base, int32_t image, const std::vector<int32_t>& frames, int32_t frameMs,
                      bool loop, bool randomStart) {
    Writer out;
    viewBase(out, 1, base);
    out.i32(image);
    animation(out, frames, frameMs, loop, randomStart);
    return out.bytes;
}

Bytes guiTextView(const ViewBase& base, int32_t font, int32_t alignment, int32_t stringId) {
    Writer out;
    viewBase(out, 2, base);
    out.i32(font).i32(alignment).i32(stringId);
    return out.bytes;
}

Bytes objectStaticView(const ObjectViewBase& base, int32_t frame) {
    Writer out;
    objectBase(out, 0, base);
    out.i32(frame);
    return out.bytes;
}

// A sync mode follows the animation here and in the tile view, but not in the GUI one.
Bytes objectAnimatedView(const ObjectViewBase& base, const std::vector<int32_t>& frames, int32_t frameMs, bool loop,
                         bool randomStart, int32_t syncMode) {
    Writer out;
    objectBase(out, 1, base);
    animation(out, frames, frameMs, loop, randomStart);
    out.i32(syncMode);
    return out.bytes;
}

// Type codes are numbered separately for each family: 2 is a filler among object views but a text
// among GUI views.
Bytes objectFillerView(const ObjectViewBase& base, int32_t frame, int32_t direction, int32_t stepX, int32_t stepY,
                       int32_t fillLength) {
    Writer out;
    objectBase(out, 2, base);
    out.i32(frame).i32(direction).i32(stepX).i32(stepY).i32(fillLength);
    return out.bytes;
}

// Tile views have no common part, so the image follows the type code directly.
Bytes tileStaticView(int32_t image, int32_t frame) {
    Writer out;
    out.i32(0).i32(image).i32(frame);
    return out.bytes;
}

Bytes tileAnimatedView(int32_t image, const std::vector<int32_t>& frames, int32_t frameMs, bool loop, bool randomStart,
                       int32_t syncMode) {
    Writer out;
    out.i32(1).i32(image);
    animation(out, frames, frameMs, loop, randomStart);
    out.i32(syncMode);
    return out.bytes;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives the same empty result as an empty one. Otherwise it is read
// in blocks until nothing more comes: 9000 bytes arrive as 4096, 4096 and 808.
Bytes readFile(const std::string& path) {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return out;
}

}  // namespace imagew
