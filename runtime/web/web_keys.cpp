// DOM key events to the runtime's key events (see web_keys.h).
#include "runtime/web/web_keys.h"
#include <cstring>
#include "runtime/input/keyboard.h"

namespace {

struct NamedKey {
    const char* code;
    WebKeyKind kind;
    int32_t value;
};

// Keys named by their physical `code`, whatever the layout.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowLeft", WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT},
    {"ArrowUp", WEB_KEY_SPECIAL, WEB_SPECIAL_UP},
    {"ArrowRight", WEB_KEY_SPECIAL, WEB_SPECIAL_RIGHT},
    {"ArrowDown", WEB_KEY_SPECIAL, WEB_SPECIAL_DOWN},
    {"PageUp", WEB_KEY_SPECIAL, WEB_SPECIAL_PAGE_UP},
    {"PageDown", WEB_KEY_SPECIAL, WEB_SPECIAL_PAGE_DOWN},
    {"Home", WEB_KEY_SPECIAL, WEB_SPECIAL_HOME},
    {"End", WEB_KEY_SPECIAL, WEB_SPECIAL_END},
    {"Insert", WEB_KEY_SPECIAL, WEB_SPECIAL_INSERT},
    {"ShiftLeft", WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT_SHIFT},
    {"ShiftRight", WEB_KEY_SPECIAL, WEB_SPECIAL_RIGHT_SHIFT},
    {"ControlLeft", WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT_CTRL},
    {"ControlRight", WEB_KEY_SPECIAL, WEB_SPECIAL_RIGHT_CTRL},
    {"AltLeft", WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT_ALT},
    {"AltRight", WEB_KEY_SPECIAL, WEB_SPECIAL_RIGHT_ALT},
    // Characters of keys that have a name rather than a character, as
    // freeglut gives them.
    {"Enter", WEB_KEY_CHAR, 13},
    {"NumpadEnter", WEB_KEY_CHAR, 13},
    {"Backspace", WEB_KEY_CHAR, 8},
    {"Tab", WEB_KEY_CHAR, 9},
    {"Escape", WEB_KEY_CHAR, 27},
    {"Delete", WEB_KEY_CHAR, 127},
};

// The code point of a UTF-8 string of exactly one character, or -1.
int32_t single_code_point(const char* s) {
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    if (u[0] == 0) return -1;
    if (u[0] < 0x80) return u[1] == 0 ? u[0] : -1;
    if ((u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80 && u[2] == 0) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
    return -1;  // beyond U+07FF: no single byte of the console's character set
}

int32_t runtime_modifiers(int32_t modifiers) {
    return ((modifiers & WEB_MOD_SHIFT) ? KEY_MOD_SHIFT : 0) | ((modifiers & WEB_MOD_CTRL) ? KEY_MOD_CTRL : 0) |
           ((modifiers & WEB_MOD_ALT) ? KEY_MOD_ALT : 0);
}

int slot_of(const WebKeyMemory& memory, const char* code) {
    for (int i = 0; i < WebKeyMemory::SLOTS; ++i)
        if (memory.characters[i] != 0 && std::strcmp(memory.codes[i], code) == 0) return i;
    return -1;
}

void remember(WebKeyMemory& memory, const char* code, int32_t character) {
    int slot = slot_of(memory, code);
    for (int i = 0; slot < 0 && i < WebKeyMemory::SLOTS; ++i)
        if (memory.characters[i] == 0) slot = i;
    if (slot < 0) slot = 0;  // more keys held than slots: the oldest memory goes
    std::strncpy(memory.codes[slot], code, sizeof memory.codes[slot] - 1);
    memory.codes[slot][sizeof memory.codes[slot] - 1] = 0;
    memory.characters[slot] = character;
}

// The character the key's press gave, forgotten; 0 when none is known.
int32_t recall(WebKeyMemory& memory, const char* code) {
    const int slot = slot_of(memory, code);
    if (slot < 0) return 0;
    const int32_t character = memory.characters[slot];
    memory.characters[slot] = 0;
    return character;
}

}  // namespace

WebKeyEvent web_translate_key(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers,
                              bool pressed, bool* prevent) {
    const bool ctrl = (modifiers & WEB_MOD_CTRL) != 0, alt = (modifiers & WEB_MOD_ALT) != 0;
    const bool shortcut = ctrl || alt || (modifiers & WEB_MOD_META);
    const int32_t mods = runtime_modifiers(modifiers);
    *prevent = false;
    if (key == nullptr) key = "";
    if (code == nullptr) code = "";

    // Pause and Break, and their stand-ins.
    if (std::strcmp(code, "Pause") == 0 || std::strcmp(key, "Pause") == 0 || std::strcmp(key, "Cancel") == 0) {
        *prevent = true;
        return {ctrl || std::strcmp(key, "Cancel") == 0 ? WEB_KEY_BREAK : WEB_KEY_PAUSE, 0, pressed, 0};
    }
    if (ctrl && alt && (std::strcmp(code, "KeyP") == 0 || std::strcmp(code, "KeyB") == 0)) {
        *prevent = true;
        return {code[3] == 'P' ? WEB_KEY_PAUSE : WEB_KEY_BREAK, 0, pressed, 0};
    }
    // Meta (the Windows or Command key) combinations belong to the system.
    if (modifiers & WEB_MOD_META) return {WEB_KEY_NONE, 0, pressed, 0};

    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        int n = code[1] - '0';
        if (code[2] >= '0' && code[2] <= '9' && code[3] == 0) n = n * 10 + (code[2] - '0');
        else if (code[2] != 0) n = 0;
        if (n >= 1 && n <= 12) {
            *prevent = !shortcut;
            return {WEB_KEY_SPECIAL, WEB_SPECIAL_F1 + n - 1, pressed, 0};
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (std::strcmp(code, named.code) != 0) continue;
        // The modifier keys themselves never have a default action worth keeping.
        *prevent = named.value >= WEB_SPECIAL_LEFT_SHIFT || !shortcut;
        return {named.kind, named.value, pressed, mods};
    }

    if (!pressed) {
        // The release of a character key names the character of its press.
        const int32_t character = recall(memory, code);
        if (character == 0) return {WEB_KEY_NONE, 0, false, 0};
        *prevent = !shortcut;
        return {WEB_KEY_CHAR, character, false, mods};
    }
    int32_t character = single_code_point(key);
    if (character < 32 || character > 255 || character == 127) return {WEB_KEY_NONE, 0, true, 0};
    // Ctrl with a letter gives its control code, as freeglut reports it.
    if (ctrl && ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')))
        character &= 0x1F;
    remember(memory, code, character);
    *prevent = !shortcut;
    return {WEB_KEY_CHAR, character, true, mods};
}
