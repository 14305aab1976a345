// Keyboard events and key state: key press and release, the front-end
// events, the KeyRing in rt_conv_memory, the KeyHitQueue, the HeldKeyList,
// the BIOS shift-flag bytes, the ScanCodeBuffer and rt_key_wake.
#pragma once
#include <atomic>
#include <cstdint>
#include "platform/plat_key_codes.h"
#include "platform/plat_keys.h"
#include "runtime/core/control.h"

// Every front end's event hook, a window or not: the HOOK_* kinds of
// platform/plat_key_codes.h (HOOK_PAUSE_BREAK on the display thread, the
// close request and the lost display from any thread; runtime/core/front_end.h
// says which front end sends which). Returns 0 when handled, -1 not.
int32_t rt_window_hook(int32_t kind, int32_t a, int32_t b);

// A key pressed or released, as a key code of platform/plat_key_codes.h
// (front ends translate their own events into these), on the display thread
// only: the KeyRing has one producer.
void rt_key_press(int32_t code);
void rt_key_release(int32_t code);
int32_t rt_key_is_down(int32_t code);
void rt_held_add(int32_t code);
void rt_held_remove(int32_t code);
void rt_update_shift_flags();
void rt_poll_lock_keys();
void rt_keyboard_init();

// The key state of a front end that cannot read the keyboard's own (a
// terminal, a page): read, with every lock off and no key held, so start-up
// seeds no held key and no lock.
inline PlatKeyState rt_key_state_unknown(PlatKeyParts) {
    PlatKeyState state{};
    state.valid = true;
    return state;
}

// key_wake (set at the end of every key press) lives beside RuntimeControl.
