// Base of every content record: where its body is in the main content file and
// whether it has been read. Records whose users count them keep useCount.
#pragma once
#include <cstdint>

class DataBase {
public:
    virtual ~DataBase() = default;

    int32_t bodyOffset = 0;
    bool loaded = false;
    int32_t useCount = 0;
};
