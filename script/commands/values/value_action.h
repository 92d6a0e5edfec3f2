// The running instance shared by the sub-variable, value and save-file
// commands: the record it was made from (owned by the handler set) and the
// other object of the handler that reached it, which reads as absent once
// that script is gone.
#pragma once
#include <cstdint>

#include "script/commands/action.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"

template <class Record>
class ValueCommandAction : public Action {
public:
    ValueCommandAction(const Record* record, Script* other) : record(record), other(other) {}

    const Record* record;
    WeakRef<Script> other;
};

#define MARVENNE_VALUE_COMMAND_ACTION(Name)                                   \
    class Action##Name final : public ValueCommandAction<ActionData##Name> { \
    public:                                                                   \
        using ValueCommandAction::ValueCommandAction;                         \
        ActionRunCode execute(Script* self) override;                         \
    };

// Draws an index of 0..count-1 (a 15-bit random number modulo count) until
// accept holds for it. Draws stop after kMaxRandomRedraws, which only a list
// the random numbers cannot cover reaches (more than 32768 entries); the
// first acceptable index is taken then. -1 when accept holds for none, so
// the redrawing can never go on without end.
constexpr int32_t kMaxRandomRedraws = 65536;

template <class Accept>
int32_t drawAcceptedIndex(int32_t count, Accept accept) {
    int32_t fallback = -1;
    for (int32_t i = 0; i < count && fallback < 0; ++i)
        if (accept(i)) fallback = i;
    if (fallback < 0) return -1;
    for (int32_t draw = 0; draw < kMaxRandomRedraws; ++draw) {
        int32_t i = randomRange(0, count - 1);
        if (accept(i)) return i;
    }
    return fallback;
}
