// DOM key events translated into the runtime's key events: the one place
// where a browser's KeyboardEvent (its `key`, `code` and modifier flags)
// becomes a key code of the runtime's vocabulary, as the window's keys do.
// Pure functions over a small record, so the table can be tested natively.
#pragma once
#include <cstdint>

// DOM modifier flags as the page passes them.
constexpr int32_t WEB_MOD_SHIFT = 1;
constexpr int32_t WEB_MOD_CTRL = 2;
constexpr int32_t WEB_MOD_ALT = 4;
constexpr int32_t WEB_MOD_META = 8;

enum WebKeyKind : int32_t {
    WEB_KEY_NONE = 0,  // not the game's: the browser keeps it
    WEB_KEY_CODE = 1,  // rt_key_press or rt_key_release of `code`
    WEB_KEY_HOOK = 2,  // Pause or Break (KEY_PAUSE or KEY_BREAK in `code`) through rt_window_hook
};

// One runtime key event, in the key vocabulary of platform/plat_key_codes.h.
struct WebKeyEvent {
    WebKeyKind kind;
    int32_t code;
    bool pressed;
};

// What the translation remembers between events: the key code each
// physical key gave at its press, so that its release names the same code
// whatever Shift or Ctrl did in between.
struct WebKeyMemory {
    static constexpr int SLOTS = 32;
    char codes[SLOTS][24];
    int32_t keys[SLOTS];
};

// Translates one DOM keydown (pressed) or keyup. `key` and `code` are the
// event's fields in UTF-8. Returns the runtime's event (kind WEB_KEY_NONE
// when the game has no use for the key). *prevent tells whether the page
// should stop the browser's default action: true for the keys the game
// takes, false for browser shortcuts (Ctrl, Alt or Meta held) and for keys
// the game does not take, so the browser's ways to leave the page work.
//
// The documented stand-ins for keyboards without Pause: Ctrl+Alt+P is Pause
// and Ctrl+Alt+B is Break.
WebKeyEvent web_translate_key(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers, bool pressed,
                              bool* prevent);
