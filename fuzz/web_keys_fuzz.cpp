// Fuzz target of the page's key translation: any sequence of DOM keydown and
// keyup events, with the keys a browser names and with any bytes as a key's
// `key` and `code`.
//
// A model keeps what the game was told: which physical keys it holds down
// and with which key code, the presses remembered longest ago forgotten
// once more keys are held than the translation's memory has places.
// Checked against it, event by event:
// - a reported release names a key the game holds, with its press's code
//   (no release without a press);
// - a key the game holds that goes up is reported released, whatever
//   modifiers are held then;
// - the memory holds exactly the keys the game holds, never more than its
//   places;
// - Pause and Break come only as the front-end event, pressed and released
//   (a release of Pause or Break without its press is let through: the
//   runtime ignores it), and a key the game takes keeps no browser action
//   unless Ctrl, Alt or Meta is held.
#include <cstring>
#include <string>
#include <vector>
#include "fuzz/fuzz_support.h"
#include "platform/plat_key_codes.h"
#include "runtime/web/web_keys.h"

namespace {

struct DomKey {
    const char* key;
    const char* code;
};

// Keys as browsers name them, and a few stand-ins.
constexpr DomKey DOM_KEYS[] = {
    {"a", "KeyA"},
    {"A", "KeyA"},
    {"b", "KeyB"},
    {"p", "KeyP"},
    {"1", "Digit1"},
    {"!", "Digit1"},
    {" ", "Space"},
    {"\xC3\xA9", "Digit2"},
    {"Enter", "Enter"},
    {"Enter", "NumpadEnter"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"Escape", "Escape"},
    {"ArrowLeft", "ArrowLeft"},
    {"ArrowUp", "ArrowUp"},
    {"Delete", "Delete"},
    {"F1", "F1"},
    {"F10", "F10"},
    {"F12", "F12"},
    {"F13", "F13"},
    {"Shift", "ShiftLeft"},
    {"Shift", "ShiftRight"},
    {"Control", "ControlLeft"},
    {"Alt", "AltLeft"},
    {"Meta", "MetaLeft"},
    {"Pause", "Pause"},
    {"Cancel", "Pause"},
    {"Dead", "BracketLeft"},
    {"\xE2\x82\xAC", "KeyE"},
    {"CapsLock", "CapsLock"},
    {"x", ""},
    {"Unidentified", "Unidentified"},
};
constexpr uint32_t DOM_KEY_COUNT = sizeof DOM_KEYS / sizeof DOM_KEYS[0];

struct Held {
    std::string code;
    int32_t key;
    uint64_t order;
};

// What the game holds, in the order of the presses.
struct Model {
    std::vector<Held> held;
    uint64_t presses = 0;
};

Held* held_of(Model& m, const std::string& code) {
    for (Held& h : m.held)
        if (h.code == code) return &h;
    return nullptr;
}

void model_press(Model& m, const std::string& code, int32_t key) {
    if (Held* h = held_of(m, code)) {
        h->key = key;
        h->order = ++m.presses;
        return;
    }
    if (static_cast<int>(m.held.size()) == WebKeyMemory::SLOTS) {
        size_t oldest = 0;
        for (size_t i = 1; i < m.held.size(); ++i)
            if (m.held[i].order < m.held[oldest].order) oldest = i;
        m.held.erase(m.held.begin() + static_cast<long>(oldest));
    }
    m.held.push_back({code, key, ++m.presses});
}

void expect_memory_matches(const WebKeyMemory& memory, Model& m) {
    int remembered = 0;
    for (int i = 0; i < WebKeyMemory::SLOTS; ++i) {
        if (memory.keys[i] == 0) continue;
        ++remembered;
        const Held* h = held_of(m, memory.codes[i]);
        if (h == nullptr || h->key != memory.keys[i])
            fuzz_fail("web_keys", std::string("the memory holds ") + memory.codes[i] + " which the game does not");
    }
    if (remembered != static_cast<int>(m.held.size()))
        fuzz_fail("web_keys", "the memory holds " + std::to_string(remembered) + " keys, the game " +
                                  std::to_string(m.held.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size};
    WebKeyMemory memory{};
    Model model;
    while (!fuzz_empty(in)) {
        const uint8_t what = fuzz_byte(in);
        const bool pressed = (what & 0x80) != 0;
        const int32_t modifiers = fuzz_byte(in) & (WEB_MOD_SHIFT | WEB_MOD_CTRL | WEB_MOD_ALT | WEB_MOD_META);
        std::string key, code;
        if ((what & 0x7F) < DOM_KEY_COUNT) {
            key = DOM_KEYS[what & 0x7F].key;
            code = DOM_KEYS[what & 0x7F].code;
        } else {
            // Any bytes: what a page could be sent by a strange browser.
            // The page passes C strings: each ends at its first NUL.
            key = fuzz_string(in, 8).c_str();
            code = fuzz_string(in, 40).c_str();
        }
        bool prevent = !pressed;
        const WebKeyEvent e = web_translate_key(memory, key.c_str(), code.c_str(), modifiers, pressed, &prevent);
        const std::string where = code + (pressed ? " down" : " up");
        if (e.kind == WEB_KEY_HOOK) {
            if (e.code != KEY_PAUSE && e.code != KEY_BREAK)
                fuzz_fail("web_keys", where + ": a front-end event of key " + std::to_string(e.code));
        } else if (e.kind == WEB_KEY_CODE) {
            if (e.code == KEY_PAUSE || e.code == KEY_BREAK) fuzz_fail("web_keys", where + ": Pause or Break as a key");
            if (e.pressed != pressed) fuzz_fail("web_keys", where + ": the event's direction differs");
            if (!prevent && !(modifiers & (WEB_MOD_CTRL | WEB_MOD_ALT | WEB_MOD_META)))
                fuzz_fail("web_keys", where + ": a key the game takes keeps the browser's action");
        }
        Held* held = held_of(model, code);
        if (pressed) {
            if (e.kind != WEB_KEY_NONE && code.size() < sizeof memory.codes[0]) model_press(model, code, e.code);
        } else if (held != nullptr) {
            const bool hook = held->key == KEY_PAUSE || held->key == KEY_BREAK;
            if (e.kind != (hook ? WEB_KEY_HOOK : WEB_KEY_CODE))
                fuzz_fail("web_keys", where + ": the game holds the key and is not told it went up");
            if (e.code != held->key)
                fuzz_fail("web_keys", where + ": released as " + std::to_string(e.code) + ", pressed as " +
                                          std::to_string(held->key));
            model.held.erase(model.held.begin() + (held - model.held.data()));
        } else if (e.kind == WEB_KEY_CODE) {
            fuzz_fail("web_keys", where + ": a release of a key the game does not hold");
        }
        expect_memory_matches(memory, model);
    }
    return 0;
}
