// The localized strings, in the text form ("Localization/Localization.mvx":
// UTF-16 lines id|second|text) or the record form (a table of wide strings,
// followed in the packed layout by the localized-image pack index).

#include <cstring>

#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/localization.h"
#include "services/core/pack_index.h"
#include "services/render/image.h"

namespace {

constexpr int kFieldUnits = 255;

bool endsField(char16_t c) { return c == u'|' || c == u'\r' || c == u'\n'; }

// Copies the field starting at pos into out (at most 255 units; the rest of
// a longer field is skipped). Gives the position of its terminator, or end.
int32_t readField(const char16_t* text, int32_t end, int32_t pos, char16_t* out) {
    int n = 0;
    for (; pos < end && !endsField(text[pos]); ++pos)
        if (n < kFieldUnits) out[n++] = text[pos];
    out[n] = 0;
    return pos;
}

}  // namespace

void Data::loadTextLocalization() {
    FileStream stream(content::widen(localizationPath).c_str(), u"rb");
    const char16_t* text = stream.readAllWide();
    int32_t end = stream.size() / 2;
    char16_t id[kFieldUnits + 1], second[kFieldUnits + 1], value[kFieldUnits + 1];
    // Unit 0 is the byte-order signature.
    for (int32_t pos = 1; pos < end;) {
        int32_t stop = readField(text, end, pos, id);
        if (!id[0]) break;
        pos = stop + 1;
        if (pos >= end) break;
        stop = readField(text, end, pos, second);
        pos = stop + 1;
        if (pos >= end) break;
        stop = readField(text, end, pos, value);
        // Read as any decimal text is: every unit counts by its code and the
        // sum wraps, so leading zeros and long ids name the slot they add up to.
        int32_t index = parseIntW(id);
        if (index >= 0 && index < strings.count) {
            strings.emplace(index, texts.copy(value));
        }
        pos = stop + 2;  // CR LF
    }
}

// Each string slot notes where its text is; the text is read the first time
// the slot is looked at. Every length is checked here, at start.
void Data::loadRecordLocalization() {
    FileStream stream(content::widen(localizationPath).c_str(), u"rb");
    stream.mapWhole();
    int32_t count = content::readCount(stream, 1);
    // The table keeps the size the main content file gave it.
    strings.count = count < strings.capacity ? count : strings.capacity;
    strings.setWalker(&Data::walkToString, this);
    for (int32_t i = 0; i < count;) {
        // The strings whose headers the stream has already buffered are
        // walked here; the stream then moves on once.
        auto [bytes, held, start, left] = stream.view();
        int32_t at = 0;
        while (i < count && held - at >= 5) {
            if (i < strings.capacity) strings.entry(i, start + at);
            if (bytes[at] != 0) {
                int32_t units;
                std::memcpy(&units, bytes + at + 1, 4);
                if (units < 0) units = 0;  // reads as empty
                if (units > (left - at - 5) / 2) break;  // reported by the checked reading below
                if (i < strings.capacity) strings.waitMarked(i);
                at += 4 + units * 2;
            }
            ++at;
            ++i;
        }
        if (at > 0) stream.seek(at, 1);
        if (i >= count) break;
        // One string read field by field: past the buffer or damaged (fatal).
        if (i < strings.capacity) strings.entry(i, stream.tell());
        if (stream.readU8() != 0) {
            stream.seek(stream.readWStringLength() * 2, 1);
            if (i < strings.capacity) strings.waitMarked(i);
        }
        ++i;
    }
    if (packed) content::readPackIndex(stream, images);
}

void Data::loadLocalization() {
    if (textLocalization) loadTextLocalization();
    else loadRecordLocalization();
    Console::log(" - loaded localization data");
}
