// How a command turns its operand tokens into variables and texts.
//
// self is the Script the command runs on, other the other object of the
// running handler (the one the action was created with). Either may be null.
//
// A token names a variable by its first character: '#' the current level,
// '$' the game, '%' self, '&' self's owner screen, '@' other (lookup only),
// 'V' and a digit the variable held by that reference slot. As a value, a
// token is a variable's value, else one of the two-character register tokens
// (b0..b9, v0..v9, vs, x0..x9, mx, my, V0..V9 with an empty reference: "-1"),
// else its own text.
//
// Returned texts live in the variable or register they came from (or in the
// token itself): copy them before the next resolution if they are needed
// later. Nothing returned is ever null.
#pragma once
#include <cstdint>

#include "script/runtime/token_list.h"
#include "services/core/ptr_list.h"

class Script;
class Var;

Var* resolveVar(const char* token, Script* self, Script* other);
const char* resolveValue(const char* token, Script* self, Script* other);
// The token's value read as a number (parseInt); none reads as "".
int32_t resolveInt(const char* token, Script* self, Script* other);
// The first token by scope; each further token names a child by its resolved text.
Var* resolveVarPath(const char* const* tokens, int32_t count, Script* self, Script* other);
// One token: resolveValue. More: the value of the variable at the path, or
// null when the path finds nothing (it has no text then). No tokens: "".
const char* findPathValue(const char* const* tokens, int32_t count, Script* self, Script* other);
// findPathValue, with "" for a path that finds nothing.
const char* resolvePathValue(const char* const* tokens, int32_t count, Script* self, Script* other);
// First variable whose name equals token from the second character on.
Var* findVarInList(const char* token, const PtrList<Var>* list);
// findVarInList with the token's varNameKey already known.
Var* findVarInList(const char* token, uint32_t nameKey, const PtrList<Var>* list);

// Token i of a record's list (none past its end), resolved as the functions
// above resolve its text: what the record fixed is taken from its form.
Var* resolveVar(const TokenList& list, int32_t i, Script* self, Script* other);
const char* resolveNamedValue(const TokenList& list, int32_t i, Script* self, Script* other);
int32_t resolveNamedInt(const TokenList& list, int32_t i, Script* self, Script* other);
// Inline for the constants, which need nothing looked up.
inline const char* resolveValue(const TokenList& list, int32_t i, Script* self, Script* other) {
    const TokenForm* form = list.formAt(i);
    return form && form->shape == TokenShape::Text ? list.items[i] : resolveNamedValue(list, i, self, other);
}
inline int32_t resolveInt(const TokenList& list, int32_t i, Script* self, Script* other) {
    const TokenForm* form = list.formAt(i);
    return form && form->shape == TokenShape::Text ? form->number : resolveNamedInt(list, i, self, other);
}

// The number's text through the scratch register, then into the variable or
// register the target names. No target: nothing is written.
void assignNumber(const char* target, int32_t n, Script* self, Script* other);
// The number's text from a buffer of its own into the variable or register
// the target names; the scratch register is left as it is.
void assignNumberText(const char* target, int32_t n, Script* self, Script* other);
// Arguments 1..10 of tokens (resolved in order) into the b bank of the next
// depth, for a group about to be run one depth deeper. False, with nothing
// written, when that depth is past the last bank.
bool passCallArguments(const char* const* tokens, int32_t count, Script* self, Script* other);

// The target variable's value := the resolved source; else setRegister.
void assignValue(const char* target, const char* source, Script* self, Script* other);
// Var::applyOp with the resolved source on the target variable; else applyRegisterOp.
void applyValueOp(const char* target, const char* source, int32_t op, Script* self, Script* other);
// The register b, v or x named by the target's first character, slot by its
// second (a digit, or 's' for vs), := the resolved source. Other targets
// change nothing and give null; a slot outside its bank gives "" and writes
// nothing (bs, xs, and b at a depth outside 0..31).
const char* setRegister(const char* target, const char* source, Script* self, Script* other);
const char* applyRegisterOp(const char* target, const char* source, int32_t op, Script* self, Script* other);

// Takes ownership of var (its name already set, scope character first) and
// appends it to the list of its scope ('#', '$', '%', '&'). Gives the stored
// variable, or null when no list is chosen (the variable is then deleted).
Var* createScopedVar(Var* var, Script* self);
// Unlinks var from the list of its name's scope and deletes it (retired, so
// references read as absent at once). Nothing when it is not in that list.
void deleteScopedVar(Var* var, Script* self);
