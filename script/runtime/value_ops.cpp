/*
 * Computes the integer operators in 32-bit arithmetic that wraps, going through unsigned because
 * signed overflow is undefined behaviour.
 */
#include "script/runtime/value_ops.h"

#include <climits>

namespace {
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }
int32_t addWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t subWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t mulWrap(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// INT_MIN / -1 does not fit: it wraps to INT_MIN instead of trapping.
int32_t divTrunc(int32_t a, int32_t b) { return a == INT32_MIN && b == -1 ? INT32_MIN : a / b; }
// INT32_MIN % -1 overflows just as the division does, and a remainder by -1 is 0 for any number.
int32_t remTrunc(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
}  // namespace

bool computeValueOp(int32_t op, int32_t cur, int32_t arg, int32_t* result) {
    switch (op) {
    case kOpAdd: *result = addWrap(cur, arg); return true;
    case kOpSubtract: *result = subWrap(cur, arg); return true;
    case kOpMultiply: *result = mulWrap(cur, arg); return true;
    case kOpDivide: *result = arg == 0 ? 0 : divTrunc(cur, arg); return true;
    // The product is formed, and wraps, before the division: 250 with 10 gives 2500 / 100 = 25.
    case kOpPercent: *result = mulWrap(cur, arg) / 100; return true;
    case kOpFloorToMultiple: *result = arg == 0 ? 0 : mulWrap(divTrunc(cur, arg), arg); return true;
    // Moves on even from an exact multiple: with 5, 17 gives (3 + 1) * 5 = 20 and 20 gives 25.
    case kOpNextMultiple: *result = arg == 0 ? 0 : mulWrap(addWrap(divTrunc(cur, arg), 1), arg); return true;
    case kOpRemainder: *result = arg == 0 ? 0 : remTrunc(cur, arg); return true;
    default: return false;
    }
}
