// The front end record: where the screen is shown and the keys come from
// (the window or the terminal), chosen by each executable's main and handed
// to rt_main, and the services of it that the runtime calls.
#pragma once
#include "platform/plat_keys.h"
#include "platform/plat_msgbox.h"

// Start-up is the same for every front end. Null function pointers take the
// window's platform defaults.
struct RtFrontEnd {
    // Before start-up: take hold of the display; false when it cannot run
    // here (rt_main then prints `unavailable` and returns 1).
    bool (*open)();
    const char* unavailable;
    // The error dialog and the critical boxes.
    PlatMsgBoxResult (*message_box)(const char* text, const char* caption, PlatMsgBoxButtons buttons);
    // The lock and modifier keys' state at start-up and on the frame thread's polls.
    PlatKeyState (*key_state)();
    // Start-up steps 14 to 16: run the display and its event loop on the
    // calling thread, which becomes the display thread. Does not return.
    void (*run)(int argc, char** argv);
};

// The front end rt_main started (null when start-up ran without one, as in tests).
extern const RtFrontEnd* rt_front_end;

// The message box and the key state of the front end in use (the window's
// platform defaults when there is none).
PlatMsgBoxResult rt_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons);
PlatKeyState rt_read_key_state();
