/*
 * Turns a script token into a widget pointer, giving null when a check along the way fails.
 * Numbers, whether written in the token or produced by resolveValue, pass through one strict
 * parser before itemAt looks them up.
 */
#include "ui/gui_reference.h"

#include <cstdint>

#include "script/runtime/values.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// A decimal integer with an optional '-' and nothing else; false for any
// other text or a value beyond int32.
bool readWidgetNumber(const char* text, int32_t& out) {
    if (!text) return false;
    bool negative = *text == '-';
    const char* c = negative ? text + 1 : text;
    if (!*c) return false;
    int64_t value = 0;
    for (; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        // Tested after each digit, so the 64-bit value stops growing long before it could
        // overflow, however long the text.
        if (value > INT32_MAX) return false;
    }
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

}  // namespace

GuiItem* resolveGuiItem(const char* token, Script* self) {
    if (!token || !*token) return nullptr;
    int32_t number = 0;
    // Only the first character picks the case: a value token starting with i, p or t never reaches
    // resolveValue.
    switch (token[0]) {
    case 'i':
        // For "i12" the parser gets "12" and number becomes 12.
        if (!gLevel || !gLevel->gui || !readWidgetNumber(token + 1, number)) return nullptr;
        return asGui(gLevel->gui)->itemAt(number);
    case 'p': {
        auto* object = dynamic_cast<Object*>(self);
        return object && object->gui ? asGui(object->gui)->root : nullptr;
    }
    case 't':
        return dynamic_cast<GuiItem*>(self);
    default: {
        auto* base = dynamic_cast<GuiBase*>(self);
        if (!base || !base->owner) return nullptr;
        if (!readWidgetNumber(resolveValue(token, self, self), number)) return nullptr;
        return base->owner->itemAt(number);
    }
    }
}
