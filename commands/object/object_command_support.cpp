/*
 * Thin adapters that narrow resolved items to objects with a checked cast and carry integers
 * through the script's text values in both directions.
 */
#include "commands/object/object_command_support.h"

#include "script/app/game.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

Object* resolveObjectOperand(const char* text, Script* self, Script* other) {
    return dynamic_cast<Object*>(resolveObjectRef(text, self, other));
}

Item* resolveItemOperand(const char* text, Script* self, Script* other) {
    return resolveObjectRef(text, self, other);
}

int32_t resolvedInt(const char* text, Script* self, Script* other) {
    return parseInt(resolveValue(text, self, other));
}

void assignNumber(const char* target, int32_t n, Script* self, Script* other) {
    // Twelve bytes fit the longest 32-bit value, -2147483648, with its sign and terminating zero.
    char text[12];
    intToText(n, text);
    assignValue(target, text, self, other);
}

