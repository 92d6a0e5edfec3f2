// A record's token list, each token classified once when the record is read:
// what never changes about a token (whether it names a variable, the number
// its own text reads as, the key its name is found by) is worked out then,
// while every variable and register is still read when the command runs.
#pragma once
#include <cstdint>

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

// A token list: count texts, none when the count read was 0 or below; forms
// holds one entry per text.
struct TokenList {
    int32_t count;
    char** items;
    TokenForm* forms;

    // Element i (from 0), or null when the list is shorter.
    const char* at(int32_t i) const { return i >= 0 && i < count ? items[i] : nullptr; }
    const TokenForm* formAt(int32_t i) const { return i >= 0 && i < count && forms ? &forms[i] : nullptr; }
    const char* first() const { return at(0); }
    bool empty() const { return count <= 0; }
};
