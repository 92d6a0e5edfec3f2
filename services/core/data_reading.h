// Checked reading of the content manager's tables: a count, size or offset
// that points outside its file is fatal, naming the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class FileStream;

namespace content {

// "Damaged content file [%s]!" with the stream's path.
[[noreturn]] void damaged(const FileStream& stream);
// An int32 count of entries that each take at least minBytesEach bytes: a
// count below 1 gives 0; more entries than the rest of the file can hold is
// fatal.
int32_t readCount(FileStream& stream, int32_t minBytesEach);
// A record envelope: int32 size, then the body, which is skipped. Gives the
// body's offset.
int32_t readEnvelope(FileStream& stream);
// Skips n bytes that must lie inside the file.
void skip(FileStream& stream, int32_t n);
// A hash of a name's bytes up to its first zero byte (or length bytes): two
// names that compare equal as texts hash alike.
uint16_t nameHash(const char* name, size_t length);
// Narrow (Windows-1252) to UTF-16 without the conversion buffer's length limit.
std::u16string widen(const char* text);

}  // namespace content
