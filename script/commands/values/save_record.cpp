#include "script/commands/values/save_record.h"

#include <vector>

#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

FileStream* openSaveFileForRecord(bool append) {
    if (!append) return new FileStream(gData->savePath, u"wb");
    // The record is written in place at the end: the earlier records are
    // never emptied out of the file, even for a moment.
    FileStream* stream = new FileStream(gData->savePath, u"r+b");
    stream->seek(0, 2);
    return stream;
}

int32_t beginSaveRecord(FileStream& stream) {
    int32_t start = stream.tell();
    stream.writeI32(start);
    return start;
}

void finishSaveRecord(FileStream& stream, int32_t start) {
    int32_t end = stream.tell();
    stream.seek(start, 0);
    stream.writeI32(end);
    stream.seek(end, 0);
}

namespace {

// Skips a one-byte-length text; false when it would run past the file.
bool skipShortText(FileStream& stream) {
    if (stream.remaining() < 1) return false;
    int length = stream.readU8();
    if (length > stream.remaining()) return false;
    stream.seek(length, 1);
    return true;
}

bool readCount(FileStream& stream, int32_t* count) {
    if (stream.remaining() < 4) return false;
    *count = stream.readI32();
    return true;
}

}  // namespace

bool findSaveRecord(FileStream& stream, SaveNameForm form, const char* name) {
    stream.seek(0, 0);
    for (;;) {
        int32_t start = stream.tell();
        if (stream.atEnd() || start >= stream.size() || stream.remaining() < 4) return false;
        int32_t end = stream.readI32();
        if (end == 0 || end <= start) return false;
        int32_t bodyStart = stream.tell();
        // The first text must be there to be compared.
        if (!skipShortText(stream)) return false;
        stream.seek(bodyStart, 0);
        char text[kSaveNameBufferSize];
        if (form == SaveNameForm::Masked) stream.readMaskedString(text, sizeof text);
        else stream.readShortStringInto(text, sizeof text);
        if (strEquals(text, name)) {
            if (form == SaveNameForm::Masked) stream.seek(bodyStart, 0);
            return true;
        }
        stream.seek(end, 0);
    }
}

bool variableRecordFits(FileStream& stream) {
    int32_t at = stream.tell();
    bool fits = true;
    // Records still to read; each takes at least six bytes, so this ends
    // within the file's size.
    int64_t pending = 1;
    while (fits && pending > 0) {
        int32_t children = 0;
        fits = skipShortText(stream) && skipShortText(stream) && readCount(stream, &children);
        pending += (children > 0 ? children : 0) - 1;
    }
    stream.seek(at, 0);
    return fits;
}

bool wideTextEntriesFit(FileStream& stream) {
    int32_t at = stream.tell();
    int32_t entries = 0;
    bool fits = readCount(stream, &entries);
    for (int32_t i = 0; fits && i < entries; ++i) {
        int32_t units = 0;
        fits = skipShortText(stream) && readCount(stream, &units);
        if (!fits) break;
        int64_t bytes = units > 0 ? static_cast<int64_t>(units) * 2 : 0;
        fits = bytes <= stream.remaining();
        if (fits) stream.seek(static_cast<int32_t>(bytes), 1);
    }
    stream.seek(at, 0);
    return fits;
}
