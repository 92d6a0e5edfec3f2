// Where the variable scopes live. '%' is self and '@' the other object of the
// running handler; the others belong to things built in later layers, which
// plug themselves in here:
//
//   '$'  the game:          set gGameScope to a function giving gGame
//   '#'  the current level: set gLevelScope to a function giving gLevel
//                           (null while there is no current level)
//   '&'  the GUI screen that owns a screen or widget: override
//        Script::ownerScreen() (a screen answers itself)
//   mx/my the pointer:      set gPointerPosition to read Input's pointerX/Y
//
// Unset, '$' and '#' name no variable and mx/my read 0.
#pragma once

#include "services/core/ptr_list.h"

class Script;
class Var;

using ScopeOwnerFn = Script* (*)();
using PointerPositionFn = void (*)(float* x, float* y);

extern ScopeOwnerFn gGameScope;
extern ScopeOwnerFn gLevelScope;
extern PointerPositionFn gPointerPosition;

Script* gameScopeOwner();
Script* levelScopeOwner();

// The script whose variables a scope character names ('#', '$', '%', '&',
// '@'), or none.
Script* scopeOwner(char scope, Script* self, Script* other);
// The variable list of that script, or none.
PtrList<Var>* scopeList(char scope, Script* self, Script* other);
