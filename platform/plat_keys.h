// The lock and modifier keys' state as a front end reads it from its
// system: the lock-key toggles and the held left/right Shift, Ctrl and Alt
// keys and the Scroll Lock key.
#pragma once

struct PlatKeyState {
    bool valid;  // false when the state could not be read
    bool scroll_lock_on;
    bool caps_lock_on;
    bool num_lock_on;
    bool scroll_lock_held;
    bool left_shift, right_shift;
    bool left_ctrl, right_ctrl;
    bool left_alt, right_alt;
};

using PlatKeyStateFunc = PlatKeyState (*)();
