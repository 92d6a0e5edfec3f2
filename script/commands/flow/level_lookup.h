// Level objects by id, for the commands that name an object by number (call
// selectors, GetVarObject). The world layer plugs its Level::findObject in
// through gLevelObjectLookup; without it, or without a current level, no
// object is found.
#pragma once
#include <cstdint>

class Script;

using LevelObjectLookupFn = Script* (*)(int32_t id);
extern LevelObjectLookupFn gLevelObjectLookup;

// The object with that id in the current level, or none.
Script* findLevelObject(int32_t id);
