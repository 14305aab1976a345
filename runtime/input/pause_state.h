// The pause as a small state machine: what one key press does to the pause
// state, kept free of the shared flags so every case can be tested alone.
#pragma once
#include <cstdint>

enum class PauseAction : uint8_t {
    PASS_ON,  // not a pause matter: the press goes on to the queue and the ring
    PAUSE,    // hold the program at its next statement boundary
    RESUME,   // end the pause; the press has no other effect
};

struct PauseStep {
    bool paused;         // the pause state after the press
    PauseAction action;  // what the keyboard layer does with the press
};

// One key press (anything but Break, which ends the program whatever the
// state): the Pause key, or Num Lock turned on while a Ctrl key is held,
// pauses (again, when already paused); any other press while paused only
// resumes; otherwise the state stays and the press is passed on.
PauseStep pause_step(bool paused, int32_t code, bool ctrl_held);
