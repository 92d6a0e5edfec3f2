// Fuzzes the picture decoders and the frame-table parser: any bytes decode or
// come back as a failure; nothing reads outside the buffer, aborts or leaks.
#include <cstddef>
#include <cstdint>

#include "services/render/bmp_decoder.h"
#include "services/render/frame_table.h"
#include "services/render/jpeg_decoder.h"
#include "services/render/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small enough that a claimed size cannot exhaust memory.
    constexpr int kMaxSide = 1024;
    DecodedPicture picture;
    DecodeStatus s = decodePng(data, size, kMaxSide, picture);
    if (s.ok() && picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) __builtin_trap();
    s = decodeJpeg(data, size, kMaxSide, picture);
    if (s.ok() && picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3) __builtin_trap();
    s = decodeBmp(data, size, kMaxSide, picture);
    if (s.ok() && picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) __builtin_trap();
    FrameTable table;
    size_t pos = 0;
    if (parseFrameTable(data, size, pos, 64, 64, table) && pos > size) __builtin_trap();
    deleteFrameTable(table);
    return 0;
}
