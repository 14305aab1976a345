// The console's integer division and remainder with their errors checked
// before the division: a zero divisor raises "Division by zero" (error 11,
// critical) and the one quotient that does not fit raises "Overflow". The
// machine's division signal is not relied on: WebAssembly has none (a
// division by zero there ends the whole page).
#pragma once
#include <cstdint>

// a \ b, truncated toward zero; 0 after an error.
int32_t rt_int_divide(int32_t a, int32_t b);
// a MOD b, with the sign of a; 0 after an error.
int32_t rt_int_modulo(int32_t a, int32_t b);
