// Reads Log.txt in the working directory a piece at a time: each take()
// returns what was written to it since the previous one.
#pragma once
#include <cstddef>
#include <string>

struct LogTail {
    size_t seen = 0;
    std::string take();
};
