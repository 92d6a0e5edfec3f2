/*
 * Turns a picture from a pack entry, a loose PNG or a file named at run time into one device
 * texture and a table of UV frames, then draws those frames as tinted quads. Each loader hands
 * BGRA rows, bottom first, to createTexture, which takes the size from width and height, so these
 * are set before it. pixelsLoaded is set once texture and frames both exist; from then on frame()
 * answers, a repeated pack or loose load returns at once, and unload() has something to free.
 */
#include "services/render/image.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/bmp_decoder.h"
#include "services/render/color.h"
#include "services/render/content_links.h"
#include "services/render/frame_table.h"
#include "services/render/jpeg_decoder.h"
#include "services/render/png_decoder.h"

namespace {

std::vector<uint8_t> readWholeFile(const char* path) {
    FileStream stream(ansiToWide(path), u"rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.size()));
    stream.readInto(bytes.data(), stream.size());
    return bytes;
}

// Never returns, so the loaders use the decoded picture right after the status check without an
// else branch.
[[noreturn]] void pictureFatal(const char* name, const DecodeStatus& status) {
    if (status.kind == DecodeStatus::TooLarge)
        Console::fatal("Picture too large for the graphics device [%s]: %s!", name, status.reason.c_str());
    Console::fatal("Damaged picture [%s]: %s!", name, status.reason.c_str());
}

[[noreturn]] void frameTableFatal(const char* name) { Console::fatal("Damaged frame table [%s]!", name); }

[[noreturn]] void entryFatal(const char* name) { Console::fatal("Damaged picture [%s]: the pack entry is cut off!", name); }

int maxTextureSide() { return platform::video().maxTextureSize(); }

// Smallest power of two not below n, and at least 2: 0 gives 2, 5 gives 8, 8 stays 8. The 1 << 30
// bound keeps the shift from overflowing an int.
int powerOfTwoAtLeast(int n) {
    int p = 2;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

enum class PictureKind { None, Jpeg, Png, Bmp };

// Only the letters of text are folded, and only A to Z, so suffix must be given in lower case.
bool endsWithNoCase(const char* text, const char* suffix) {
    size_t n = std::strlen(text), m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char c = text[n - m + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// By extension, whatever its letter case. Packed-archive pictures (".mvx") are JPEGs.
PictureKind kindOfPath(const char* path) {
    if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg") || endsWithNoCase(path, ".mvx"))
        return PictureKind::Jpeg;
    if (endsWithNoCase(path, ".png")) return PictureKind::Png;
    if (endsWithNoCase(path, ".bmp")) return PictureKind::Bmp;
    return PictureKind::None;
}

}  // namespace

Image::Image(int32_t offset) { bodyOffset = offset; }

// unload() keeps the path, so it is freed separately here.
Image::~Image() {
    unload();
    delete[] path;
}

void Image::loadRecord() { loadBodyOnce(); }

// The field order is the record's layout. The old path is freed first, so reading again does not
// leak it.
void Image::read(FileStream& stream) {
    delete[] path;
    path = stream.readString();
    source = stream.readI32();
}

void Image::loadPixels() {
    if (inPack) loadFromPack();
    else loadLoose();
}

// The record has to come first: loadFromPack chooses its pack by source, and loadLoose opens path.
void Image::load() {
    loadRecord();
    loadPixels();
}

void Image::loadFromPack() {
    if (pixelsLoaded) return;
    const char* pack = source == 1 ? render::localizationPackPath() : render::graphicsPackPath();
    if (!pack) Console::fatal("No pack holds picture [%s]!", path ? path : "");
    // Used only in messages; a long pack path is cut to fit.
    char name[160];
    std::snprintf(name, sizeof name, "%s at %d", pack, packOffset);

    // The index gives the entry's size just before it; the whole entry is read
    // so that no decoder can run past it.
    std::vector<uint8_t> entry;
    {
        FileStream stream(ansiToWide(pack), u"rb");
        // The size sits in the four bytes before the entry, so an offset below 4 has no room for
        // it.
        if (packOffset < 4 || packOffset > stream.size()) entryFatal(name);
        stream.seek(packOffset - 4, SEEK_SET);
        int32_t entrySize = stream.readI32();
        // At least 4 bytes are needed for the colour size read below; this also keeps size - 4
        // from wrapping around.
        if (entrySize < 4 || entrySize > stream.size() - packOffset) entryFatal(name);
        entry.resize(static_cast<size_t>(entrySize));
        stream.readInto(entry.data(), entrySize);
    }
    const uint8_t* data = entry.data();
    size_t size = entry.size();
    int32_t colourSize;
    std::memcpy(&colourSize, data, 4);
    if (colourSize < 0 || static_cast<size_t>(colourSize) > size - 4) entryFatal(name);

    DecodedPicture colour;
    DecodeStatus status = decodeJpeg(data + 4, static_cast<size_t>(colourSize), maxTextureSide(), colour);
    if (!status.ok()) pictureFatal(name, status);
    width = colour.width;
    height = colour.height;

    // The entry is an int32 colour size, the colour JPEG, the frame table, then the alpha JPEG up
    // to the end. parseFrameTable moves pos past the table, which is the only way to find where
    // the alpha picture starts.
    size_t pos = 4 + static_cast<size_t>(colourSize);
    FrameTable table;
    if (!parseFrameTable(data, size, pos, width, height, table)) frameTableFatal(name);
    frameCount = table.count;
    frames = table.frames;

    DecodedPicture alpha;
    status = decodeJpeg(data + pos, size - pos, maxTextureSide(), alpha);
    if (!status.ok()) pictureFatal(name, status);

    // Rows bottom first; where the alpha picture is smaller the pixels are opaque.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // j counts texture rows from the bottom, row counts picture rows from the top: with height 4,
    // j = 0 reads row 3. Colour bytes go from RGB to BGR, and alpha is the first channel of the
    // alpha picture, indexed by that picture's own width because the two sizes may differ.
    for (int j = 0; j < height; ++j) {
        int row = height - 1 - j;
        const uint8_t* src = &colour.pixels[static_cast<size_t>(row) * width * 3];
        uint8_t* dst = &pixels[static_cast<size_t>(j) * width * 4];
        bool alphaRow = row < alpha.height;
        for (int c = 0; c < width; ++c) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = alphaRow && c < alpha.width ? alpha.pixels[(static_cast<size_t>(row) * alpha.width + c) * 3] : 0xFF;
            src += 3;
            dst += 4;
        }
    }
    createTexture(pixels.data());
    pixelsLoaded = true;
}

void Image::loadLoose() {
    if (pixelsLoaded) return;
    const char* picturePath = path ? path : "";
    std::vector<uint8_t> bytes = readWholeFile(picturePath);
    // The content decides here, not the extension: a loose picture under any name must be a PNG.
    if (!hasPngSignature(bytes.data(), bytes.size())) Console::fatal("This is not a PNG file: %s!", picturePath);
    DecodedPicture picture;
    DecodeStatus status = decodePng(bytes.data(), bytes.size(), maxTextureSide(), picture);
    if (!status.ok()) pictureFatal(picturePath, status);
    width = picture.width;
    height = picture.height;
    // The PNG pixels already are BGRA with the bottom row first, so they go to the texture
    // unchanged.
    createTexture(picture.pixels.data());

    // The side file: the path with its last three characters replaced.
    std::string side(picturePath);
    // "a/b.png" becomes "a/b.dat", or "a/b.mvx" with packed text; the dot stays. A path under
    // three characters leaves the extension alone.
    side.resize(side.size() >= 3 ? side.size() - 3 : 0);
    side += render::textLocalizationInUse() ? "mvx" : "dat";
    std::vector<uint8_t> table = readWholeFile(side.c_str());
    // The table starts at byte 3 of the side file, so a shorter file is refused before parsing.
    size_t pos = 3;
    FrameTable frameTable;
    if (table.size() < pos || !parseFrameTable(table.data(), table.size(), pos, width, height, frameTable))
        frameTableFatal(side.c_str());
    frameCount = frameTable.count;
    frames = frameTable.frames;
    pixelsLoaded = true;
}

// unload() must run first, as the frame table pointer is overwritten below. newPath must not be
// the array already held in path, which is deleted before the new one is stored.
void Image::loadExternal(char* newPath) {
    unload();
    delete[] path;
    path = newPath;
    loaded = true;
    const char* picturePath = path ? path : "";

    std::vector<uint8_t> bytes = readWholeFile(picturePath);
    DecodedPicture picture;
    DecodeStatus status;
    PictureKind kind = kindOfPath(picturePath);
    bool rgb = false;
    switch (kind) {
        case PictureKind::Jpeg:
            status = decodeJpeg(bytes.data(), bytes.size(), maxTextureSide(), picture);
            rgb = true;
            break;
        case PictureKind::Png:
            status = decodePng(bytes.data(), bytes.size(), maxTextureSide(), picture);
            break;
        case PictureKind::Bmp:
            status = decodeBmp(bytes.data(), bytes.size(), maxTextureSide(), picture);
            break;
        case PictureKind::None:
            break;  // no pixels: a blank texture with an empty frame
    }
    if (!status.ok()) pictureFatal(picturePath, status);

    int textureWidth = powerOfTwoAtLeast(picture.width);
    int textureHeight = powerOfTwoAtLeast(picture.height);
    // The decoder limited only the picture's own sides. Rounding up can pass the limit: with a
    // limit of 1600, a width of 1500 passes there but becomes 2048 here.
    if (textureWidth > maxTextureSide() || textureHeight > maxTextureSide()) {
        DecodeStatus tooLarge = pictureTooLarge(textureWidth, textureHeight, maxTextureSide());
        pictureFatal(picturePath, tooLarge);
    }
    // The picture fills the lower left corner of the texture; the rest stays zero, which is
    // transparent black.
    std::vector<uint8_t> pixels(static_cast<size_t>(textureWidth) * textureHeight * 4, 0);
    for (int j = 0; j < picture.height; ++j) {
        uint8_t* dst = &pixels[static_cast<size_t>(j) * textureWidth * 4];
        if (rgb) {
            // Decoded top row first: texture row j is picture row height - 1 - j.
            const uint8_t* src = &picture.pixels[static_cast<size_t>(picture.height - 1 - j) * picture.width * 3];
            for (int c = 0; c < picture.width; ++c, src += 3, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = 0xFF;
            }
        } else {
            std::memcpy(dst, &picture.pixels[static_cast<size_t>(j) * picture.width * 4],
                        static_cast<size_t>(picture.width) * 4);
        }
    }
    // The frame's sides are rounded up to even numbers. A 5 x 3 picture gets an 8 x 4 texture and
    // a 6 x 4 frame, so uRight is 0.75 and vTop is 1. The frame never outgrows the texture, whose
    // sides are even and at least as large.
    int frameW = picture.width + (picture.width & 1);
    int frameH = picture.height + (picture.height & 1);
    frameCount = 1;
    frames = new UV*[1];
    frames[0] = new UV;
    frames[0]->uLeft = 0.0f;
    frames[0]->uRight = static_cast<float>(frameW) / static_cast<float>(textureWidth);
    frames[0]->vTop = static_cast<float>(frameH) / static_cast<float>(textureHeight);
    frames[0]->vBottom = 0.0f;
    // From here on the size is the texture's, not the picture's, because frameWidth and
    // frameHeight multiply UV spans by it: 0.75 x 8 gives 6.
    width = textureWidth;
    height = textureHeight;
    createTexture(pixels.data());
    pixelsLoaded = true;
    render::registerExternalImage(this);
}

// Zeroing the members after freeing makes a second call harmless; texture 0 means there is none.
void Image::releasePixels() {
    if (texture) platform::video().releaseTexture(texture);
    texture = 0;
    FrameTable table{frameCount, frames};
    deleteFrameTable(table);
    frameCount = 0;
    frames = nullptr;
}

void Image::unload() {
    if (!pixelsLoaded) return;
    releasePixels();
    pixelsLoaded = false;
}

// Reads width * height * 4 bytes, so both sides must already match the buffer. A texture still
// held is released before the new one replaces it.
void Image::createTexture(const uint8_t* bgraBottomUp) {
    if (texture) platform::video().releaseTexture(texture);
    texture = platform::video().createTexture(width, height, bgraBottomUp);
}

float Image::frameWidth(int32_t index) const {
    const UV* uv = frame(index);
    return uv ? (uv->uRight - uv->uLeft) * static_cast<float>(width) : 0.0f;
}

// v grows upward because rows are stored bottom first, hence top minus bottom. An absent frame
// measures 0.
float Image::frameHeight(int32_t index) const {
    const UV* uv = frame(index);
    return uv ? (uv->vTop - uv->vBottom) * static_cast<float>(height) : 0.0f;
}

// color is dereferenced unchecked: the inline drawFrameAt sends null and opaque white another way.
void Image::drawTintedFrameAt(platform::Video& device, int32_t index, float x, float y, float w, float h,
                              const Color* color, int32_t flip) const {
    drawFrameArgbAt(device, index, x, y, w, h, colorToArgb(color->r, color->g, color->b, color->a), flip);
}

void Image::drawFrameAt(int32_t index, float x, float y, float w, float h, const Color* color, int32_t flip) const {
    drawFrameAt(platform::video(), index, x, y, w, h, color, flip);
}

void Image::drawFrameRgba(int32_t index, float x, float y, float w, float h, float r, float g, float b,
                          float a) const {
    const Color color{r, g, b, a};
    drawFrameAt(index, x, y, w, h, &color, 0);
}

void Image::drawFrameCentered(int32_t index, float w, float h, const Color* color, int32_t flip) const {
    drawFrameAt(index, 0.0f, 0.0f, w, h, color, flip);
}

void Image::drawFrameRect(int32_t index, float x, float y, float w, float h, const Color* color) const {
    const UV* uv = frame(index);
    if (!uv) return;
    drawQuad(x, x + w, y, y + h, uv->uLeft, uv->uRight, uv->vTop, uv->vBottom, colorToArgb(color), index);
}

// The quad and its UV span shrink by the same f, so the visible part is cropped, not squeezed.
// With f = 0.25 and h = 40, mode 3 draws from y to y + 10 with the lowest quarter of the frame,
// and mode 4 from y + 30 to y + 40 with the topmost quarter. f is not clamped, so callers keep it
// in 0..1.
void Image::drawFramePartial(int32_t mode, int32_t index, float x, float y, float w, float h, float f,
                             const Color* color) const {
    const UV* uv = frame(index);
    if (!uv) return;
    uint32_t argb = colorToArgb(color);
    switch (mode) {
        case 1:
            drawQuad(x, x + f * w, y, y + h, uv->uLeft, uv->uLeft + f * (uv->uRight - uv->uLeft), uv->vTop,
                     uv->vBottom, argb, index);
            break;
        case 3:
            drawQuad(x, x + w, y, y + f * h, uv->uLeft, uv->uRight, uv->vBottom + f * (uv->vTop - uv->vBottom),
                     uv->vBottom, argb, index);
            break;
        case 4:
            drawQuad(x, x + w, y + h - f * h, y + h, uv->uLeft, uv->uRight, uv->vTop,
                     uv->vTop + f * (uv->vBottom - uv->vTop), argb, index);
            break;
        default:
            break;
    }
}
