/*
 * Keeps the register banks in fixed arrays and reaches the text slots through lookups that give
 * null outside a bank. The read and write helpers turn that null into one shared empty text, so
 * callers get a readable pointer either way. Which b bank is current follows gScriptDepth, which
 * the script runners raise and lower around their lists.
 */
#include "script/runtime/registers.h"

#include <cstring>

#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "services/core/text.h"

char gLocalRegisters[kCallDepthCount][kRegisterSlotCount][kRegisterTextSize] = {};
char gValueRegisters[kValueSlotCount][kRegisterTextSize] = {};
char gExtraRegisters[kRegisterSlotCount][kRegisterTextSize] = {};
WeakRef<Var> gVarRefRegisters[kRegisterSlotCount];

namespace {
const char kEmpty[1] = {'\0'};

char* localSlot(int depth, int slot) {
    // The depth needs its own check: gScriptDepth is -1 while no list runs, and setCallArgument
    // asks for bank 32 when called at depth 31.
    if (depth < 0 || depth >= kCallDepthCount || slot < 0 || slot >= kRegisterSlotCount) return nullptr;
    return gLocalRegisters[depth][slot];
}
char* valueSlot(int slot) {
    return slot >= 0 && slot < kValueSlotCount ? gValueRegisters[slot] : nullptr;
}
char* extraSlot(int slot) {
    return slot >= 0 && slot < kRegisterSlotCount ? gExtraRegisters[slot] : nullptr;
}
const char* read(const char* slot) { return slot ? slot : kEmpty; }
// The result points into the bank, so a later write to the same slot changes text the caller still
// holds.
const char* write(char* slot, const char* text) {
    if (!slot) return kEmpty;
    copyTextBounded(slot, text, kRegisterTextSize);
    return slot;
}
const char* writeInt(char* slot, int32_t n) {
    if (!slot) return kEmpty;
    intToText(n, slot);
    return slot;
}
}  // namespace

const char* emptyRegisterText() { return kEmpty; }

const char* localRegister(int slot) { return read(localSlot(gScriptDepth, slot)); }
const char* localRegisterAt(int depth, int slot) { return read(localSlot(depth, slot)); }
const char* valueRegister(int slot) { return read(valueSlot(slot)); }
const char* extraRegister(int slot) { return read(extraSlot(slot)); }

const char* setLocalRegisterText(int slot, const char* text) { return write(localSlot(gScriptDepth, slot), text); }
const char* setLocalRegisterInt(int slot, int32_t n) { return writeInt(localSlot(gScriptDepth, slot), n); }
const char* setValueRegisterText(int slot, const char* text) { return write(valueSlot(slot), text); }
const char* setValueRegisterInt(int slot, int32_t n) { return writeInt(valueSlot(slot), n); }
const char* setExtraRegisterText(int slot, const char* text) { return write(extraSlot(slot), text); }
// Call this before running the handler: from depth 0 it fills bank 1, which becomes current once
// runHeld raises gScriptDepth.
const char* setCallArgument(int slot, const char* text) { return write(localSlot(gScriptDepth + 1, slot), text); }

Var* varRef(int slot) {
    if (slot < 0 || slot >= kRegisterSlotCount) return nullptr;
    return gVarRefRegisters[slot].get();
}

void setVarRef(int slot, Var* var) {
    if (slot < 0 || slot >= kRegisterSlotCount) return;
    gVarRefRegisters[slot].reset(var);
}

void clearValueRegisters() {
    // Stops at slot 10, so a result in scratch slot 11 survives.
    for (int i = 0; i <= kStatusSlot; ++i) gValueRegisters[i][0] = '\0';
}

void resetAllRegisters() {
    std::memset(gLocalRegisters, 0, sizeof gLocalRegisters);
    std::memset(gValueRegisters, 0, sizeof gValueRegisters);
    std::memset(gExtraRegisters, 0, sizeof gExtraRegisters);
    for (WeakRef<Var>& ref : gVarRefRegisters) ref.reset();
}
