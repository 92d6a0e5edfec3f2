/*
 * Reads a picture's frame rectangles and turns their pixel edges into texture coordinates. Both
 * counts are checked before anything is allocated, so the entry loop can read without testing each
 * result. On failure the output is the empty table left by the delete at the start.
 */
#include "services/render/frame_table.h"

#include <cstring>

namespace {

bool readI32(const uint8_t* data, size_t size, size_t& pos, int32_t& out) {
    // The size is tested first, so that size - 4 cannot wrap.
    if (size < 4 || pos > size - 4) return false;
    uint32_t v = static_cast<uint32_t>(data[pos]) | static_cast<uint32_t>(data[pos + 1]) << 8 |
                 static_cast<uint32_t>(data[pos + 2]) << 16 | static_cast<uint32_t>(data[pos + 3]) << 24;
    out = static_cast<int32_t>(v);
    pos += 4;
    return true;
}

}  // namespace

bool parseFrameTable(const uint8_t* data, size_t size, size_t& pos, int width, int height, FrameTable& out) {
    deleteFrameTable(out);
    int32_t count = 0, entries = 0;
    if (!readI32(data, size, pos, count) || !readI32(data, size, pos, entries)) return false;
    if (count > kMaxFrameCount) return false;
    if (count < 0) count = 0;
    if (entries < 0) entries = 0;
    // An entry is five 4-byte integers. Dividing the bytes left avoids an overflowing product: 50
    // bytes allow two entries.
    if (static_cast<size_t>(entries) > (size - pos) / 20) return false;
    out.count = count;
    out.frames = count > 0 ? new UV*[count]() : nullptr;
    for (int32_t i = 0; i < entries; ++i) {
        int32_t index, left, right, top, bottom;
        readI32(data, size, pos, index);
        readI32(data, size, pos, left);
        readI32(data, size, pos, right);
        readI32(data, size, pos, top);
        readI32(data, size, pos, bottom);
        if (index < 0 || index >= count) continue;
        UV* uv = new UV;
        // The half moves the edge to the pixel's centre: pixel 0 of 64 becomes 0.0078125.
        uv->uLeft = (static_cast<float>(left) + 0.5f) / static_cast<float>(width);
        uv->uRight = (static_cast<float>(right) + 0.5f) / static_cast<float>(width);
        // Rows count from the top but v from the bottom, hence the 1 minus: row 0 of 64 becomes
        // 0.9921875.
        uv->vTop = 1.0f - (static_cast<float>(top) + 0.5f) / static_cast<float>(height);
        uv->vBottom = 1.0f - (static_cast<float>(bottom) + 0.5f) / static_cast<float>(height);
        // When an index occurs twice, the later entry wins and the earlier one is freed.
        delete out.frames[index];
        out.frames[index] = uv;
    }
    return true;
}

void deleteFrameTable(FrameTable& table) {
    for (int32_t i = 0; i < table.count; ++i) delete table.frames[i];
    delete[] table.frames;
    table.frames = nullptr;
    table.count = 0;
}
