// The global register banks of the script language. Every slot is a text of
// at most 63 characters, empty at start.
//
//   b0..b9   gLocalRegisters: one bank per call depth 0..31 (call arguments);
//            the bank of gScriptDepth is read and written, setCallArgument
//            writes the bank of gScriptDepth + 1
//   v0..v9   gValueRegisters slots 0..9; vs is slot 10; slot 11 is the
//            scratch result that resolvers and commands hand back
//   x0..x9   gExtraRegisters
//   V0..V9   gVarRefRegisters: references to variables, not owning them; a
//            reference to a variable that has been deleted reads as empty
//
// An access outside a bank (a depth of -1 or above 31, a slot above the bank)
// reads as empty text and writes nothing. Use these functions rather than the
// arrays: they apply that rule and the 63-character limit.
#pragma once
#include <cstdint>

#include "services/core/lifetime.h"

class Var;

constexpr int kRegisterTextSize = 64;
constexpr int kCallDepthCount = 32;
constexpr int kRegisterSlotCount = 10;
constexpr int kStatusSlot = 10;
constexpr int kScratchSlot = 11;
constexpr int kValueSlotCount = 12;

extern char gLocalRegisters[kCallDepthCount][kRegisterSlotCount][kRegisterTextSize];
extern char gValueRegisters[kValueSlotCount][kRegisterTextSize];
extern char gExtraRegisters[kRegisterSlotCount][kRegisterTextSize];
extern WeakRef<Var> gVarRefRegisters[kRegisterSlotCount];

// The empty text given for accesses outside a bank.
const char* emptyRegisterText();

// Readers: "" outside the bank.
const char* localRegister(int slot);                 // b, bank of the current depth
const char* localRegisterAt(int depth, int slot);
const char* valueRegister(int slot);                 // 0..9, 10 vs, 11 scratch
const char* extraRegister(int slot);                 // x

// Writers: each returns the slot's text, or "" (nothing written) outside the bank.
const char* setLocalRegisterText(int slot, const char* text);
const char* setLocalRegisterInt(int slot, int32_t n);
const char* setValueRegisterText(int slot, const char* text);
const char* setValueRegisterInt(int slot, int32_t n);
const char* setExtraRegisterText(int slot, const char* text);
// b`slot` of depth + 1: an argument for a handler about to be run.
const char* setCallArgument(int slot, const char* text);

// Variable references V0..V9: none when empty, out of range or deleted.
Var* varRef(int slot);
void setVarRef(int slot, Var* var);

// Empties v0..v9 and vs (the Clear command's operation 5).
void clearValueRegisters();
// Empties every bank and reference (a fresh start; tests use it).
void resetAllRegisters();
