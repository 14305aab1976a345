// Key events from the front end: the front-end events (rt_window_hook) and
// the press and release procedures that feed the KeyHitQueue, the KeyRing,
// the HeldKeyList and the shift-flag bytes.
#include <mutex>
#include "runtime/core/control.h"
#include "runtime/input/key_state_internal.h"
#include "runtime/input/key_table.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/mouse.h"
#include "runtime/input/pause_state.h"

namespace {

// Hardware make code of a modifier or lock key, 0 for any other code.
uint8_t modifier_make_code(int32_t code) {
    switch (code) {
        case KEY_LEFT_SHIFT: return 42;
        case KEY_RIGHT_SHIFT: return 54;
        case KEY_LEFT_ALT:
        case KEY_RIGHT_ALT: return 56;
        case KEY_LEFT_CTRL:
        case KEY_RIGHT_CTRL: return 29;
        case KEY_NUM_LOCK_STATE: return 69;
        case KEY_CAPS_LOCK_STATE: return 58;
        case KEY_SCROLL_LOCK: return 70;
        default: return 0;
    }
}

bool shift_held_locked() {
    return key_held_contains_locked(KEY_LEFT_SHIFT) || key_held_contains_locked(KEY_RIGHT_SHIFT);
}
bool ctrl_held_locked() { return key_held_contains_locked(KEY_LEFT_CTRL) || key_held_contains_locked(KEY_RIGHT_CTRL); }
bool alt_held_locked() { return key_held_contains_locked(KEY_LEFT_ALT) || key_held_contains_locked(KEY_RIGHT_ALT); }

KeyMode current_mode_locked() {
    if (alt_held_locked()) return KEY_MODE_ALT;
    if (ctrl_held_locked()) return KEY_MODE_CTRL;
    if (shift_held_locked()) return KEY_MODE_SHIFT;
    return KEY_MODE_PLAIN;
}

// A row value to a ring entry: 0 none, 256 and up the extended form.
void ring_put_value(int32_t value, int32_t scan) {
    if (value == 0) return;
    if (value >= 256)
        key_ring_put(0, static_cast<uint8_t>(value >> 8));
    else
        key_ring_put(static_cast<uint8_t>(value), static_cast<uint8_t>(scan));
}

// The ring part of a press: the KeyRing entry of a character or extended code.
void ring_entry_locked(int32_t code, bool insert_was_held) {
    if (code == KEY_CHAR_ZERO || (code >= 1 && code <= 255)) {
        int32_t character = code == KEY_CHAR_ZERO ? 0 : code;
        const KeyCodeRow& row = key_code_row(character);
        if (row.scan == 0) {
            key_ring_put(static_cast<uint8_t>(character), 0);
            return;
        }
        key_scan_append_locked(static_cast<uint8_t>(row.scan));
        ring_put_value(row.value[current_mode_locked()], row.scan);
        return;
    }
    const KeyCodeRow& row = *key_code_row_of(code);
    if (row.value[KEY_MODE_PLAIN] == 0) {
        key_ring_put(0, static_cast<uint8_t>(code >> 8));
        return;
    }
    key_scan_append_locked(static_cast<uint8_t>(row.scan));
    if (code == KEY_INSERT && !insert_was_held && !shift_held_locked() && !ctrl_held_locked() && !alt_held_locked()) {
        if (key_held_contains_locked(KEY_INSERT_MODE))
            key_held_remove_locked(KEY_INSERT_MODE);
        else
            key_held_add_locked(KEY_INSERT_MODE);
        key_shift_flags_update_locked();
    }
    ring_put_value(row.value[current_mode_locked()], row.scan);
}

void key_press_locked(int32_t code) {
    if (code == 0) code = KEY_CHAR_ZERO;
    bool insert_was_held = code == KEY_INSERT && key_held_contains_locked(KEY_INSERT);
    bool scroll_was_held = code == KEY_SCROLL_LOCK && key_held_contains_locked(KEY_SCROLL_LOCK);
    key_held_add_locked(code);

    if (code == KEY_BREAK) {
        if (rt_control.exit_trap.load())
            rt_control.close_requests.fetch_or(RT_CLOSE_BREAK);
        else
            rt_control.exit_requested.store(1);
        return;
    }
    switch (pause_step(rt_paused(), code, ctrl_held_locked()).action) {
        case PauseAction::PAUSE:
            rt_control.paused.fetch_or(RT_PAUSED);
            rt_control.check_requested.store(1);
            return;
        case PauseAction::RESUME: rt_control.paused.fetch_and(static_cast<uint8_t>(~RT_PAUSED)); return;
        case PauseAction::PASS_ON: break;
    }
    // Alt+Enter's press is kept from the program: no key-hit entry and no
    // ring entry (its release is queued like any other). No front end acts
    // on it: the window and the page pass it on like any key, and the
    // terminal reads Escape then Enter as a plain Enter.
    if (code == KEY_CHAR_ENTER && alt_held_locked()) return;

    key_queue_push_locked(code);

    if (code == KEY_CHAR_ZERO || (code >= 1 && code <= 0xFFFF)) {
        ring_entry_locked(code, insert_was_held);
        return;
    }
    uint8_t make = modifier_make_code(code);
    if (make == 0) return;
    key_scan_append_locked(make);
    if (code == KEY_SCROLL_LOCK && !scroll_was_held) {
        if (key_held_contains_locked(KEY_SCROLL_LOCK_STATE))
            key_held_remove_locked(KEY_SCROLL_LOCK_STATE);
        else
            key_held_add_locked(KEY_SCROLL_LOCK_STATE);
    }
    key_shift_flags_update_locked();
}

}  // namespace

void rt_key_press(int32_t code) {
    {
        std::lock_guard<std::mutex> lock(input_key_state_mutex);
        key_press_locked(code);
    }
    // Set after the queue and ring updates, so a woken reader finds the key.
    rt_key_wake.store(1, std::memory_order_release);
}

void rt_key_release(int32_t code) {
    if (code == 0) code = KEY_CHAR_ZERO;
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    key_held_remove_locked(code);
    key_queue_push_locked(-code);
    if (const KeyCodeRow* row = key_code_row_of(code); row && row->value[KEY_MODE_PLAIN] != 0) {
        key_scan_append_locked(static_cast<uint8_t>(row->scan + 128));
        if (code == KEY_INSERT) key_shift_flags_update_locked();
        return;
    }
    if (uint8_t make = modifier_make_code(code)) {
        key_scan_append_locked(static_cast<uint8_t>(make + 128));
        key_shift_flags_update_locked();
    }
}

int32_t rt_key_is_down(int32_t code) {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    return key_held_contains_locked(code) ? 1 : 0;
}

void rt_held_add(int32_t code) {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    key_held_add_locked(code);
}

void rt_held_remove(int32_t code) {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    key_held_remove_locked(code);
}

void rt_update_shift_flags() {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    key_shift_flags_update_locked();
}

int32_t rt_window_hook(int32_t kind, int32_t a, int32_t b) {
    switch (kind) {
        case HOOK_CLOSE_REQUEST: rt_control.close_requests.fetch_or(RT_CLOSE_BUTTON); return 0;
        case HOOK_PAUSE_BREAK:
            if (a != KEY_PAUSE && a != KEY_BREAK) return -1;
            if (b > 0)
                rt_key_press(a);
            else
                rt_key_release(a);
            return 0;
        case HOOK_RAW_MOUSE: rt_mouse_raw_move(a, b); return 0;
        case HOOK_DISPLAY_LOST:
            // A game whose display is gone (the window destroyed, the X
            // connection lost) can show nothing more: the orderly exit, as
            // after END.
            rt_control.exit_requested.store(1);
            return 0;
        default: return -1;
    }
}
