/*
 * Resolves a scope character to the script owning the variables, then to that script's list,
 * asking the game and level hooks again on each lookup instead of caching an owner.
 */
#include "script/runtime/scopes.h"

#include "script/runtime/script.h"

ScopeOwnerFn gGameScope = nullptr;
ScopeOwnerFn gLevelScope = nullptr;
PointerPositionFn gPointerPosition = nullptr;

Script* gameScopeOwner() { return gGameScope ? gGameScope() : nullptr; }
Script* levelScopeOwner() { return gLevelScope ? gLevelScope() : nullptr; }

Script* scopeOwner(char scope, Script* self, Script* other) {
    switch (scope) {
    case '#': return levelScopeOwner();
    case '$': return gameScopeOwner();
    case '%': return self;
    case '&': return self ? self->ownerScreen() : nullptr;
    case '@': return other;
    default: return nullptr;
    }
}

PtrList<Var>* scopeList(char scope, Script* self, Script* other) {
    Script* owner = scopeOwner(scope, self, other);
    // The list is a member of the owner and dies with it.
    return owner ? &owner->variables : nullptr;
}
