#include "world/level_data.h"

LevelData::LevelData(char* newName, int32_t offset) : name(newName) { bodyOffset = offset; }

LevelData::~LevelData() { delete[] name; }
