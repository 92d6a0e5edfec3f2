#include "services/core/data_reading.h"

#include <cstring>

#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

namespace content {

void damaged(const FileStream& stream) { Console::fatal("Damaged content file [%s]!", stream.pathAnsi().c_str()); }

int32_t readCount(FileStream& stream, int32_t minBytesEach) {
    int32_t n = stream.readI32();
    if (n < 1) return 0;
    if (static_cast<int64_t>(n) * minBytesEach > stream.remaining()) damaged(stream);
    return n;
}

void skip(FileStream& stream, int32_t n) {
    if (n < 0 || n > stream.remaining()) damaged(stream);
    if (n > 0) stream.seek(n, 1);
}

int32_t readEnvelope(FileStream& stream) {
    int32_t size = stream.readI32();
    int32_t body = stream.tell();
    skip(stream, size);
    return body;
}

// Eight bytes a step, the last step overlapping the one before: start-up
// hashes every entry name of both packs.
uint16_t nameHash(const char* name, size_t length) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kLows = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    uint64_t hash = 0;
    size_t i = 0;
    uint64_t word;
    for (; i + 8 <= length; i += 8) {
        std::memcpy(&word, name + i, 8);
        if ((word - kLows) & ~word & kHighs) break;  // a zero byte ends the name in this word
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    // Fewer than eight bytes of the name are left (up to a zero byte or the end).
    size_t end = i;
    while (end < length && end < i + 8 && name[end]) ++end;
    if (end == i) return static_cast<uint16_t>((hash ^ (hash >> 32)) >> 16);
    uint64_t tail = 0;
    if (i >= 8) {
        // The last eight bytes, the ones already hashed shifted out.
        std::memcpy(&tail, name + end - 8, 8);
        tail >>= 8 * (i + 8 - end);
    } else {
        for (size_t k = i; k < end; ++k) tail |= static_cast<uint64_t>(static_cast<unsigned char>(name[k])) << (8 * k);
    }
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<uint16_t>((hash ^ (hash >> 32)) >> 16);
}

std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* p = text; p && *p; ++p) out += ansiCharToWide(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace content
