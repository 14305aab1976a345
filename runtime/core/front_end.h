// The front end record: where the screen is shown and the keys come from
// (the window, the terminal, a web page), chosen by each executable's entry
// file and handed to rt_main, and the services of it that the runtime calls.
// It is the whole contract between the runtime and a front end: every field
// is required, and a front end that has no such thing as a title, a hidden
// screen or full screen answers those statements at once by doing nothing.
#pragma once
#include <cstdint>
#include "platform/plat_keys.h"
#include "platform/plat_msgbox.h"

// Requests of the full-screen statement to the front end, and the
// full-screen state a front end keeps.
constexpr int32_t FULLSCREEN_NO_REQUEST = -1;    // no change (only the smoothing)
constexpr int32_t FULLSCREEN_WINDOWED = 0;       // leave full screen
constexpr int32_t FULLSCREEN_STRETCHED = 1;      // the frame stretched over the screen
constexpr int32_t FULLSCREEN_SQUARE_PIXELS = 2;  // the frame enlarged with square pixels

struct RtFrontEnd {
    // Before start-up: take hold of the display; false when it cannot run
    // here (rt_main then prints `unavailable` and returns 1).
    bool (*open)();
    const char* unavailable;
    // The error dialog and the critical boxes (any thread but the display
    // thread waits for the answer).
    PlatMsgBoxFunc message_box;
    // The lock and modifier keys' state at start-up and on the frame thread's polls.
    PlatKeyStateFunc key_state;
    // Start-up steps 14 to 16: run the display and its event loop on the
    // calling thread, which becomes the display thread. Does not return.
    void (*run)(int argc, char** argv);

    // The statements that act on the window, called on the program thread;
    // each returns without waiting for the display thread, except that a
    // full-screen request may wait for the one before it to be carried out.
    // The title: len bytes, not terminated.
    void (*set_title)(const char* title, int32_t len);
    // Show (true) or hide the screen.
    void (*show)(bool visible);
    // A FULLSCREEN_* request; smooth: smooth magnification in full screen.
    void (*fullscreen)(int32_t request, bool smooth);
    // The resize statement's kind (1 the user may resize, 2 the window
    // follows the frame's size) and stretch mode, as the program gave them.
    void (*resize_mode)(int32_t kind, int32_t value);
};

// Whether every field of the record is given.
bool rt_front_end_complete(const RtFrontEnd& front);

// The front end in use, null before rt_main (or a test) chose one.
const RtFrontEnd* rt_front_end();
// Choose the front end; rt_main does this, tests may too.
void rt_set_front_end(const RtFrontEnd* front);

// The message box and the key state of the front end in use. Without a
// front end the box only writes its caption and text to standard error and
// answers PLAT_MB_FAILED, and the key state reads as not known.
PlatMsgBoxResult rt_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons);
PlatKeyState rt_read_key_state(PlatKeyParts parts);
