// The ten value operators that the variable commands apply to a variable or a
// register. Arithmetic is 32-bit signed and wraps; division truncates toward
// zero; a zero divisor gives 0.
#pragma once
#include <cstdint>
#include <climits>

enum ValueOp : int32_t {
    kOpSet = 0,
    kOpAdd = 1,
    kOpSubtract = 2,
    kOpAppend = 3,
    kOpMultiply = 4,
    kOpDivide = 5,
    kOpPercent = 6,
    kOpFloorToMultiple = 7,
    kOpNextMultiple = 8,
    kOpRemainder = 9,
};

namespace valueops {
inline int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline int32_t addWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t subWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t mulWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// INT_MIN / -1 does not fit: it wraps to INT_MIN instead of trapping.
inline int32_t divTrunc(int32_t a, int32_t b) { return a == INT32_MIN && b == -1 ? INT32_MIN : a / b; }
inline int32_t remTrunc(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
}  // namespace valueops

// The integer result of a numeric operator (1, 2, 4..9). False for the text
// operators 0 and 3 and for unknown operators. Inline: it runs for every
// arithmetic SetVar.
inline bool computeValueOp(int32_t op, int32_t cur, int32_t arg, int32_t* result) {
    using namespace valueops;
    switch (op) {
    case kOpAdd: *result = addWrap(cur, arg); return true;
    case kOpSubtract: *result = subWrap(cur, arg); return true;
    case kOpMultiply: *result = mulWrap(cur, arg); return true;
    case kOpDivide: *result = arg == 0 ? 0 : divTrunc(cur, arg); return true;
    case kOpPercent: *result = mulWrap(cur, arg) / 100; return true;
    case kOpFloorToMultiple: *result = arg == 0 ? 0 : mulWrap(divTrunc(cur, arg), arg); return true;
    case kOpNextMultiple: *result = arg == 0 ? 0 : mulWrap(addWrap(divTrunc(cur, arg), 1), arg); return true;
    case kOpRemainder: *result = arg == 0 ? 0 : remTrunc(cur, arg); return true;
    default: return false;
    }
}

