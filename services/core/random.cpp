// The engine's one pseudo-random generator (linear congruential, 15-bit draws).
// Every draw advances the state, also for the degenerate ranges, so that a
// sequence of calls gives the same numbers whatever their arguments.
#include "platform/system.h"
#include "services/core/text.h"

namespace {
uint32_t gRandomState = 0;
}

void seedRandom() {
    seedRandomWith(static_cast<uint32_t>(platform::sys().counter()));
}

void seedRandomWith(uint32_t state) { gRandomState = state; }

uint32_t randomState() { return gRandomState; }

int32_t randomNext() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int32_t>((gRandomState >> 16) & 0x7FFFu);
}

int32_t randomUpTo(int32_t n) {
    int64_t r = randomNext();
    int64_t divisor = static_cast<int64_t>(n) + 1;
    if (divisor == 0) return 0;
    // The remainder follows r's sign, so it is never negative.
    return static_cast<int32_t>(r % divisor);
}

int32_t randomRange(int32_t a, int32_t b) {
    int64_t r = randomNext();
    if (b < a) return a;
    int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int32_t>(a + r % span);
}

float randomFloat(float a, float b) {
    int32_t step = randomNext() % 101;
    return a + static_cast<float>(step) * (b - a) * 0.01f;
}
