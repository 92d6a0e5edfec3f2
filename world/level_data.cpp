/*
 * Keeps the name pointer as given and the offset in DataBase.
 */
#include "world/level_data.h"

LevelData::LevelData(const char* newName, int32_t offset) : name(newName) { bodyOffset = offset; }
