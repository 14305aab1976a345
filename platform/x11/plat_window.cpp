// The window's event loop. It pumps freeglut itself (glutMainLoopEvent) and
// between pumps blocks on the X connection until an event arrives or its
// own clock ticks, every tick_ms; freeglut runs no timer of the
// runtime's. An idle window thus costs one wake-up per tick. Each tick asks
// the runtime what it comes to; unless it needs freeglut, there is no pump:
// a pump costs reads of the connection and OpenGL context switches inside
// freeglut, and at the game's prompt most ticks have nothing to present and
// the others only a few rows to put into the window. X calls are made only
// in a pump or in such a tick, and each ends with XPending, which sends the
// requests and reads all the connection holds, so a quiet connection
// between them has nothing queued that the wait on it could miss.
//
// Some events must not reach freeglut as they are, so the loop sees every
// key event and client message first: it installs its own converters for
// those X event types (XESetWireToEvent), which Xlib runs on each event as
// it reads it from the connection, in order, whichever call happens to read
// it (freeglut reads the connection too, while it dispatches). A converter
// may drop the event or change it before it is queued.
// - The window manager's close request (WM_DELETE_WINDOW) is dropped, so
//   freeglut never destroys the window: it goes to the hook as a close request
//   and the program decides when to end.
// - The Pause key, which freeglut does not report, is dropped and goes to the
//   hook as a Pause/Break event: Pause, or Break when Ctrl is down at
//   the press; a release is reported as the key of its press.
// - X gives Ctrl+Enter as 13 and Ctrl+Backspace as 8, where the console
//   expects 10 (Ctrl+J) and 127 (Delete): those presses, and their releases,
//   are changed into the keys that give them. The keypad's Enter is Return.
// - The window destroyed by another client (DestroyNotify), or the X
//   connection lost, ends the game: one line on standard error says why, the
//   hook hears the window is lost, and the display thread stops pumping the
//   dead window.
// - The left and right Shift, Ctrl and Alt keys lose Shift from their state,
//   so that freeglut reports Alt as Alt even while Shift is down (X names the
//   key Meta then).
// - An Expose event is noted (the window lost part of its picture) and goes
//   on to freeglut.
// The converters run inside Xlib with the connection locked: they call no
// Xlib function, and the hook they call touches only the runtime's state.
#include "platform/x11/plat_window.h"
#include "platform/x11/plat_x11_keys.h"
// The standard headers come before Xlibint.h, which defines min and max.
#include <atomic>
#include <cstdio>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>
#include <initializer_list>
#include <unistd.h>

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct LoopState {
    PlatWindowHook hook = nullptr;
    PlatWindowTick tick = nullptr;
    WireToEvent standard_key_press = nullptr, standard_key_release = nullptr, standard_client_message = nullptr,
                standard_expose = nullptr;
    Atom wm_protocols = None;
    Atom wm_delete_window = None;
    KeyCode pause_key = 0;
    KeyCode break_key = 0;  // where the keymap puts Break on a key of its own
    WireToEvent standard_destroy_notify = nullptr;
    KeyCode return_key = 0, keypad_enter_key = 0, backspace_key = 0, j_key = 0, delete_key = 0;
    Window window = None;
    std::atomic<bool> lost{false};
    int32_t pressed_as[256] = {};  // the code each Pause/Break key went down as
    KeyCode changed_to[256] = {};  // the key a changed press was turned into
    bool modifier_key[256] = {};   // the left and right Shift, Ctrl and Alt keys
    int64_t tick_ns = 0;           // the period of the clock
    int64_t next_tick_ns = 0;      // monotonic time of the clock's next tick
    bool work_posted = false;      // the next pass must not block
    bool exposed = false;          // an Expose event since plat_window_take_exposed
};

LoopState loop;

[[noreturn]] void idle_forever() {
    for (;;) pause();
}

// Pause and Break: to the hook instead of the queue.
void pause_key_event(const XKeyEvent& key) {
    KeyCode k = static_cast<KeyCode>(key.keycode);
    if (key.type == KeyPress) {
        bool is_break = (key.state & ControlMask) || (k == loop.break_key && k != loop.pause_key);
        loop.pressed_as[k] = is_break ? KEY_BREAK : KEY_PAUSE;
        loop.hook(HOOK_PAUSE_BREAK, loop.pressed_as[k], 1);
    } else {
        int32_t code = loop.pressed_as[k] ? loop.pressed_as[k] : ((key.state & ControlMask) ? KEY_BREAK : KEY_PAUSE);
        loop.pressed_as[k] = 0;
        loop.hook(HOOK_PAUSE_BREAK, code, -1);
    }
}

// Ctrl+Enter becomes Ctrl+J, Ctrl+Backspace becomes Delete; the release of a
// changed press is changed the same way (Ctrl+J keeps its Ctrl, so that it
// gives the same character as the press).
void change_key(XKeyEvent& key) {
    KeyCode k = static_cast<KeyCode>(key.keycode);
    if (loop.modifier_key[k]) {
        key.state &= ~static_cast<unsigned int>(ShiftMask | LockMask);
        return;
    }
    if (key.type == KeyPress) {
        KeyCode to = 0;
        if (key.state & ControlMask) {
            if (k == loop.return_key || k == loop.keypad_enter_key) to = loop.j_key;
            if (k == loop.backspace_key) to = loop.delete_key;
        }
        loop.changed_to[k] = to;
        if (to) key.keycode = to;
    } else if (KeyCode to = loop.changed_to[k]) {
        loop.changed_to[k] = 0;
        key.keycode = to;
        if (to == loop.j_key) key.state |= ControlMask;
    }
}

Bool key_event(Display* d, XEvent* ev, xEvent* wire) {
    WireToEvent standard = (wire->u.u.type & 0x7F) == KeyPress ? loop.standard_key_press : loop.standard_key_release;
    if (!standard(d, ev, wire)) return False;
    KeyCode k = static_cast<KeyCode>(ev->xkey.keycode);
    if (k != 0 && (k == loop.pause_key || k == loop.break_key)) {
        pause_key_event(ev->xkey);
        return False;
    }
    change_key(ev->xkey);
    return True;
}

Bool client_message(Display* d, XEvent* ev, xEvent* wire) {
    if (!loop.standard_client_message(d, ev, wire)) return False;
    if (ev->xclient.message_type == loop.wm_protocols &&
        static_cast<Atom>(ev->xclient.data.l[0]) == loop.wm_delete_window) {
        loop.hook(HOOK_CLOSE_REQUEST, 0, 0);
        return False;
    }
    return True;
}

// The window is gone: say why, once, and let the program end.
void window_lost(const char* why) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    std::fprintf(stderr, "tolmerand: %s; the game ends\n", why);
    std::fflush(stderr);
    loop.lost.store(true);
    if (loop.hook) loop.hook(HOOK_DISPLAY_LOST, 0, 0);
}

Bool destroy_notify(Display* d, XEvent* ev, xEvent* wire) {
    if (!loop.standard_destroy_notify(d, ev, wire)) return False;
    if (ev->xdestroywindow.window != loop.window) return True;
    window_lost("the window was destroyed by another program");
    return False;
}

// Any connection to the X server breaking (the server gone, or the game's
// client killed). Xlib then calls the connection's exit handler.
int connection_lost(Display*) {
    window_lost("the connection to the X display was lost");
    return 0;
}

// The window's connection is dead: the display thread stays here while the
// frame thread carries out the orderly exit.
void window_connection_exit(Display*, void*) { idle_forever(); }

Bool expose_event(Display* d, XEvent* ev, xEvent* wire) {
    if (!loop.standard_expose(d, ev, wire)) return False;
    loop.exposed = true;
    return True;
}

int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Blocks until the connection has input or the tick at due_ns; true when
// the connection has input. A tick already due comes first, without a look
// at the connection, so that a stream of events cannot hold ticks back.
bool wait_for_input(pollfd& fd, int64_t due_ns) {
    const int64_t wait_ns = due_ns - monotonic_ns();
    if (wait_ns <= 0) return false;
    timespec timeout{time_t(wait_ns / 1'000'000'000), long(wait_ns % 1'000'000'000)};
    fd.revents = 0;
    return ppoll(&fd, 1, &timeout, nullptr) > 0;
}

// Runs freeglut until the connection holds nothing more for it and no work
// is posted inside it. XPending also sends what a pass left in Xlib's
// output buffer.
void pump(Display* d) {
    do {
        loop.work_posted = false;
        glutMainLoopEvent();
        if (loop.lost.load()) idle_forever();
    } while (XPending(d) != 0 || loop.work_posted);
}

// Waits, tick after tick, for a reason to pump: input on the connection, a
// tick whose work needs freeglut, or a tick done with plain X requests whose
// round trip brought events.
void wait_for_pump(Display* d, pollfd& fd) {
    for (;;) {
        if (wait_for_input(fd, loop.next_tick_ns)) return;
        loop.next_tick_ns = plat_window_next_tick(loop.next_tick_ns, monotonic_ns(), loop.tick_ns);
        const int32_t tick = loop.tick ? loop.tick() : PLAT_TICK_PUMP;
        if (tick == PLAT_TICK_PUMP) return;
        if (tick == PLAT_TICK_DONE && XPending(d) != 0) return;
    }
}

// A window freeglut closes in spite of all this (the second line of
// defence) is still reported as a close request.
void on_close() { loop.hook(HOOK_CLOSE_REQUEST, 0, 0); }

// The keys the converters look for, by their symbols in the keymap.
void find_keys(Display* d) {
    loop.pause_key = XKeysymToKeycode(d, XK_Pause);
    loop.break_key = XKeysymToKeycode(d, XK_Break);
    loop.return_key = XKeysymToKeycode(d, XK_Return);
    loop.keypad_enter_key = XKeysymToKeycode(d, XK_KP_Enter);
    loop.backspace_key = XKeysymToKeycode(d, XK_BackSpace);
    loop.j_key = XKeysymToKeycode(d, XK_j);
    loop.delete_key = XKeysymToKeycode(d, XK_Delete);
    if (!loop.j_key || !loop.delete_key) loop.return_key = loop.keypad_enter_key = loop.backspace_key = 0;
    for (KeySym sym : {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R})
        if (KeyCode k = XKeysymToKeycode(d, sym)) loop.modifier_key[k] = true;
}

// Everything the loop needs from the connection before it reads an event:
// the close request's atoms, the keys, the handlers of a lost connection,
// the lock keys watched, and the converters installed.
void prepare_connection(Display* d) {
    loop.wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    loop.wm_delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    find_keys(d);
    loop.window = glXGetCurrentDrawable();
    XSetIOErrorHandler(connection_lost);
    XSetIOErrorExitHandler(d, window_connection_exit, nullptr);
    // A held key repeats as presses only, without a release before each.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);
    // Reads of the lock toggles then take what this connection hears,
    // instead of asking the server.
    plat_x11_watch_indicators();

    loop.standard_key_press = XESetWireToEvent(d, KeyPress, key_event);
    loop.standard_key_release = XESetWireToEvent(d, KeyRelease, key_event);
    loop.standard_client_message = XESetWireToEvent(d, ClientMessage, client_message);
    loop.standard_destroy_notify = XESetWireToEvent(d, DestroyNotify, destroy_notify);
    loop.standard_expose = XESetWireToEvent(d, Expose, expose_event);
}

}  // namespace

void plat_run_event_loop(PlatWindowHook hook, PlatWindowTick tick, int32_t tick_ms) {
    loop.hook = hook;
    loop.tick = tick;
    loop.tick_ns = int64_t(tick_ms) * 1'000'000;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    if (glutGetWindow()) glutCloseFunc(on_close);
    Display* d = glXGetCurrentDisplay();
    if (!d) {
        // Without a current window there is nothing to intercept.
        glutMainLoop();
        idle_forever();
    }
    prepare_connection(d);
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    loop.next_tick_ns = monotonic_ns() + loop.tick_ns;
    for (;;) {
        pump(d);
        wait_for_pump(d, fd);
    }
}

int64_t plat_window_next_tick(int64_t due_ns, int64_t now_ns, int64_t period_ns) {
    const int64_t next = due_ns + period_ns;
    return next > now_ns ? next : now_ns + period_ns;
}

bool plat_display_available() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

void plat_window_work_posted() { loop.work_posted = true; }

bool plat_window_exposed() { return loop.exposed; }

bool plat_window_take_exposed() {
    const bool exposed = loop.exposed;
    loop.exposed = false;
    return exposed;
}
