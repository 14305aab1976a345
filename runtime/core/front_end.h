// The front end record and the whole contract between the runtime and a
// front end (the window, the terminal, the web page, or a new one), in both
// directions: what the runtime calls (the record's fields) and what the
// front end calls back (the section after the record). A front end is chosen
// by its executable's entry file, whose main hands rt_run_executable the
// executable's record with this one in it (runtime/lifecycle/runtime.h); a
// new one is a folder at the front-end level of tools/layers, a record, an
// entry file and a row in the top-level CMakeLists.txt's executables.
//
// The threads named here: the first thread runs start-up and then the
// record's `run`, becoming the display thread (the front end's own loop);
// the program thread runs the game's statements; the frame thread composes
// frames, polls the lock keys and runs the orderly exit; the composing thread
// is whichever of the frame and program threads composes a frame (one at a
// time). A front end may have threads of its own (the page's is the
// browser's main thread).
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

// What the runtime calls. Every field is required (rt_main refuses a record
// that lacks one); a front end that has no such thing as a title, a hidden
// screen or full screen answers those statements at once by doing nothing.
// Records are written with designated initializers, one field a line.
struct RtFrontEnd {
    // Before start-up, on the first thread, with no other thread of the
    // runtime running yet: take hold of the display (it may wait for it).
    // Returns null when the front end can run here, else the reason it
    // cannot: a whole message with its line end, which rt_main prints to
    // standard error before returning status 1. The reason must stay valid
    // until the process ends (a literal, or storage of the front end's own).
    // A front end that must give its display back at exit registers that
    // here (see "Giving the display back" below).
    const char* (*open)();
    // The error dialog and the critical boxes: the caption and text (valid
    // during the call) and the buttons; returns the button chosen, or
    // PLAT_MB_FAILED when no box could be shown. Called on any thread
    // (usually the program thread), including the first thread before `run`
    // and the display thread itself; the caller waits for the answer. It
    // must not wait for the display thread's loop when called on that
    // thread, nor once the display is gone: it answers PLAT_MB_FAILED then.
    PlatMsgBoxFunc message_box;
    // The lock and modifier keys' state: on the first thread at start-up
    // (PLAT_KEYS_ALL), and on the frame thread's polls every other pass
    // (PLAT_KEYS_TOGGLES), concurrently with the display thread. It must not
    // wait for the display thread. A front end that cannot read the state
    // answers valid with everything off and released.
    PlatKeyStateFunc key_state;
    // After start-up steps 1 to 13, on the first thread, which becomes the
    // display thread: run the display and its event loop. The program, event
    // and frame threads are running. argc and argv are main's and live as
    // long as the process. It should never return (the process ends through
    // plat_exit); if it does, the process ends with status 0.
    void (*run)(int argc, char** argv);

    // The statements that act on the window, on the program thread. Each
    // returns without waiting for the display thread, except that a
    // full-screen request may wait for the one before it to be carried out
    // (giving up once rt_control.stopping is set).
    // The title: len bytes, not terminated, valid during the call only.
    void (*set_title)(const char* title, int32_t len);
    // Show (true) or hide the screen.
    void (*show)(bool visible);
    // A FULLSCREEN_* request; smooth: smooth magnification in full screen.
    void (*fullscreen)(int32_t request, bool smooth);
    // The resize statement's kind (1 the user may resize, 2 the window
    // follows the frame's size) and stretch mode, as the program gave them.
    void (*resize_mode)(int32_t kind, int32_t value);
};

// What the front end calls. Each call is declared in the header named; the
// rules here are the ones a front end must keep.
//
// Keys (runtime/input/keyboard.h). rt_key_press(code) and
// rt_key_release(code), with the key codes of platform/plat_key_codes.h
// (key_code_of_char turns a character and its modifiers into one), from one
// thread only, the display thread: the keyboard ring has a single producer.
// A front end whose system reports keys on another thread queues them for
// its display thread (the page does). The modifier keys are keys too: press
// KEY_LEFT_SHIFT, _CTRL or _ALT before a key typed with it and release them
// after, when the system reports no separate modifier events (the terminal
// does). The runtime keeps the Alt+Enter press from the program; no front
// end does anything of its own with it. Neither call waits for anything but
// the keyboard's own short lock.
//
// Events (runtime/input/keyboard.h). rt_window_hook(kind, a, b) is every
// front end's event hook, whatever its name says; the kinds are the HOOK_*
// of platform/plat_key_codes.h. It returns 0 when handled, -1 for a kind or
// an argument it does not know. It waits for nothing but the keyboard's
// short lock.
// - HOOK_CLOSE_REQUEST (0, 0), any thread: the user asks to close the
//   program (the window's close button; the terminal answers hang-up,
//   SIGTERM and SIGINT so). The program's exit trap may take it; otherwise
//   the orderly exit follows.
// - HOOK_PAUSE_BREAK (KEY_PAUSE or KEY_BREAK, +1 press / -1 release), the
//   display thread as for keys: the Pause and Break keys and their stand-ins
//   (the terminal's Ctrl+S and Ctrl+C, the page's Ctrl+Alt+P and B).
// - HOOK_RAW_MOUSE (dx, dy), the thread of the mouse events: a raw movement
//   of the pointer (no front end sends it yet).
// - HOOK_DISPLAY_LOST (0, 0), any thread, at most once: the display is gone
//   for good (the window destroyed by another program, the connection to
//   the X display lost). The game can show nothing more: the orderly exit
//   follows at once, as after END, whatever the program traps. Say why on
//   standard error first. A front end that can tell the user asked to close
//   (a terminal hung up) sends HOOK_CLOSE_REQUEST instead.
// rt_control.window_created (runtime/core/control.h) is the window front
// end's own flag, set once its window exists; nothing else in the runtime
// reads it, and a front end that is not a window leaves it 0.
//
// Mouse (runtime/input/mouse.h), on the display thread, at the front end's
// own pixel coordinates: rt_on_mouse_button, rt_on_mouse_wheel and
// rt_on_mouse_motion; and with every presentation, rt_mouse_set_mapping
// with the offset and scale that turn those pixels into frame pixels, and
// the frame's last pixel as the clamp. A front end without a pointer (the
// terminal, the page) calls none of them: the queue stays empty and the
// mapping the identity.
//
// Frames (runtime/display/frame_taking.h). The front end keeps one
// FramePresenter and takes frames with frame_take; it draws the bands of
// changed rows that frame_changed_bands (frame_bands.h) names, then calls
// frame_presented. One thread presents
// at a time: the window's display thread; the page's browser main thread on
// each animation frame; the terminal's display thread or the composing
// thread, whichever holds the terminal's screen lock. The taken pixels stay
// intact until the presenter's next frame_take. While the program is
// paused nothing new is handed over, and the picture shown must stay as it
// is. When the front end's picture is lost (exposed, remapped, resized,
// redrawn at the user's request), it calls frame_presenter_forget, and the
// next take hands a whole picture to show again (while paused, the one the
// pause keeps; frame_taking.h says which). frame_waiting asks without
// taking or releasing, for a loop that looks on a tick and releases the
// frames it passes over with frame_release_older.
//
// The publish listener (frame_taking.h: frame_set_publish_listener), set
// by the front end from `run` when it wants to hear of each frame instead
// of looking on a tick. It is called on the composing thread right after a
// frame is published, inside the composition, so two calls never overlap.
// The composer holds no lock of the runtime's then. The listener must not
// wait for anything, and must not compose, deliver keys or events, or call
// a record field: it wakes the display thread, or takes the frame and shows
// it there and then. Its locks and their order:
// - its first lock is taken with a try-lock; when another thread holds it
//   (the display thread), the listener wakes the display thread instead;
// - under that lock it may take the front end's other locks, each held
//   only briefly and never by a thread that waits for a composition (the
//   program thread waits for one in rt_display and the full-screen request);
//   no thread takes the first lock while it holds one of them.
// The terminal (runtime/terminal/README.md) takes its screen lock first, by
// try-lock, and under it either its dialog lock or its output lock, never
// both at once.
//
// Giving the display back. The runtime ends the process only through
// plat_exit (platform/plat_process.h): the frame thread's orderly exit with
// status 0, or a critical error on any thread. No destructor runs and the
// display thread is not stopped first. A front end that must give its display back
// (the terminal's modes and screen, the page's "game has ended") registers a
// callback with plat_at_exit in `open`. It runs on the exiting thread while
// the display thread may still be running: it orders itself with the
// display thread's writes by the front end's own lock and must not wait for
// the display thread. A signal that ends the process takes no such path: a
// front end that must give its display back then too does it in its signal
// handling (the terminal, through platform/plat_term_signals.h). The window
// needs none: the X server frees the window with the connection. A front
// end never ends the process itself once `run` has begun: it asks through
// rt_window_hook.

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
