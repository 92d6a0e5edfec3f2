// The value commands: each computes one text and stores it in a variable or
// a register. Convert (digit groups), CheckWindowSize (whether a window fits
// the screen), GenUnique (whole seconds of the high-resolution clock),
// Random (an integer in a range), RandomEnum (one of a list of texts) and
// Math (six percentage functions). All finish at once.
//
// Several leave their result in the scratch value register (slot 11) and
// assign it from there, so the scratch slot holds it afterwards.
#pragma once
#include <cstdint>

#include "script/commands/records/value_records.h"
#include "script/commands/values/value_action.h"

MARVENNE_VALUE_COMMAND_ACTION(Convert)
MARVENNE_VALUE_COMMAND_ACTION(GenUnique)
MARVENNE_VALUE_COMMAND_ACTION(Random)
MARVENNE_VALUE_COMMAND_ACTION(RandomEnum)
MARVENNE_VALUE_COMMAND_ACTION(Math)

// Resolves its tokens with self as both self and other, so it keeps no other.
class ActionCheckWindowSize final : public Action {
public:
    explicit ActionCheckWindowSize(const ActionDataCheckWindowSize* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataCheckWindowSize* record;
};

// Convert's grouped text holds at most this many characters.
constexpr int kGroupedTextSize = 32;

// Math's functions: p percent of x, truncated (0) or taken up (1); x grown by
// p percent, truncated (2) or up (3); x as a percentage of p, up (4; a p of 0
// counts as 1); x less p percent, truncated (5). Each value is a 32-bit float
// before it becomes an integer. False for another function number.
bool mathFunction(int32_t function, int32_t x, int32_t p, int32_t* result);
