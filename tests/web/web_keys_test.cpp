// The web front end's key translation: DOM keydown and keyup events to the
// runtime's key codes, and which of them keep the browser's default action.
#include <gtest/gtest.h>
#include <string>
#include "platform/plat_key_codes.h"
#include "runtime/web/web_keys.h"

namespace {

struct Case {
    const char* key;
    const char* code;
    int32_t modifiers;
    WebKeyKind kind;
    int32_t value;
    bool prevent;
};

TEST(WebKeys, PressesTranslateIntoTheRuntimesKeyCodes) {
    const Case cases[] = {
        {"a", "KeyA", 0, WEB_KEY_CODE, 'a', true},
        {"A", "KeyA", WEB_MOD_SHIFT, WEB_KEY_CODE, 'A', true},
        {" ", "Space", 0, WEB_KEY_CODE, ' ', true},
        {"Enter", "Enter", 0, WEB_KEY_CODE, KEY_CHAR_ENTER, true},
        {"Enter", "NumpadEnter", 0, WEB_KEY_CODE, KEY_CHAR_ENTER, true},
        {"Backspace", "Backspace", 0, WEB_KEY_CODE, KEY_CHAR_BACKSPACE, true},
        {"Escape", "Escape", 0, WEB_KEY_CODE, KEY_CHAR_ESCAPE, true},
        {"Delete", "Delete", 0, WEB_KEY_CODE, KEY_DELETE, true},
        {"\xC3\xA9", "Digit2", 0, WEB_KEY_CODE, 0xE9, true},  // é on a French keyboard: Latin-1
        {"ArrowUp", "ArrowUp", 0, WEB_KEY_CODE, KEY_UP, true},
        {"PageDown", "PageDown", 0, WEB_KEY_CODE, KEY_PAGE_DOWN, true},
        {"F1", "F1", 0, WEB_KEY_CODE, KEY_F1, true},
        {"F10", "F10", 0, WEB_KEY_CODE, KEY_F10, true},
        {"F12", "F12", 0, WEB_KEY_CODE, KEY_F12, true},
        {"Shift", "ShiftRight", WEB_MOD_SHIFT, WEB_KEY_CODE, KEY_RIGHT_SHIFT, true},
        {"Control", "ControlLeft", WEB_MOD_CTRL, WEB_KEY_CODE, KEY_LEFT_CTRL, true},
        {"Pause", "Pause", 0, WEB_KEY_HOOK, KEY_PAUSE, true},
        {"Cancel", "Pause", WEB_MOD_CTRL, WEB_KEY_HOOK, KEY_BREAK, true},
        {"p", "KeyP", WEB_MOD_CTRL | WEB_MOD_ALT, WEB_KEY_HOOK, KEY_PAUSE, true},
        {"b", "KeyB", WEB_MOD_CTRL | WEB_MOD_ALT, WEB_KEY_HOOK, KEY_BREAK, true},
        // Ctrl with a letter is that letter's key, and stays the browser's shortcut too.
        {"l", "KeyL", WEB_MOD_CTRL, WEB_KEY_CODE, 'l', false},
        {"L", "KeyL", WEB_MOD_CTRL | WEB_MOD_SHIFT, WEB_KEY_CODE, 'L', false},
        {"ArrowLeft", "ArrowLeft", WEB_MOD_ALT, WEB_KEY_CODE, KEY_LEFT, false},
        {"F5", "F5", WEB_MOD_CTRL, WEB_KEY_CODE, KEY_F1 + 4 * KEY_F_STEP, false},
        // Not the game's: the system's keys, dead keys, characters beyond Latin-1, F13.
        {"t", "KeyT", WEB_MOD_META, WEB_KEY_NONE, 0, false},
        {"Dead", "BracketLeft", 0, WEB_KEY_NONE, 0, false},
        {"\xE2\x82\xAC", "KeyE", WEB_MOD_ALT, WEB_KEY_NONE, 0, false},
        {"F13", "F13", 0, WEB_KEY_NONE, 0, false},
        {"CapsLock", "CapsLock", 0, WEB_KEY_NONE, 0, false},
    };
    for (const Case& c : cases) {
        WebKeyMemory memory{};
        bool prevent = !c.prevent;
        const WebKeyEvent event = web_translate_key(memory, c.key, c.code, c.modifiers, true, &prevent);
        SCOPED_TRACE(std::string(c.code) + " " + c.key);
        EXPECT_EQ(event.kind, c.kind);
        if (c.kind != WEB_KEY_NONE) {
            EXPECT_EQ(event.code, c.value);
        }
        EXPECT_TRUE(event.pressed);
        EXPECT_EQ(prevent, c.prevent);
    }
}

// A character key's release names the key code of its press, whatever
// Shift did in between; a release without a press is no event.
TEST(WebKeys, AReleaseNamesTheKeyOfItsPress) {
    WebKeyMemory memory{};
    bool prevent = false;
    EXPECT_EQ(web_translate_key(memory, "B", "KeyB", WEB_MOD_SHIFT, true, &prevent).code, 'B');
    EXPECT_EQ(web_translate_key(memory, "c", "KeyC", 0, true, &prevent).code, 'c');
    const WebKeyEvent b = web_translate_key(memory, "b", "KeyB", 0, false, &prevent);
    EXPECT_EQ(b.kind, WEB_KEY_CODE);
    EXPECT_EQ(b.code, 'B');
    EXPECT_FALSE(b.pressed);
    EXPECT_TRUE(prevent);
    EXPECT_EQ(web_translate_key(memory, "c", "KeyC", 0, false, &prevent).code, 'c');
    EXPECT_EQ(web_translate_key(memory, "b", "KeyB", 0, false, &prevent).kind, WEB_KEY_NONE) << "released twice";
    EXPECT_EQ(web_translate_key(memory, "x", "KeyX", 0, false, &prevent).kind, WEB_KEY_NONE) << "never pressed";
}

// More keys held at once than the memory has places: the translation goes
// on, and the memory keeps as many releases as it has places.
TEST(WebKeys, ManyKeysHeldAtOnceStillTranslate) {
    WebKeyMemory memory{};
    bool prevent = false;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : letters) {
        const std::string key(1, c), code = std::string("Key") + c;
        EXPECT_EQ(web_translate_key(memory, key.c_str(), code.c_str(), 0, true, &prevent).code, c);
    }
    int released = 0;
    for (char c : letters) {
        const std::string key(1, c), code = std::string("Key") + c;
        if (web_translate_key(memory, key.c_str(), code.c_str(), 0, false, &prevent).kind == WEB_KEY_CODE) ++released;
    }
    EXPECT_EQ(released, WebKeyMemory::SLOTS);
}

}  // namespace
