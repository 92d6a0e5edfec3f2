/*
 * Turns a BMP file held in memory into BGRA rows. The header fields are checked one after another
 * before a pixel is read, and a refusal returns a status with its reason while the output stays
 * empty. Once the picture size and the range of the pixel data are accepted, one loop copies the
 * rows, and a last pass settles the alpha.
 */
#include "services/render/bmp_decoder.h"

#include <cstdio>

namespace {

// The bytes are joined one by one, so neither the alignment of p nor the byte order of the machine
// matters. The caller must have checked that four bytes are there.
uint32_t u32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

DecodeStatus failed(const char* reason) {
    DecodeStatus s;
    s.kind = DecodeStatus::Failed;
    s.reason = reason;
    return s;
}

}  // namespace

DecodeStatus decodeBmp(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out) {
    out = DecodedPicture();
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M') {
        DecodeStatus s;
        s.kind = DecodeStatus::WrongSignature;
        s.reason = "not a BMP picture";
        return s;
    }
    // The 14-byte file header and a 40-byte info header; the fixed fields read below all lie
    // within these 54 bytes.
    if (size < 14 + 40) return failed("the BMP header is cut off");
    uint32_t pixelOffset = u32At(data + 10);
    uint32_t headerSize = u32At(data + 14);
    if (headerSize < 40) return failed("unsupported BMP header");
    int32_t width = static_cast<int32_t>(u32At(data + 18));
    int32_t height = static_cast<int32_t>(u32At(data + 22));
    uint16_t bits = u16At(data + 28);
    uint32_t compression = u32At(data + 30);
    if (bits != 24 && bits != 32) return failed("only 24-bit and 32-bit BMP pictures are supported");
    if (compression == 3 && bits == 32) {
        // Bit fields are uncompressed when they are the usual BGRA layout.
        size_t masks = 14 + (headerSize >= 52 ? 40 : headerSize);
        // The masks start at offset 54 both behind a 40-byte header and inside one of 52 bytes or
        // more.
        if (masks + 12 > size || u32At(data + masks) != 0x00FF0000u || u32At(data + masks + 4) != 0x0000FF00u ||
            u32At(data + masks + 8) != 0x000000FFu)
            return failed("unsupported BMP bit fields");
    } else if (compression != 0) {
        return failed("compressed BMP pictures are not supported");
    }
    bool topDown = height < 0;
    // Widened before the sign changes, because the negative of -2147483648 does not fit in 32
    // bits.
    int64_t h64 = topDown ? -static_cast<int64_t>(height) : height;
    DecodeStatus sizeOk = pictureTooLarge(width, h64 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(h64), maxSide);
    if (!sizeOk.ok()) return sizeOk;
    int h = static_cast<int>(h64);
    size_t bytesPerPixel = bits / 8;
    // Stored rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and a
    // stride of 12.
    size_t stride = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~static_cast<size_t>(3);
    // The offset is tested first, so that the subtraction cannot wrap below zero.
    if (pixelOffset > size || stride * h > size - pixelOffset) return failed("the BMP pixel data is cut off");

    out.width = width;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(width) * h * 4, 0);
    bool anyAlpha = false;
    for (int row = 0; row < h; ++row) {
        // Output row 0 is the bottom row.
        int stored = topDown ? h - 1 - row : row;
        const uint8_t* src = data + pixelOffset + stride * stored;
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = bytesPerPixel == 4 ? src[3] : 0xFF;
            // One nonzero alpha byte is enough to keep the stored alpha of the whole picture.
            if (bytesPerPixel == 4 && src[3]) anyAlpha = true;
            src += bytesPerPixel;
            dst += 4;
        }
    }
    if (bytesPerPixel == 4 && !anyAlpha)
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 0xFF;
    return DecodeStatus();
}
