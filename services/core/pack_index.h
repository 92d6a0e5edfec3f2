// The index of a pack file (the graphics pack, the sound pack, and the tail
// of the record-form localization file): {byte more; int32 record index;
// int32 size S; S bytes of entry} until a more byte of 0 (or the end of the
// file). Each entry marks its record as being in a pack at the entry's first
// byte; the entry itself is read when the record loads.
#pragma once
#include <cstdint>
#include <cstring>

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/record_table.h"

namespace content {

// An entry naming a record outside the table or an empty slot is skipped; an
// entry reaching past the end of the file is fatal.
template <typename T>
void readPackIndex(FileStream& stream, RecordTable<T>& table) {
    constexpr int32_t kHead = 9;  // more, index, size
    for (;;) {
        // The entries whose headers the stream has already buffered are
        // walked here without a call per field; the stream then moves on once.
        auto [bytes, held, start, left] = stream.view();
        int32_t at = 0;
        bool ended = false;
        while (held - at >= kHead) {
            if (bytes[at] == 0) {
                ended = true;
                ++at;
                break;
            }
            int32_t index, size;
            std::memcpy(&index, bytes + at + 1, 4);
            std::memcpy(&size, bytes + at + 5, 4);
            if (size < 0 || size > left - at - kHead) break;  // reported by the checked reading below
            table.setPackEntry(index, start + at + kHead);
            at += kHead + size;
        }
        if (at > 0) stream.seek(at, 1);
        if (ended) return;
        // One entry read field by field: the end of the index or of the file,
        // a header past the buffer (the read refills it), or damage (fatal).
        if (stream.remaining() <= 0 || stream.readU8() == 0) return;
        int32_t index = stream.readI32();
        int32_t size = stream.readI32();
        int32_t entry = stream.tell();
        skip(stream, size);
        table.setPackEntry(index, entry);
    }
}

}  // namespace content
