// A packed level: its name and where its body is in the main content file.
// Levels read the body through Data::openLevel.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class LevelData : public DataBase {
public:
    // The name stays the content manager's (its start-up text store).
    LevelData(const char* name, int32_t bodyOffset);
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    const char* name;
};
