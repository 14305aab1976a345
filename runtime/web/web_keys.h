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
// physical key gave at its reported press, so that its release names the
// same code whatever Shift, Ctrl or Meta did in between, and a release whose
// press the game never had is not reported. A slot is free when its key is
// 0; with every slot taken, the press remembered longest ago gives way.
struct WebKeyMemory {
    static constexpr int SLOTS = 32;
    char codes[SLOTS][24];
    int32_t keys[SLOTS];
    uint64_t order[SLOTS];  // when the slot was filled, in presses remembered
    uint64_t presses;       // presses remembered so far
};

// Translates one DOM keydown (pressed) or keyup. `key` and `code` are the
// event's fields in UTF-8. Returns the runtime's event (kind WEB_KEY_NONE
// when the game has no use for the key). *prevent tells whether the page
// should stop the browser's default action: true for the keys the game
// takes, false for browser shortcuts (Ctrl, Alt or Meta held) and for keys
// the game does not take, so the browser's ways to leave the page work.
//
// A key pressed while Meta (the Windows or Command key) is held is the
// system's: neither it nor its release is reported. The release of a key
// whose press was reported is reported whatever is held then. A key whose
// code is too long for the memory to keep is not the game's.
//
// The documented stand-ins for keyboards without Pause: Ctrl+Alt+P is Pause
// and Ctrl+Alt+B is Break.
WebKeyEvent web_translate_key(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers, bool pressed,
                              bool* prevent);
