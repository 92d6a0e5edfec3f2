#include "services/core/data_reading.h"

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

std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* p = text; p && *p; ++p) out += ansiCharToWide(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace content
