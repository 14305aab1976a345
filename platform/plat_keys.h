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

// What a read must give: the lock toggles alone (the frame thread's polls,
// which a front end may answer without asking its system again), or the
// toggles and the held keys too (start-up). With the toggles alone the held
// keys read as released.
enum PlatKeyParts : int { PLAT_KEYS_TOGGLES = 0, PLAT_KEYS_ALL = 1 };

using PlatKeyStateFunc = PlatKeyState (*)(PlatKeyParts parts);
