// DOM key events to the runtime's key events (see web_keys.h).
#include "runtime/web/web_keys.h"
#include <cstring>
#include "platform/plat_key_codes.h"

namespace {

struct NamedKey {
    const char* code;
    int32_t key;    // the runtime's key code
    bool modifier;  // a Shift, Ctrl or Alt key itself
};

// Keys named by their physical `code`, whatever the layout.
constexpr NamedKey NAMED_KEYS[] = {
    {"ArrowLeft", KEY_LEFT, false},
    {"ArrowUp", KEY_UP, false},
    {"ArrowRight", KEY_RIGHT, false},
    {"ArrowDown", KEY_DOWN, false},
    {"PageUp", KEY_PAGE_UP, false},
    {"PageDown", KEY_PAGE_DOWN, false},
    {"Home", KEY_HOME, false},
    {"End", KEY_END, false},
    {"Insert", KEY_INSERT, false},
    {"Delete", KEY_DELETE, false},
    {"ShiftLeft", KEY_LEFT_SHIFT, true},
    {"ShiftRight", KEY_RIGHT_SHIFT, true},
    {"ControlLeft", KEY_LEFT_CTRL, true},
    {"ControlRight", KEY_RIGHT_CTRL, true},
    {"AltLeft", KEY_LEFT_ALT, true},
    {"AltRight", KEY_RIGHT_ALT, true},
    // The editing keys, as the characters a keyboard delivers for them.
    {"Enter", KEY_CHAR_ENTER, false},
    {"NumpadEnter", KEY_CHAR_ENTER, false},
    {"Backspace", KEY_CHAR_BACKSPACE, false},
    {"Tab", KEY_CHAR_TAB, false},
    {"Escape", KEY_CHAR_ESCAPE, false},
};

// The runtime's code of function key n (1 to 12).
int32_t function_key(int n) { return n <= 10 ? KEY_F1 + (n - 1) * KEY_F_STEP : n == 11 ? KEY_F11 : KEY_F12; }

// The code point of a UTF-8 string of exactly one character, or -1.
int32_t single_code_point(const char* s) {
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    if (u[0] == 0) return -1;
    if (u[0] < 0x80) return u[1] == 0 ? u[0] : -1;
    if ((u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80 && u[2] == 0) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
    return -1;  // beyond U+07FF: no single byte of the console's character set
}

int32_t key_modifiers(int32_t modifiers) {
    return ((modifiers & WEB_MOD_SHIFT) ? KEY_MOD_SHIFT : 0) | ((modifiers & WEB_MOD_CTRL) ? KEY_MOD_CTRL : 0) |
           ((modifiers & WEB_MOD_ALT) ? KEY_MOD_ALT : 0);
}

int slot_of(const WebKeyMemory& memory, const char* code) {
    for (int i = 0; i < WebKeyMemory::SLOTS; ++i)
        if (memory.keys[i] != 0 && std::strcmp(memory.codes[i], code) == 0) return i;
    return -1;
}

void remember(WebKeyMemory& memory, const char* code, int32_t key) {
    int slot = slot_of(memory, code);
    for (int i = 0; slot < 0 && i < WebKeyMemory::SLOTS; ++i)
        if (memory.keys[i] == 0) slot = i;
    if (slot < 0) {
        // More keys held than slots: the press remembered longest ago goes.
        slot = 0;
        for (int i = 1; i < WebKeyMemory::SLOTS; ++i)
            if (memory.order[i] < memory.order[slot]) slot = i;
    }
    std::strncpy(memory.codes[slot], code, sizeof memory.codes[slot] - 1);
    memory.codes[slot][sizeof memory.codes[slot] - 1] = 0;
    memory.keys[slot] = key;
    memory.order[slot] = ++memory.presses;
}

// The key code the key's press gave, forgotten; 0 when none is known.
int32_t recall(WebKeyMemory& memory, const char* code) {
    const int slot = slot_of(memory, code);
    if (slot < 0) return 0;
    const int32_t key = memory.keys[slot];
    memory.keys[slot] = 0;
    return key;
}

// The key a physical key names whatever the layout (a function key or one
// of NAMED_KEYS), or 0; *modifier tells whether it is Shift, Ctrl or Alt.
int32_t named_key(const char* code, bool* modifier) {
    *modifier = false;
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        int n = code[1] - '0';
        if (code[2] >= '0' && code[2] <= '9' && code[3] == 0)
            n = n * 10 + (code[2] - '0');
        else if (code[2] != 0)
            n = 0;
        if (n >= 1 && n <= 12) return function_key(n);
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (std::strcmp(code, named.code) != 0) continue;
        *modifier = named.modifier;
        return named.key;
    }
    return 0;
}

// Whether the browser's shortcuts are in play: Ctrl, Alt or Meta held.
bool shortcut_held(int32_t modifiers) { return (modifiers & (WEB_MOD_CTRL | WEB_MOD_ALT | WEB_MOD_META)) != 0; }

// The release of a key whose press the game had: it names the code of its
// press, whatever is held now (Meta, or the Ctrl and Alt of the Pause and
// Break stand-ins). False when the memory holds no press of the key.
bool remembered_release(WebKeyMemory& memory, const char* code, int32_t modifiers, WebKeyEvent* event, bool* prevent) {
    const int32_t released = recall(memory, code);
    if (released == 0) return false;
    if (released == KEY_PAUSE || released == KEY_BREAK) {
        *prevent = true;
        *event = {WEB_KEY_HOOK, released, false};
        return true;
    }
    bool modifier = false;
    named_key(code, &modifier);
    // The modifier keys themselves have no default action worth keeping.
    *prevent = modifier || !shortcut_held(modifiers);
    *event = {WEB_KEY_CODE, released, false};
    return true;
}

// Pause or Break (KEY_PAUSE, KEY_BREAK) when the event is one of them or of
// their stand-ins, otherwise 0.
int32_t pause_or_break(const char* key, const char* code, int32_t modifiers) {
    const bool ctrl = (modifiers & WEB_MOD_CTRL) != 0, alt = (modifiers & WEB_MOD_ALT) != 0;
    if (std::strcmp(code, "Pause") == 0 || std::strcmp(key, "Pause") == 0 || std::strcmp(key, "Cancel") == 0)
        return ctrl || std::strcmp(key, "Cancel") == 0 ? KEY_BREAK : KEY_PAUSE;
    if (ctrl && alt && (std::strcmp(code, "KeyP") == 0 || std::strcmp(code, "KeyB") == 0))
        return code[3] == 'P' ? KEY_PAUSE : KEY_BREAK;
    return 0;
}

// The key code of a typed character of the console's character set, or 0.
int32_t character_key(const char* key, int32_t modifiers) {
    int32_t character = single_code_point(key);
    if (character < 32 || character > 255 || character == KEY_CHAR_DELETE) return 0;
    // Ctrl with a letter: its control code, as a keyboard delivers it.
    if ((modifiers & WEB_MOD_CTRL) &&
        ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')))
        character &= 0x1F;
    return key_code_of_char(character, key_modifiers(modifiers));
}

// The press of any key but Pause and Break: a key named by its physical
// code, or the character it types; remembered for its release.
WebKeyEvent translate_press(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers, bool* prevent) {
    // A key whose code the memory has no room for could never have its
    // release matched to its press: it is not the game's.
    if (std::strlen(code) >= sizeof memory.codes[0]) return {WEB_KEY_NONE, 0, true};
    // Meta (the Windows or Command key) combinations belong to the system.
    if (modifiers & WEB_MOD_META) return {WEB_KEY_NONE, 0, true};
    bool modifier = false;
    int32_t pressed_code = named_key(code, &modifier);
    if (pressed_code == 0) pressed_code = character_key(key, modifiers);
    if (pressed_code == 0) return {WEB_KEY_NONE, 0, true};
    remember(memory, code, pressed_code);
    *prevent = modifier || !shortcut_held(modifiers);
    return {WEB_KEY_CODE, pressed_code, true};
}

}  // namespace

WebKeyEvent web_translate_key(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers, bool pressed,
                              bool* prevent) {
    *prevent = false;
    if (key == nullptr) key = "";
    if (code == nullptr) code = "";
    WebKeyEvent event;
    if (!pressed && remembered_release(memory, code, modifiers, &event, prevent)) return event;
    // Pause and Break, and their stand-ins; a press is remembered, so that
    // its release is Pause or Break too whatever is let go first.
    if (const int32_t hook = pause_or_break(key, code, modifiers)) {
        if (pressed && std::strlen(code) < sizeof memory.codes[0]) remember(memory, code, hook);
        *prevent = true;
        return {WEB_KEY_HOOK, hook, pressed};
    }
    // Any other release: one whose press the game never had.
    if (!pressed) return {WEB_KEY_NONE, 0, false};
    return translate_press(memory, key, code, modifiers, prevent);
}
