/*
 * Checks hook and level before each lookup, so the hook may rely on a current level.
 */
#include "script/commands/flow/level_lookup.h"

#include "script/runtime/scopes.h"

LevelObjectLookupFn gLevelObjectLookup = nullptr;

Script* findLevelObject(int32_t id) {
    if (!gLevelObjectLookup || !levelScopeOwner()) return nullptr;
    return gLevelObjectLookup(id);
}
