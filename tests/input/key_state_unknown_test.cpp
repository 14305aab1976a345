// The key state of a front end that cannot read the keyboard's own (the
// terminal, the page): read, every lock off, no key held, whichever parts
// are asked for.
#include <gtest/gtest.h>
#include "platform/plat_keys.h"
#include "tests/input/input_test_support.h"
#include "tests/support/test_front_end.h"

namespace {

class UnknownKeyStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_keyboard();
        test_set_key_state(rt_key_state_unknown);
    }
    void TearDown() override { test_set_key_state(nullptr); }
};

TEST_F(UnknownKeyStateTest, ReadsAsKnownWithEveryLockOffAndNothingHeld) {
    for (PlatKeyParts parts : {PLAT_KEYS_TOGGLES, PLAT_KEYS_ALL}) {
        SCOPED_TRACE(parts);
        const PlatKeyState s = rt_key_state_unknown(parts);
        EXPECT_TRUE(s.valid);
        for (bool field : {s.scroll_lock_on, s.caps_lock_on, s.num_lock_on, s.scroll_lock_held, s.left_shift,
                           s.right_shift, s.left_ctrl, s.right_ctrl, s.left_alt, s.right_alt})
            EXPECT_FALSE(field);
    }
}

// Start-up seeds nothing from it, and because it reads as known, the lock
// poll brings mirrored lock states in line with it: all off.
TEST_F(UnknownKeyStateTest, SeedsNothingAndThePollTurnsMirroredLocksOff) {
    rt_keyboard_init();
    EXPECT_TRUE(held_codes().empty());
    EXPECT_EQ(shift_flags(), (ShiftFlags{0, 0, 0x10}));

    rt_key_press(KEY_CAPS_LOCK_STATE);
    rt_held_add(KEY_SCROLL_LOCK_STATE);
    rt_update_shift_flags();
    rt_poll_lock_keys();
    EXPECT_EQ(rt_key_is_down(KEY_CAPS_LOCK_STATE), 0);
    EXPECT_EQ(rt_key_is_down(KEY_SCROLL_LOCK_STATE), 0);
    EXPECT_EQ(shift_flags().b417, 0);
}

}  // namespace
