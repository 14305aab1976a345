// The pause state step: every state against every kind of key press.
#include <gtest/gtest.h>

#include "runtime/input/keyboard.h"
#include "runtime/input/pause_state.h"

namespace {

// One row of the table: the state and key given to pause_step, then the state and action it must
// return.
struct PauseCase {
    const char* name;
    bool paused;
    int32_t code;
    bool ctrl_held;
    bool paused_after;
    PauseAction action;
};

// While running, only Pause and Ctrl with Num Lock pause, and every other key is passed on, even
// with Ctrl held. While paused, those two keep the pause and every other key resumes, including a
// bare Shift or Ctrl.
const PauseCase CASES[] = {
    // Running.
    {"Pause pauses", false, KEY_PAUSE, false, true, PauseAction::PAUSE},
    {"Pause with Ctrl pauses", false, KEY_PAUSE, true, true, PauseAction::PAUSE},
    {"Num Lock with Ctrl pauses", false, KEY_NUM_LOCK_STATE, true, true, PauseAction::PAUSE},
    {"Num Lock alone is passed on", false, KEY_NUM_LOCK_STATE, false, false, PauseAction::PASS_ON},
    {"a letter is passed on", false, 'a', false, false, PauseAction::PASS_ON},
    {"a letter with Ctrl is passed on", false, 'a', true, false, PauseAction::PASS_ON},
    {"Enter is passed on", false, 13, false, false, PauseAction::PASS_ON},
    {"an extended key is passed on", false, KEY_F1, false, false, PauseAction::PASS_ON},
    {"Shift is passed on", false, KEY_LEFT_SHIFT, false, false, PauseAction::PASS_ON},
    {"Ctrl is passed on", false, KEY_LEFT_CTRL, false, false, PauseAction::PASS_ON},
    {"Caps Lock is passed on", false, KEY_CAPS_LOCK_STATE, true, false, PauseAction::PASS_ON},
    // Paused.
    {"Pause again stays paused", true, KEY_PAUSE, false, true, PauseAction::PAUSE},
    {"Num Lock with Ctrl stays paused", true, KEY_NUM_LOCK_STATE, true, true, PauseAction::PAUSE},
    {"Num Lock alone resumes", true, KEY_NUM_LOCK_STATE, false, false, PauseAction::RESUME},
    {"a letter resumes", true, 'a', false, false, PauseAction::RESUME},
    {"a letter with Ctrl resumes", true, 'a', true, false, PauseAction::RESUME},
    {"Enter resumes", true, 13, false, false, PauseAction::RESUME},
    {"an extended key resumes", true, KEY_F1, false, false, PauseAction::RESUME},
    {"Shift resumes", true, KEY_LEFT_SHIFT, false, false, PauseAction::RESUME},
    {"Ctrl resumes", true, KEY_LEFT_CTRL, false, false, PauseAction::RESUME},
    {"Caps Lock resumes", true, KEY_CAPS_LOCK_STATE, true, false, PauseAction::RESUME},
};

// Every row is a separate call with no shared state. The row's name labels any failure, and the
// action is compared as an int so that a mismatch prints as a number.
TEST(PauseStep, EveryStateAndKey) {
    for (const PauseCase& c : CASES) {
        PauseStep step = pause_step(c.paused, c.code, c.ctrl_held);
        EXPECT_EQ(step.paused, c.paused_after) << c.name;
        EXPECT_EQ(static_cast<int>(step.action), static_cast<int>(c.action)) << c.name;
    }
}

}  // namespace
