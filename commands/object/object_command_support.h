// Lookups and conversions shared by the object commands.
#pragma once
#include <cstdint>

#include "services/core/text.h"

class Item;
class Object;
class Script;

// The level object that a script token names (Level::resolveObjectRef with
// that other); none when the token names nothing or an item that is no object.
Object* resolveObjectOperand(const char* text, Script* self, Script* other);
// The same for any item (objects and particle effects).
Item* resolveItemOperand(const char* text, Script* self, Script* other);

// int(resolveValue(text, self, other)).
int32_t resolvedInt(const char* text, Script* self, Script* other);

// The number's decimal text assigned to the target token (assignValue).
void assignNumber(const char* target, int32_t n, Script* self, Script* other);
