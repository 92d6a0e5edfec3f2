/*
 * Resolves script tokens to variables, registers or literal texts, and writes results back to
 * whatever a target names. A token is looked up from its text on the spot, or classified once by
 * classifyTokens, after which the TokenList overloads use the stored shape, key and number and
 * leave the rest to the text path. Both routes must agree, so a new token form in resolveValue
 * also needs its place in standsForItself. Writers try resolveVar on the target first and turn to
 * the registers when it finds nothing. Pointer coordinates, empty references and assignNumber
 * share one scratch register, each overwriting the last.
 */
#include "script/runtime/values.h"

#include <cstring>

#include "script/runtime/registers.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/value_ops.h"
#include "script/runtime/var.h"
#include "services/core/text.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class Bank { None, Local, Value, Extra };

// The register a writer's target names: bank by the first character, slot by
// the second (a digit, or 's' for slot 10).
Bank targetRegister(const char* target, int* slot) {
    // Only the first two characters count, so the target "v12" names v1. The slot may be set even
    // when the result is None, so callers test the bank before they use it.
    if (!target || !target[0] || !target[1]) return Bank::None;
    char c = target[1];
    if (isDigit(c)) *slot = c - '0';
    else if (c == 's') *slot = kStatusSlot;
    else return Bank::None;
    switch (target[0]) {
    case 'b': return Bank::Local;
    case 'v': return Bank::Value;
    case 'x': return Bank::Extra;
    default: return Bank::None;
    }
}

// Only the b bank has its slot checked here; v and x slots, kStatusSlot included, are handed on as
// they are.
const char* readRegister(Bank bank, int slot) {
    switch (bank) {
    case Bank::Local: return slot < kRegisterSlotCount ? localRegister(slot) : emptyRegisterText();
    case Bank::Value: return valueRegister(slot);
    case Bank::Extra: return extraRegister(slot);
    default: return emptyRegisterText();
    }
}

const char* writeRegister(Bank bank, int slot, const char* text) {
    switch (bank) {
    case Bank::Local: return slot < kRegisterSlotCount ? setLocalRegisterText(slot, text) : emptyRegisterText();
    case Bank::Value: return setValueRegisterText(slot, text);
    case Bank::Extra: return setExtraRegisterText(slot, text);
    default: return nullptr;
    }
}
}  // namespace

namespace {
// Both names from the second character on, of one length; a token is never empty.
bool sameNameFromSecond(const char* name, const char* token) {
    // The test of name[0] keeps name + 1 from stepping past the terminator of an empty name.
    return name[0] && strEquals(name + 1, token + 1);
}

bool isScope(char c) { return c == '#' || c == '$' || c == '%' || c == '&' || c == '@'; }

// Only texts that resolveValue gives back as they are.
bool standsForItself(const char* token) {
    // A wrong true here would freeze a token that should be looked up at each use, while a wrong
    // false only costs the slower path. That is why "bz" is refused although resolveValue would
    // return it unchanged.
    if (!token[0]) return true;
    if (isScope(token[0])) return false;
    // No length test here, because resolveVar looks only at the digit after 'V': "V3abc" also
    // reaches reference 3.
    if (token[0] == 'V' && isDigit(token[1])) return false;
    if (token[1] && !token[2]) {
        switch (token[0]) {
        case 'b':
        case 'v':
        case 'x':
        case 'm':
            return false;
        default:
            break;
        }
    }
    return true;
}
}  // namespace

TokenForm classifyToken(const char* token) {
    TokenForm form{TokenShape::Other, 0, 0};
    // No text at all resolves through the text path, which gives "".
    if (!token) return form;
    // Kept for scoped tokens too: when the variable is not found, the token stands for itself and
    // resolveNamedInt returns this number.
    form.number = parseInt(token);
    if (token[0] && isScope(token[0])) {
        form.shape = TokenShape::Scoped;
        form.nameKey = varNameKey(token);
    } else if (standsForItself(token)) {
        form.shape = TokenShape::Text;
    }
    return form;
}

// One allocation holds count pointers followed by room for count forms. With 3 tokens and 8-byte
// pointers the forms begin at byte 24. The pointers start as null, but the forms stay raw memory
// until classifyTokens constructs them.
char** newTokenBlock(int32_t count) {
    static_assert(alignof(TokenForm) <= alignof(char*), "forms follow the pointers");
    const size_t n = static_cast<size_t>(count);
    char** items = static_cast<char**>(::operator new(n * (sizeof(char*) + sizeof(TokenForm))));
    for (size_t i = 0; i < n; ++i) items[i] = nullptr;
    return items;
}

// Frees the block alone, pointers and forms together; the texts the pointers lead to are not freed
// here.
void deleteTokenBlock(char** items) { ::operator delete(items); }

void classifyTokens(TokenList& list) {
    if (list.count <= 0) return;
    auto* forms = reinterpret_cast<TokenForm*>(list.items + list.count);
    // The forms are built in place behind the pointers, so items must come from newTokenBlock with
    // this same count. A token text changed afterwards needs classifying again, or its form
    // describes the old text.
    for (int32_t i = 0; i < list.count; ++i) new (&forms[i]) TokenForm(classifyToken(list.items[i]));
    list.classified = true;
}

namespace {
// The first variable of the list with the key and the name; inline in both
// lookups, one of which runs for every variable a record names.
[[gnu::always_inline]] inline Var* scanVars(const PtrList<Var>* list, const char* token, uint32_t nameKey) {
    for (PtrListNode<Var>* n = list->first; n; n = n->next) {
        Var* v = n->value;
        // Equal keys do not prove equal names, so the text is still compared. The scope character
        // counts in neither test: "%hp" and "$hp" share a key, and only the choice of list keeps
        // them apart.
        if (v->nameKey == nameKey && sameNameFromSecond(v->name, token)) return v;
    }
    return nullptr;
}
}  // namespace

Var* findVarInList(const char* token, uint32_t nameKey, const PtrList<Var>* list) {
    if (!token || !token[0] || !list) return nullptr;
    // nameKey must be varNameKey of this token; with any other key a variable that is present
    // would be missed.
    return scanVars(list, token, nameKey);
}

Var* findVarInList(const char* token, const PtrList<Var>* list) {
    if (!token || !list) return nullptr;
    return findVarInList(token, varNameKey(token), list);
}

Var* resolveVar(const TokenList& list, int32_t i, Script* self, Script* other) {
    const TokenForm* form = list.formAt(i);
    // Tokens such as "V3" are not Scoped and go through the text lookup, which reads the reference
    // slot anew on each call.
    if (!form || form->shape != TokenShape::Scoped) return resolveVar(list.at(i), self, other);
    // A Scoped form proves that the token is not null and begins with a scope character, so
    // scanVars can read from its second character without another check.
    const char* token = list.items[i];
    // An object's own variables are the ones most named.
    const PtrList<Var>* vars = token[0] == '%' ? (self ? &self->variables : nullptr) : scopeList(token[0], self, other);
    return vars ? scanVars(vars, token, form->nameKey) : nullptr;
}

const char* resolveNamedValue(const TokenList& list, int32_t i, Script* self, Script* other) {
    const TokenForm* form = list.formAt(i);
    if (!form) return resolveValue(list.at(i), self, other);
    switch (form->shape) {
    case TokenShape::Text: return list.items[i];
    case TokenShape::Scoped: {
        // A name that finds no variable stands for itself.
        Var* v = resolveVar(list, i, self, other);
        return v ? v->value : list.items[i];
    }
    default: return resolveValue(list.items[i], self, other);
    }
}

int32_t resolveNamedInt(const TokenList& list, int32_t i, Script* self, Script* other) {
    const TokenForm* form = list.formAt(i);
    if (!form) return resolveInt(list.at(i), self, other);
    switch (form->shape) {
    case TokenShape::Text: return form->number;
    case TokenShape::Scoped: {
        Var* v = resolveVar(list, i, self, other);
        // The variable's text is parsed on every call because it can change between runs; only the
        // number of the token's own text is fixed.
        return v ? parseInt(v->value) : form->number;
    }
    default: return resolveInt(list.items[i], self, other);
    }
}

Var* resolveVar(const char* token, Script* self, Script* other) {
    if (!token || !token[0]) return nullptr;
    switch (token[0]) {
    case '#':
    case '$':
    case '%':
    case '&':
    case '@':
        return findVarInList(token, scopeList(token[0], self, other));
    case 'V':
        return isDigit(token[1]) ? varRef(token[1] - '0') : nullptr;
    default:
        return nullptr;
    }
}

const char* resolveValue(const char* token, Script* self, Script* other) {
    if (!token) return emptyRegisterText();
    // Variables come first, so the 'V' case below is reached only when the reference slot is
    // empty.
    if (Var* v = resolveVar(token, self, other)) return v->value;
    // Register tokens are exactly two characters long; "v12" fails this test and is returned as
    // plain text.
    if (token[0] && token[1] && !token[2]) {
        char c = token[1];
        switch (token[0]) {
        case 'b':
            if (isDigit(c)) return localRegister(c - '0');
            break;
        case 'v':
            if (isDigit(c)) return valueRegister(c - '0');
            if (c == 's') return valueRegister(kStatusSlot);
            break;
        case 'x':
            if (isDigit(c)) return extraRegister(c - '0');
            break;
        case 'm':
            if (c == 'x' || c == 'y') {
                float x = 0.0f, y = 0.0f;
                if (gPointerPosition) gPointerPosition(&x, &y);
                // Both coordinates use the same slot, so resolving "my" replaces the text that
                // "mx" returned. Without a gPointerPosition callback the coordinate stays 0.
                return setValueRegisterInt(kScratchSlot, truncToInt(c == 'x' ? x : y));
            }
            break;
        case 'V':
            if (isDigit(c)) return setValueRegisterText(kScratchSlot, "-1");
            break;
        default:
            break;
        }
    }
    return token;
}

int32_t resolveInt(const char* token, Script* self, Script* other) {
    return parseInt(resolveValue(token, self, other));
}

Var* resolveVarPath(const char* const* tokens, int32_t count, Script* self, Script* other) {
    if (!tokens || count <= 0) return nullptr;
    Var* v = resolveVar(tokens[0], self, other);
    // A child is matched by its whole name, with no scope character skipped. For the tokens "%bag"
    // and "v2", with v2 holding "sword", this finds the child "sword" of %bag. The walk stops at
    // the first missing step and leaves later tokens unresolved.
    for (int32_t i = 1; v && i < count; ++i) v = v->findChild(resolveValue(tokens[i], self, other));
    return v;
}

const char* findPathValue(const char* const* tokens, int32_t count, Script* self, Script* other) {
    if (!tokens || count <= 0) return emptyRegisterText();
    // A lone token may fall back to its own text, which a longer path never does.
    if (count == 1) return resolveValue(tokens[0], self, other);
    Var* v = resolveVarPath(tokens, count, self, other);
    return v ? v->value : nullptr;
}

const char* resolvePathValue(const char* const* tokens, int32_t count, Script* self, Script* other) {
    const char* text = findPathValue(tokens, count, self, other);
    return text ? text : emptyRegisterText();
}

void assignNumber(const char* target, int32_t n, Script* self, Script* other) {
    if (!target) return;
    // assignValue resolves the number's text once more. That is harmless, since a text starting
    // with a digit or a minus sign matches no variable or register token.
    assignValue(target, setValueRegisterInt(kScratchSlot, n), self, other);
}

void assignNumberText(const char* target, int32_t n, Script* self, Script* other) {
    // Exactly enough for the longest case: "-2147483648" is 11 characters plus the terminator.
    char text[12];
    intToText(n, text);
    assignValue(target, text, self, other);
}

bool passCallArguments(const char* const* tokens, int32_t count, Script* self, Script* other) {
    // The deepest bank is kCallDepthCount - 1, so a call made from that depth is refused.
    if (gScriptDepth + 1 >= kCallDepthCount) {
        // A procedure that calls itself twice would branch again at every
        // depth it returns through.
        unwindNestedRuns();
        return false;
    }
    // Token 0 is skipped and token i fills slot i - 1: from "run", "5", "v2", slot b0 gets "5" and
    // b1 the text of v2. Slots beyond the given arguments are not touched.
    for (int32_t i = 1; tokens && i < count && i <= kRegisterSlotCount; ++i)
        setCallArgument(i - 1, resolveValue(tokens[i], self, other));
    return true;
}

const char* setRegister(const char* target, const char* source, Script* self, Script* other) {
    int slot = 0;
    Bank bank = targetRegister(target, &slot);
    // Checked before the source is resolved, because resolving "mx" or "my" would overwrite the
    // scratch register even for a target that names nothing.
    if (bank == Bank::None) return nullptr;
    return writeRegister(bank, slot, resolveValue(source, self, other));
}

const char* applyRegisterOp(const char* target, const char* source, int32_t op, Script* self, Script* other) {
    int slot = 0;
    Bank bank = targetRegister(target, &slot);
    if (bank == Bank::None) return nullptr;
    if (op == kOpSet || op == kOpAppend) {
        // The '^' test is made on the token as written.
        const char* text = source && source[0] == '^' ? source + 1 : resolveValue(source, self, other);
        if (op == kOpSet) return writeRegister(bank, slot, text);
        char joined[kRegisterTextSize];
        // The text may be this register's own, so the join is built apart: v1 holding "ab" and
        // appended to itself gives "abab". The first copy leaves at least one byte free, so the
        // second always has room for its terminator.
        copyTextBounded(joined, readRegister(bank, slot), kRegisterTextSize);
        size_t used = std::strlen(joined);
        copyTextBounded(joined + used, text, kRegisterTextSize - static_cast<int>(used));
        return writeRegister(bank, slot, joined);
    }
    int32_t result = 0;
    // An operation that computeValueOp reports as failed stores 0 in a register.
    if (!computeValueOp(op, parseInt(readRegister(bank, slot)), resolveInt(source, self, other), &result))
        result = 0;
    char text[12];
    return writeRegister(bank, slot, intToText(result, text));
}

void assignValue(const char* target, const char* source, Script* self, Script* other) {
    // Only an existing variable is assigned. A scoped name that finds none, or "V3" with an empty
    // reference, falls through to setRegister, which ignores it.
    if (Var* v = resolveVar(target, self, other)) {
        v->setValue(resolveValue(source, self, other));
        return;
    }
    setRegister(target, source, self, other);
}

void applyValueOp(const char* target, const char* source, int32_t op, Script* self, Script* other) {
    if (Var* v = resolveVar(target, self, other)) {
        // The source is resolved first, so Var::applyOp sees a '^' that came from the resolved
        // text as well as one written in the token.
        v->applyOp(resolveValue(source, self, other), op);
        return;
    }
    applyRegisterOp(target, source, op, self, other);
}

Var* createScopedVar(Var* var, Script* self) {
    if (!var) return nullptr;
    char scope = var->name[0];
    // '@' has no list to store into here, so such a variable is deleted and the caller's pointer
    // must not be used again.
    PtrList<Var>* list = scope == '@' ? nullptr : scopeList(scope, self, nullptr);
    if (!list) {
        delete var;
        return nullptr;
    }
    // Duplicate names are not refused; lookups keep finding the one appended first.
    list->pushBack(var);
    return var;
}

void deleteScopedVar(Var* var, Script* self) {
    if (!var) return;
    char scope = var->name[0];
    PtrList<Var>* list = scope == '@' ? nullptr : scopeList(scope, self, nullptr);
    if (!list) return;
    PtrListNode<Var>* node = list->findNode(var);
    if (!node) return;
    // Unlinking has to come before retireVar, or the list would keep a node leading to a variable
    // whose memory is later freed.
    list->unlinkNode(node);
    retireVar(var);
}
