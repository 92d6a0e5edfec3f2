// Lookups and conversions shared by the object commands.
#pragma once
#include <cstdint>

class Item;
class Object;
class Script;

// The level object that a script token names (Level::resolveObjectRef with
// that other); none when the token names nothing or an item that is no object.
Object* resolveObjectOperand(const char* text, Script* self, Script* other);
// The same for any item (objects and particle effects).
Item* resolveItemOperand(const char* text, Script* self, Script* other);

// Float to integer toward zero, saturating instead of overflowing (NaN: 0).
int32_t truncToInt(float v);
// int(resolveValue(text, self, other)).
int32_t resolvedInt(const char* text, Script* self, Script* other);
// A text of a record that may be absent, as "".
inline const char* orEmpty(const char* text) { return text ? text : ""; }

// The number's decimal text assigned to the target token (assignValue).
void assignNumber(const char* target, int32_t n, Script* self, Script* other);
