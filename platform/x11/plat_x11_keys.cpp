// Keyboard state from the X server: the Caps, Num and Scroll Lock toggles
// from the XKB indicators, and the held modifier and Scroll Lock keys from
// the keymap. Each calling thread asks through its own display connection,
// opened on its first call, so the frame thread never shares the window's.
// The indicators are asked for once; after that the server reports each
// change as an event. A read of the toggles alone (the frame thread's polls)
// takes the events that have arrived and asks nothing; a whole read asks for
// the keymap, and the events sent before the reply arrive before it, so it
// costs one round trip to the server. A read of the toggles alone that finds
// nothing new on the connection (poll, without waiting) leaves Xlib alone:
// everything the server sent before was taken by the read before. Once the
// window's event loop watches the indicators on its own connection
// (plat_x11_watch_indicators), a read of the toggles alone takes what the
// loop last heard and makes no call at all.
#include "platform/x11/plat_x11_keys.h"
// The standard headers come before Xlibint.h, which defines min and max.
#include <atomic>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/keysym.h>
#include <poll.h>

namespace {

std::atomic<PlatKeyStateFunc> key_state_hook{nullptr};

// The thread's connection (kept for the life of the thread) and the
// indicator bits of the three lock keys.
struct Connection {
    Display* display = nullptr;
    bool tried = false;
    bool lost = false;  // the server went away: no more questions
    unsigned int caps_bit = 0x1, num_bit = 0x2, scroll_bit = 0x4;
    int xkb_event = -1;  // the XKB extension's event code, -1 unknown
    bool indicators_known = false;
    unsigned int indicators = 0;  // as the server last reported them
    // Everything that arrived was read and taken, and nothing was asked
    // since: Xlib holds no event that the connection's descriptor would not
    // show as input.
    bool drained = false;
};

thread_local Connection connection;

// The indicators as the window's connection reports them, once its event
// loop watches them. The bits are set before `on` is, and never change
// after.
struct Watched {
    std::atomic<bool> on{false};
    std::atomic<unsigned int> indicators{0};
    unsigned int caps_bit = 0x1, num_bit = 0x2, scroll_bit = 0x4;
    Bool (*standard)(Display*, XEvent*, xEvent*) = nullptr;  // Xlib's converter of XKB events
};

Watched watched;

// The indicator's bit, found by name; the usual bit stays when the keymap
// does not name it.
void indicator_bit(Display* d, const char* name, unsigned int* bit) {
    int index = -1;
    Atom atom = XInternAtom(d, name, False);
    if (atom != None && XkbGetNamedIndicator(d, atom, &index, nullptr, nullptr, nullptr) && index >= 0 && index < 32)
        *bit = 1u << index;
}

Display* thread_display() {
    Connection& c = connection;
    if (!c.tried) {
        c.tried = true;
        c.display = XOpenDisplay(nullptr);
        if (c.display) {
            // A lost server is not the end of this thread, which may be the
            // one that carries out the orderly exit: the connection is given up.
            XSetIOErrorExitHandler(
                c.display, [](Display*, void*) { connection.lost = true; }, nullptr);
            indicator_bit(c.display, "Caps Lock", &c.caps_bit);
            indicator_bit(c.display, "Num Lock", &c.num_bit);
            indicator_bit(c.display, "Scroll Lock", &c.scroll_bit);
            int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
            if (XkbQueryExtension(c.display, &opcode, &c.xkb_event, &error, &major, &minor) &&
                XkbSelectEventDetails(c.display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                                      XkbAllIndicatorsMask)) {
                // Asked after the selection, so no change falls between.
                c.indicators_known = XkbGetIndicatorState(c.display, XkbUseCoreKbd, &c.indicators) == Success;
            }
        }
    }
    return c.lost ? nullptr : c.display;
}

// Takes the indicator changes the server has reported (read from the
// connection by the round trip before), the newest last.
void take_indicator_events(Display* d) {
    Connection& c = connection;
    while (XEventsQueued(d, QueuedAlready) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        const auto& xkb = reinterpret_cast<const XkbEvent&>(ev);
        if (ev.type == c.xkb_event && xkb.any.xkb_type == XkbIndicatorStateNotify) c.indicators = xkb.indicators.state;
    }
}

// Xlib's converter of XKB events on the window's connection, wrapped: an
// indicator change is noted and goes no further (freeglut has no use for
// it); every other XKB event goes on as Xlib made it. It runs inside Xlib
// with the connection locked, so it calls nothing of Xlib's.
Bool watched_xkb_event(Display* d, XEvent* ev, xEvent* wire) {
    if (!watched.standard(d, ev, wire)) return False;
    const auto& xkb = reinterpret_cast<const XkbEvent&>(*ev);
    if (xkb.any.xkb_type != XkbIndicatorStateNotify) return True;
    watched.indicators.store(xkb.indicators.state, std::memory_order_relaxed);
    return False;
}

// Whether the server has sent anything since the connection was drained.
bool connection_has_input(Display* d) {
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    return poll(&fd, 1, 0) != 0;
}

bool key_held(Display* d, const char keys[32], KeySym sym) {
    KeyCode code = XKeysymToKeycode(d, sym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace

void plat_x11_watch_indicators() {
    Display* d = glXGetCurrentDisplay();
    if (d == nullptr) return;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &event, &error, &major, &minor) ||
        !XkbSelectEventDetails(d, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask, XkbAllIndicatorsMask))
        return;
    // Asked after the selection, so that no change falls between.
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) != Success) return;
    indicator_bit(d, "Caps Lock", &watched.caps_bit);
    indicator_bit(d, "Num Lock", &watched.num_bit);
    indicator_bit(d, "Scroll Lock", &watched.scroll_bit);
    watched.indicators.store(indicators, std::memory_order_relaxed);
    watched.standard = XESetWireToEvent(d, event, watched_xkb_event);
    watched.on.store(true, std::memory_order_release);
}

PlatKeyState plat_read_key_state(PlatKeyParts parts) {
    if (PlatKeyStateFunc hook = key_state_hook.load()) return hook(parts);
    PlatKeyState s{};
    if (parts == PLAT_KEYS_TOGGLES && watched.on.load(std::memory_order_acquire)) {
        const unsigned int indicators = watched.indicators.load(std::memory_order_relaxed);
        s.caps_lock_on = indicators & watched.caps_bit;
        s.num_lock_on = indicators & watched.num_bit;
        s.scroll_lock_on = indicators & watched.scroll_bit;
        s.valid = true;
        return s;
    }
    Display* d = thread_display();
    if (!d) return s;
    Connection& c = connection;
    unsigned int indicators = 0;
    char keys[32] = {};
    // The toggles alone, when the indicator events are known: the changes
    // the server has sent are read from the connection without asking it
    // anything, and the held keys read as released.
    const bool held_wanted = parts == PLAT_KEYS_ALL || !c.indicators_known;
    if (held_wanted) {
        c.drained = false;
        if (!c.indicators_known && XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) != Success) return s;
        XQueryKeymap(d, keys);
    } else if (!c.drained || connection_has_input(d)) {
        XEventsQueued(d, QueuedAfterReading);
        c.drained = true;
    }
    if (c.lost) return PlatKeyState{};
    if (c.indicators_known) {
        take_indicator_events(d);
        indicators = c.indicators;
    }
    s.caps_lock_on = indicators & c.caps_bit;
    s.num_lock_on = indicators & c.num_bit;
    s.scroll_lock_on = indicators & c.scroll_bit;
    if (held_wanted) {
        s.scroll_lock_held = key_held(d, keys, XK_Scroll_Lock);
        s.left_shift = key_held(d, keys, XK_Shift_L);
        s.right_shift = key_held(d, keys, XK_Shift_R);
        s.left_ctrl = key_held(d, keys, XK_Control_L);
        s.right_ctrl = key_held(d, keys, XK_Control_R);
        s.left_alt = key_held(d, keys, XK_Alt_L);
        s.right_alt = key_held(d, keys, XK_Alt_R);
    }
    s.valid = true;
    return s;
}

void plat_set_key_state_hook(PlatKeyStateFunc hook) { key_state_hook.store(hook); }
