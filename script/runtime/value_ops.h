// The ten value operators that the variable commands apply to a variable or a
// register. Arithmetic is 32-bit signed and wraps; division truncates toward
// zero; a zero divisor gives 0.
#pragma once
#include <cstdint>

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

// The integer result of a numeric operator (1, 2, 4..9). False for the text
// operators 0 and 3 and for unknown operators.
bool computeValueOp(int32_t op, int32_t cur, int32_t arg, int32_t* result);
