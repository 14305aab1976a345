// DOM key events translated into the runtime's key events: the one place
// where a browser's KeyboardEvent (its `key`, `code` and modifier flags)
// becomes what the window's freeglut callbacks deliver. Pure functions over
// a small record, so the table can be tested natively.
#pragma once
#include <cstdint>

// DOM modifier flags as the page passes them.
constexpr int32_t WEB_MOD_SHIFT = 1;
constexpr int32_t WEB_MOD_CTRL = 2;
constexpr int32_t WEB_MOD_ALT = 4;
constexpr int32_t WEB_MOD_META = 8;

// freeglut's special-key numbers, which rt_on_special_key takes.
constexpr int32_t WEB_SPECIAL_F1 = 1;  // F1 to F12: 1 to 12
constexpr int32_t WEB_SPECIAL_LEFT = 100;
constexpr int32_t WEB_SPECIAL_UP = 101;
constexpr int32_t WEB_SPECIAL_RIGHT = 102;
constexpr int32_t WEB_SPECIAL_DOWN = 103;
constexpr int32_t WEB_SPECIAL_PAGE_UP = 104;
constexpr int32_t WEB_SPECIAL_PAGE_DOWN = 105;
constexpr int32_t WEB_SPECIAL_HOME = 106;
constexpr int32_t WEB_SPECIAL_END = 107;
constexpr int32_t WEB_SPECIAL_INSERT = 108;
constexpr int32_t WEB_SPECIAL_LEFT_SHIFT = 112;
constexpr int32_t WEB_SPECIAL_RIGHT_SHIFT = 113;
constexpr int32_t WEB_SPECIAL_LEFT_CTRL = 114;
constexpr int32_t WEB_SPECIAL_RIGHT_CTRL = 115;
constexpr int32_t WEB_SPECIAL_LEFT_ALT = 116;
constexpr int32_t WEB_SPECIAL_RIGHT_ALT = 117;

enum WebKeyKind : int32_t {
    WEB_KEY_NONE = 0,   // not the game's: the browser keeps it
    WEB_KEY_CHAR = 1,   // rt_on_char_key(code, pressed, modifiers)
    WEB_KEY_SPECIAL = 2,  // rt_on_special_key(code, pressed)
    WEB_KEY_PAUSE = 3,  // the Pause key (rt_window_hook)
    WEB_KEY_BREAK = 4,  // Ctrl+Pause, the Break key (rt_window_hook)
};

// One runtime key event.
struct WebKeyEvent {
    WebKeyKind kind;
    int32_t code;       // character or special-key number
    bool pressed;
    int32_t modifiers;  // KEY_MOD_* bits, for characters
};

// What the translation remembers between events: the character each
// physical key gave at its press, so that its release names the same
// character whatever Shift did in between (as the window's releases do).
struct WebKeyMemory {
    static constexpr int SLOTS = 32;
    char codes[SLOTS][24];
    int32_t characters[SLOTS];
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
WebKeyEvent web_translate_key(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers,
                              bool pressed, bool* prevent);
