// A packed level: its name and where its body is in the main content file.
// Levels read the body through Data::openLevel.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class LevelData : public DataBase {
public:
    // Takes over name (new[]).
    LevelData(char* name, int32_t bodyOffset);
    ~LevelData() override;
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    char* name;
};
