// The runtime's key vocabulary, which every front end speaks: the key codes
// of key presses and releases, the modifier bits, the characters a keyboard
// delivers for its editing keys, and the kinds of the front-end events that
// are not keys of the game (close, Pause and Break, raw mouse motion, the
// display lost). Each front end translates its native events into these once;
// the runtime's input knows no other numbering.
#pragma once
#include <cstdint>

// Key codes beyond the character range.
constexpr int32_t KEY_PAUSE = 100019;
constexpr int32_t KEY_NUM_LOCK_STATE = 100300;
constexpr int32_t KEY_CAPS_LOCK_STATE = 100301;
constexpr int32_t KEY_SCROLL_LOCK = 100302;
constexpr int32_t KEY_RIGHT_SHIFT = 100303;
constexpr int32_t KEY_LEFT_SHIFT = 100304;
constexpr int32_t KEY_RIGHT_CTRL = 100305;
constexpr int32_t KEY_LEFT_CTRL = 100306;
constexpr int32_t KEY_RIGHT_ALT = 100307;
constexpr int32_t KEY_LEFT_ALT = 100308;
constexpr int32_t KEY_BREAK = 100318;
constexpr int32_t KEY_SCROLL_LOCK_STATE = 200011;
constexpr int32_t KEY_INSERT_MODE = 200012;
constexpr int32_t KEY_CHAR_ZERO = 200013;

// BIOS extended codes: the scan code in the high byte.
constexpr int32_t KEY_F1 = 0x3B00;  // F1 to F10 follow in steps of KEY_F_STEP
constexpr int32_t KEY_F_STEP = 0x100;
constexpr int32_t KEY_F10 = 0x4400;
constexpr int32_t KEY_F11 = 0x8500;
constexpr int32_t KEY_F12 = 0x8600;
constexpr int32_t KEY_HOME = 0x4700;
constexpr int32_t KEY_UP = 0x4800;
constexpr int32_t KEY_PAGE_UP = 0x4900;
constexpr int32_t KEY_LEFT = 0x4B00;
constexpr int32_t KEY_RIGHT = 0x4D00;
constexpr int32_t KEY_END = 0x4F00;
constexpr int32_t KEY_DOWN = 0x5000;
constexpr int32_t KEY_PAGE_DOWN = 0x5100;
constexpr int32_t KEY_INSERT = 0x5200;
constexpr int32_t KEY_DELETE = 0x5300;

// The characters of the editing keys, as a keyboard delivers them.
constexpr int32_t KEY_CHAR_BACKSPACE = 8;
constexpr int32_t KEY_CHAR_TAB = 9;
constexpr int32_t KEY_CHAR_LINE_FEED = 10;  // Ctrl+Enter, Ctrl+J
constexpr int32_t KEY_CHAR_ENTER = 13;
constexpr int32_t KEY_CHAR_ESCAPE = 27;
constexpr int32_t KEY_CHAR_DELETE = 127;  // the Delete key as a character

// Modifier bits held around a character.
constexpr int32_t KEY_MOD_SHIFT = 1;
constexpr int32_t KEY_MOD_CTRL = 2;
constexpr int32_t KEY_MOD_ALT = 4;

// The key code of a character as a keyboard delivers it, with the modifiers
// held: Ctrl+letter arrives as its control code (1 to 26) and is queued as
// the letter itself, upper case with Shift (the key table turns it back into
// the control code for the keyboard ring); Ctrl+line feed is Enter; the
// Delete character is the Delete key. Any other character is its own code.
constexpr int32_t key_code_of_char(int32_t ch, int32_t modifiers) {
    ch &= 0xFF;
    if (modifiers & KEY_MOD_CTRL) {
        if (ch == KEY_CHAR_LINE_FEED) return KEY_CHAR_ENTER;
        if (ch >= 1 && ch <= 26) return ch + ((modifiers & KEY_MOD_SHIFT) ? 'A' - 1 : 'a' - 1);
    }
    return ch == KEY_CHAR_DELETE ? KEY_DELETE : ch;
}

// Front-end events that are not key presses of the game, with their
// arguments (rt_window_hook's kinds).
constexpr int32_t HOOK_CLOSE_REQUEST = 1;  // the user asks to close the program
constexpr int32_t HOOK_PAUSE_BREAK = 2;    // (KEY_PAUSE or KEY_BREAK, +1 press / -1 release)
constexpr int32_t HOOK_RAW_MOUSE = 3;      // (dx, dy) of a raw mouse movement
constexpr int32_t HOOK_DISPLAY_LOST = 4;   // the display is gone (any thread)
