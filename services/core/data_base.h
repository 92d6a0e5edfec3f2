// Base of every content record: where its body is in the main content file,
// whether it has been read, and the uses its users count.
#pragma once
#include <cstdint>

class DataBase {
public:
    virtual ~DataBase() = default;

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
