/*
 * Turns JPEG bytes in memory into RGB pixels through libjpeg. decodeJpeg tests the two opening
 * bytes, then runJpeg reads the header, checks the size and decodes row by row. A libjpeg error
 * jumps back to the setjmp in runJpeg, which turns the saved message into a Failed status.
 */
#include "services/render/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct JpegErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to base, and onJpegError casts it
    // to the whole struct.
    jpeg_error_mgr base;
    jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default would end the process; come back to the decoder instead.
void onJpegError(j_common_ptr info) {
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(info->err);
    err->base.format_message(info, err->message);
    // libjpeg does not expect error_exit to return, so control has to leave by the jump.
    longjmp(err->escape, 1);
}

void onJpegMessage(j_common_ptr) {}

// Warnings are quiet, except running out of data: a cut-off picture is damaged.
void onJpegEmit(j_common_ptr info, int level) {
    // Level -1 is a warning, 0 and above are trace messages. Left alone, libjpeg would supply an
    // end marker itself and finish the picture with filler.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) onJpegError(info);
}

// Only trivially destructible locals live here, so leaving it by longjmp is safe.
bool runJpeg(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out, DecodeStatus& status,
             JpegErrorManager& err) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onJpegError;
    err.base.output_message = onJpegMessage;
    err.base.emit_message = onJpegEmit;
    err.message[0] = '\0';
    // Set before the first libjpeg call that can raise an error, since onJpegError needs a place
    // to land.
    if (setjmp(err.escape)) {
        jpeg_destroy_decompress(&info);
        status.kind = DecodeStatus::Failed;
        status.reason = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // Gives the output size before decompression starts, so the limit is tested before the pixel
    // buffer is allocated.
    jpeg_calc_output_dimensions(&info);
    DecodeStatus size_ok = pictureTooLarge(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                           maxSide);
    if (!size_ok.ok()) {
        jpeg_destroy_decompress(&info);
        status = size_ok;
        return false;
    }
    jpeg_start_decompress(&info);
    // The row size below counts three bytes per pixel; more components would write past the end of
    // a row.
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        status.kind = DecodeStatus::Failed;
        status.reason = "the picture does not decode to three channels";
        return false;
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    size_t rowBytes = static_cast<size_t>(out.width) * 3;
    out.pixels.assign(rowBytes * out.height, 0);
    // jpeg_read_scanlines advances output_scanline, which also places the row: at width 100, row 2
    // starts at byte 600.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

DecodeStatus decodeJpeg(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out) {
    DecodeStatus status;
    out = DecodedPicture();
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        status.kind = DecodeStatus::WrongSignature;
        status.reason = "not a JPEG picture";
        return status;
    }
    JpegErrorManager err;
    // A failure midway leaves some rows filled, so the output is emptied.
    if (!runJpeg(data, size, maxSide, out, status, err)) out = DecodedPicture();
    return status;
}
