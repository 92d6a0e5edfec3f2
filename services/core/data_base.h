// Base of every content record: where its body is in the main content file,
// whether it has been read, and the uses its users count.
#pragma once
#include <cstdint>

class FileStream;

class DataBase {
public:
    virtual ~DataBase() = default;

    // Reads the body from the main content file once: marked as loading first,
    // so a body that asks for its own record again does not recurse.
    void loadBodyOnce();
    // The record's own body reader.
    virtual void read(FileStream& stream) {}

    int32_t bodyOffset = 0;
    bool loaded = false;
    // Set while the body is being read. A record whose body asks for the same
    // record again (an object type whose handlers create that type) sees it
    // and returns at once instead of reading itself without end.
    bool loading = false;
    // Uses counted by the getters and given back by the users; the unload
    // sweep unloads what has none left.
    int32_t useCount = 0;
};

// held := next: next's use is counted before held's is given back, so that
// moving to the record already held keeps it in use throughout.
template <class Record>
void shareUse(Record*& held, Record* next) {
    if (next) ++next->useCount;
    if (held) --held->useCount;
    held = next;
}

// held := counted, whose use its getter has already counted; held's is given
// back.
template <class Record>
void takeUse(Record*& held, Record* counted) {
    if (held) --held->useCount;
    held = counted;
}
