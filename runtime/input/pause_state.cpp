// The pause state step of one key press.
#include "runtime/input/pause_state.h"

#include "runtime/input/keyboard.h"

PauseStep pause_step(bool paused, int32_t code, bool ctrl_held) {
    if (code == KEY_PAUSE || (code == KEY_NUM_LOCK_STATE && ctrl_held)) return {true, PauseAction::PAUSE};
    if (paused) return {false, PauseAction::RESUME};
    return {false, PauseAction::PASS_ON};
}
