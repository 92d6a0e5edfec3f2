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

// Eight bytes a step: start-up hashes every entry name of both packs.
uint32_t nameHash(const char* name, size_t length) {
    if (const void* zero = std::memchr(name, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(zero) - name);
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = length * kMultiplier;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, name + i, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    for (size_t k = 0; i + k < length; ++k)
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(name[i + k])) << (8 * k);
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* p = text; p && *p; ++p) out += ansiCharToWide(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace content
