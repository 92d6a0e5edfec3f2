// Record bodies of the input, cursor and sound records for the content
// writer: the input-binding block, cursor records, sound and wave records,
// sound-pack entries and clickable areas; and the committed AAC test files.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/content_writer.h"

struct BindingPair {
    int32_t device = 0;  // 0 keyboard, 1 mouse, 2 joystick
    int32_t code = 0;
};

struct BindingEntry {
    std::string name;
    std::vector<BindingPair> pairs;
};

// int32 count; per binding its name, int32 pair count, int32 device and code per pair.
Bytes inputBindingBlock(const std::vector<BindingEntry>& bindings);
// int32 default view; int32 view count; each view record (its int32 type first) as given.
Bytes cursorRecord(int32_t defaultView, const std::vector<Bytes>& viewRecords);
// int32 variant count; int32 wave index per variant.
Bytes soundRecord(const std::vector<int32_t>& waveIndexes);
// The path string.
Bytes waveRecord(const std::string& path);
// A sound-pack entry: int32 AAC byte length, then the bytes.
Bytes soundPackEntry(const Bytes& aac);
// An InputArea record: int32 count; int32 x and y per point.
Bytes inputAreaRecord(const std::vector<std::pair<int32_t, int32_t>>& points);

// A committed AAC test file from tests/data/aac/ (empty when missing). Inline:
// the source folder is known to the test executables only.
#ifdef MARVENNE_SOURCE_DIR
inline std::string aacTestPath(const std::string& name) {
    return std::string(MARVENNE_SOURCE_DIR) + "/tests/data/aac/" + name;
}
inline Bytes aacTestFile(const std::string& name) { return readFileBytes(aacTestPath(name)); }
#endif
