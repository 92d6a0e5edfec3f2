// A record's token list, each token classified once when the record is read:
// what never changes about a token (whether it names a variable, the number
// its own text reads as, the key its name is found by) is worked out then,
// while every variable and register is still read when the command runs.
#pragma once
#include <cstdint>
#include <new>

enum class TokenShape : uint8_t {
    Text,      // stands for itself
    Scoped,    // '#', '$', '%', '&' or '@' and a name
    Other,     // a variable reference or a register token: resolved from its text
};

struct TokenForm {
    TokenShape shape;
    int32_t number;    // parseInt of the token's own text
    uint32_t nameKey;  // Scoped: varNameKey of the token
};

// The form of one token (none: Other).
TokenForm classifyToken(const char* token);

// A token list: count texts, none when the count read was 0 or below. Once
// classified, the forms of the texts follow the count text pointers in the
// same block (newTokenBlock), so a record is no larger for them.
struct TokenList {
    int32_t count;
    bool classified;
    char** items;

    // Element i (from 0), or null when the list is shorter.
    const char* at(int32_t i) const { return i >= 0 && i < count ? items[i] : nullptr; }
    // The form of element i, or null when the list is shorter or not classified.
    const TokenForm* formAt(int32_t i) const {
        return classified && i >= 0 && i < count ? reinterpret_cast<const TokenForm*>(items + count) + i : nullptr;
    }
    const char* first() const { return at(0); }
    bool empty() const { return count <= 0; }
};

// Room for count text pointers (all null) and then their forms; freed with
// deleteTokenBlock.
char** newTokenBlock(int32_t count);
void deleteTokenBlock(char** items);
// Fills in the forms of a list whose count texts are all read.
void classifyTokens(TokenList& list);
