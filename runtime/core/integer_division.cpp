// Integer division and remainder with the divisor checked first.
#include "runtime/core/integer_division.h"
#include <cstdint>
#include "runtime/core/errors.h"

namespace {

// False (with the error raised) when a / b cannot be computed.
bool divisible(int32_t a, int32_t b) {
    if (b == 0) {
        rt_error(ERR_DIVISION_BY_ZERO);
        return false;
    }
    if (a == INT32_MIN && b == -1) {
        rt_error(ERR_OVERFLOW);
        return false;
    }
    return true;
}

}  // namespace

int32_t rt_int_divide(int32_t a, int32_t b) { return divisible(a, b) ? a / b : 0; }

int32_t rt_int_modulo(int32_t a, int32_t b) { return divisible(a, b) ? a % b : 0; }
