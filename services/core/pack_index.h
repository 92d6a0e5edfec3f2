// The index of a pack file (the graphics pack, the sound pack, and the tail
// of the record-form localization file): {byte more; int32 record index;
// int32 size S; S bytes of entry} until a more byte of 0 (or the end of the
// file). Each entry marks its record as being in a pack at the entry's first
// byte; the entry itself is read when the record loads.
#pragma once
#include <cstdint>

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/record_table.h"

namespace content {

// An entry naming a record outside the table or an empty slot is skipped; an
// entry reaching past the end of the file is fatal.
template <typename T>
void readPackIndex(FileStream& stream, RecordTable<T>& table) {
    while (stream.remaining() > 0 && stream.readU8() != 0) {
        int32_t index = stream.readI32();
        int32_t size = stream.readI32();
        int32_t entry = stream.tell();
        skip(stream, size);
        table.setPackEntry(index, entry);
    }
}

}  // namespace content
