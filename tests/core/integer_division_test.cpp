// The console's integer division and remainder: quotients truncated toward
// zero, remainders with the dividend's sign, and the checked errors that
// take the place of the machine's division signal (the same outcome in the
// native and the web build).
#include <gtest/gtest.h>
#include <climits>
#include "core_fixture.h"
#include "runtime/core/errors.h"
#include "runtime/core/integer_division.h"
#include "runtime/lifecycle/threads.h"

namespace {

class IntegerDivision : public CoreTest {};

TEST_F(IntegerDivision, TruncatesTowardZeroAndKeepsTheDividendsSign) {
    struct Case {
        int32_t a, b, quotient, remainder;
    };
    const Case cases[] = {
        {7, 2, 3, 1},      {-7, 2, -3, -1},          {7, -2, -3, 1},          {-7, -2, 3, -1},
        {0, 5, 0, 0},      {INT32_MIN, 1, INT32_MIN, 0}, {INT32_MAX, -1, -INT32_MAX, 0},
        {INT32_MIN, 2, INT32_MIN / 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt_int_divide(c.a, c.b), c.quotient) << c.a << " \\ " << c.b;
        EXPECT_EQ(rt_int_modulo(c.a, c.b), c.remainder) << c.a << " MOD " << c.b;
    }
    EXPECT_EQ(rt_control.error_pending, 0);
}

TEST_F(IntegerDivision, TheQuotientThatDoesNotFitIsAnOverflowNotAFault) {
    EXPECT_EQ(rt_int_divide(INT32_MIN, -1), 0);
    EXPECT_EQ(rt_control.error_pending, ERR_OVERFLOW);
    reset_runtime_control();
    EXPECT_EQ(rt_int_modulo(INT32_MIN, -1), 0);
    EXPECT_EQ(rt_control.error_pending, ERR_OVERFLOW);
}

// A zero divisor ends the program as the division signal does natively:
// the critical "Division by zero" box, then status 0.
void expect_division_by_zero_end(void (*program)()) {
    harness_expect_msgbox();
    rt_program_entry = program;
    harness_run_detached(rt_program_thread_main, "program");
    ASSERT_EQ(harness_wait_exit(), 0);
    auto calls = harness_msgbox_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "Critical Error");
    EXPECT_EQ(calls[0].text, "Division by zero");
    EXPECT_EQ(calls[0].buttons, PLAT_MB_OK);
}

TEST_F(IntegerDivision, ByZeroShowsTheCriticalBoxAndEndsWithStatusZero) {
    expect_division_by_zero_end([] { rt_int_divide(1, 0); });
}

TEST_F(IntegerDivision, ModuloByZeroEndsTheSameWay) {
    expect_division_by_zero_end([] { rt_int_modulo(-5, 0); });
}

}  // namespace
