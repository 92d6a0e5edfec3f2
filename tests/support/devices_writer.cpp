/*
 * Builds record bodies for input, cursor and sound content, each in a fresh ByteWriter. The bodies
 * carry no outer size; the content writer adds that envelope when it stores them.
 */
#include "support/devices_writer.h"

Bytes inputBindingBlock(const std::vector<BindingEntry>& bindings) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(bindings.size()));
    for (const BindingEntry& b : bindings) {
        w.string(b.name);
        w.i32(static_cast<int32_t>(b.pairs.size()));
        for (const BindingPair& p : b.pairs) w.i32(p.device).i32(p.code);
    }
    return w.out;
}

Bytes cursorRecord(int32_t defaultView, const std::vector<Bytes>& viewRecords) {
    ByteWriter w;
    w.i32(defaultView).i32(static_cast<int32_t>(viewRecords.size()));
    // Views are joined without sizes between them, so a reader can find the next view only by
    // parsing the one before it.
    for (const Bytes& v : viewRecords) w.bytes(v);
    return w.out;
}

Bytes soundRecord(const std::vector<int32_t>& waveIndexes) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(waveIndexes.size()));
    for (int32_t i : waveIndexes) w.i32(i);
    return w.out;
}

Bytes waveRecord(const std::string& path) {
    ByteWriter w;
    w.string(path);
    return w.out;
}

Bytes soundPackEntry(const Bytes& aac) {
    ByteWriter w;
    // This length belongs to the entry itself and comes on top of the pack's record size: 100 AAC
    // bytes make a 104-byte entry.
    w.i32(static_cast<int32_t>(aac.size())).bytes(aac);
    return w.out;
}

Bytes inputAreaRecord(const std::vector<std::pair<int32_t, int32_t>>& points) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(points.size()));
    // Two points give 4 + 2 * 8 = 20 bytes.
    for (const auto& [x, y] : points) w.i32(x).i32(y);
    return w.out;
}
