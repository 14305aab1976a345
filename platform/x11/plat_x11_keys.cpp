// Keyboard state from the X server: the Caps, Num and Scroll Lock toggles
// from the XKB indicators, and the held modifier and Scroll Lock keys from
// the keymap, read two ways:
// - Watched: once the window's event loop watches the indicators on the
//   window's connection (plat_x11_watch_indicators), the server reports each
//   change there and the loop keeps the newest in one word; a read of the
//   toggles alone (the frame thread's polls) takes that word and makes no
//   call at all.
// - Asked: any other read (start-up's whole read, or before the loop
//   watches) asks the server plainly and waits for the answer, through the
//   calling thread's own connection, opened on its first read and kept, so
//   that no other thread shares the window's connection.
#include "platform/x11/plat_x11_keys.h"
// The standard headers come before Xlibint.h, which defines min and max.
#include <atomic>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/keysym.h>

namespace {

std::atomic<PlatKeyStateFunc> key_state_hook{nullptr};

// The indicator bits of the three lock keys; the usual ones stay where the
// keymap does not name an indicator.
struct IndicatorBits {
    unsigned int caps = 0x1, num = 0x2, scroll = 0x4;
};

// The indicator's bit, found by name.
void indicator_bit(Display* d, const char* name, unsigned int* bit) {
    int index = -1;
    Atom atom = XInternAtom(d, name, False);
    if (atom != None && XkbGetNamedIndicator(d, atom, &index, nullptr, nullptr, nullptr) && index >= 0 && index < 32)
        *bit = 1u << index;
}

void find_indicator_bits(Display* d, IndicatorBits* bits) {
    indicator_bit(d, "Caps Lock", &bits->caps);
    indicator_bit(d, "Num Lock", &bits->num);
    indicator_bit(d, "Scroll Lock", &bits->scroll);
}

void set_toggles(PlatKeyState* s, unsigned int indicators, const IndicatorBits& bits) {
    s->caps_lock_on = indicators & bits.caps;
    s->num_lock_on = indicators & bits.num;
    s->scroll_lock_on = indicators & bits.scroll;
}

// The calling thread's connection (kept for the life of the thread).
struct Connection {
    Display* display = nullptr;
    bool tried = false;
    bool lost = false;  // the server went away: no more questions
    IndicatorBits bits;
};

thread_local Connection connection;

// The indicators as the window's connection reports them, once its event
// loop watches them. The bits are set before `on` is, and never change
// after.
struct Watched {
    std::atomic<bool> on{false};
    std::atomic<unsigned int> indicators{0};
    IndicatorBits bits;
    Bool (*standard)(Display*, XEvent*, xEvent*) = nullptr;  // Xlib's converter of XKB events
};

Watched watched;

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
            find_indicator_bits(c.display, &c.bits);
        }
    }
    return c.lost ? nullptr : c.display;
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

bool key_held(Display* d, const char keys[32], KeySym sym) {
    KeyCode code = XKeysymToKeycode(d, sym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

// The state asked of the server through the thread's connection: the
// indicators, and for a whole read the keymap.
PlatKeyState ask_server(PlatKeyParts parts) {
    PlatKeyState s{};
    Display* d = thread_display();
    if (!d) return s;
    unsigned int indicators = 0;
    char keys[32] = {};
    if (XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) != Success) return s;
    if (parts == PLAT_KEYS_ALL) XQueryKeymap(d, keys);
    if (connection.lost) return PlatKeyState{};
    set_toggles(&s, indicators, connection.bits);
    if (parts == PLAT_KEYS_ALL) {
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
    find_indicator_bits(d, &watched.bits);
    watched.indicators.store(indicators, std::memory_order_relaxed);
    watched.standard = XESetWireToEvent(d, event, watched_xkb_event);
    watched.on.store(true, std::memory_order_release);
}

PlatKeyState plat_read_key_state(PlatKeyParts parts) {
    if (PlatKeyStateFunc hook = key_state_hook.load()) return hook(parts);
    if (parts == PLAT_KEYS_ALL || !watched.on.load(std::memory_order_acquire)) return ask_server(parts);
    PlatKeyState s{};
    set_toggles(&s, watched.indicators.load(std::memory_order_relaxed), watched.bits);
    s.valid = true;
    return s;
}

void plat_set_key_state_hook(PlatKeyStateFunc hook) { key_state_hook.store(hook); }
