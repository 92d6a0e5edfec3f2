/*
 * Decodes PNG bytes in memory into BGRA pixels through libpng. decodePng checks the signature and
 * sets up a PngContext, which holds both the read position and the error text. runPng reads the
 * header, checks the size, sets the conversions and reads the rows; a libpng error on the way
 * jumps back to its setjmp. The row table belongs to decodePng, which frees it whether runPng
 * succeeds or fails.
 */
#include "services/render/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct PngContext {
    const uint8_t* data;
    size_t size;
    size_t position;
    char message[256];
};

// libpng's default would abort; come back to the decoder instead.
void onPngError(png_structp png, png_const_charp message) {
    PngContext* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    // Text beyond 255 characters is cut; strncpy then writes no terminator, so the next line does.
    std::strncpy(ctx->message, message ? message : "error", sizeof ctx->message - 1);
    ctx->message[sizeof ctx->message - 1] = '\0';
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
    PngContext* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    // Compared by subtraction because position never passes size, while position + length could
    // wrap around.
    if (length > ctx->size - ctx->position) png_error(png, "the file ends inside the picture");
    std::memcpy(out, ctx->data + ctx->position, length);
    ctx->position += length;
}

// Only trivially destructible locals live here, so leaving it by longjmp is safe.
bool runPng(PngContext& ctx, int maxSide, DecodedPicture& out, DecodeStatus& status, png_bytep* volatile& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, onPngError, onPngWarning);
    if (!png) {
        status.kind = DecodeStatus::Failed;
        status.reason = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    // Either allocation may have failed alone, so only the structs that exist are handed over for
    // destruction.
    if (!info || !endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        status.kind = DecodeStatus::Failed;
        status.reason = "libpng could not start";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        status.kind = DecodeStatus::Failed;
        status.reason = ctx.message;
        return false;
    }
    png_set_read_fn(png, &ctx, readPngBytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // PNG sizes are unsigned 32-bit; clamping keeps a huge one from turning negative in the int,
    // so it is reported as too large.
    DecodeStatus sizeOk = pictureTooLarge(width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width),
                                          height > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(height), maxSide);
    if (!sizeOk.ok()) {
        png_destroy_read_struct(&png, &info, &endInfo);
        status = sizeOk;
        return false;
    }
    // Every colour type to 8-bit RGBA, then stored as BGRA.
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // These calls only register conversions, which libpng applies while reading: 16-bit samples
    // drop to 8, palette and small grey samples expand, and a transparency chunk becomes alpha.
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the picture has none by now; existing alpha is kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Brings info up to date with the conversions; before this, the row size would still be that
    // of the stored format.
    png_read_update_info(png, info);
    // Rows are laid out width * 4 bytes apart below, so any other size would overrun them.
    // png_error lands in the setjmp above.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Row pointers turn the picture over without a second copy: with height 3, row 0 is written at
    // byte 2 * width * 4 and row 2 at byte 0.
    rows = new png_bytep[height];
    // The top row goes last: rows are stored bottom first.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixels fails as well.
    png_read_end(png, endInfo);
    png_destroy_read_struct(&png, &info, &endInfo);
    return true;
}

}  // namespace

bool hasPngSignature(const uint8_t* data, size_t size) {
    // The length is tested first, as png_sig_cmp reads eight bytes.
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

DecodeStatus decodePng(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out) {
    DecodeStatus status;
    out = DecodedPicture();
    if (!hasPngSignature(data, size)) {
        status.kind = DecodeStatus::WrongSignature;
        status.reason = "not a PNG picture";
        return status;
    }
    PngContext ctx{data, size, 0, {}};
    // Set inside runPng after its setjmp; volatile keeps the value valid after a longjmp, so the
    // delete below frees the table.
    png_bytep* volatile rows = nullptr;
    if (!runPng(ctx, maxSide, out, status, rows)) out = DecodedPicture();
    delete[] rows;
    return status;
}
