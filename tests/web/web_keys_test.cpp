// The web front end's key translation: DOM keydown and keyup events to the
// events the window's freeglut callbacks deliver, and which of them keep
// the browser's default action.
#include <gtest/gtest.h>
#include <string>
#include "runtime/input/keyboard.h"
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

TEST(WebKeys, PressesTranslateAsTheWindowDeliversThem) {
    const Case cases[] = {
        {"a", "KeyA", 0, WEB_KEY_CHAR, 'a', true},
        {"A", "KeyA", WEB_MOD_SHIFT, WEB_KEY_CHAR, 'A', true},
        {" ", "Space", 0, WEB_KEY_CHAR, ' ', true},
        {"Enter", "Enter", 0, WEB_KEY_CHAR, 13, true},
        {"Enter", "NumpadEnter", 0, WEB_KEY_CHAR, 13, true},
        {"Backspace", "Backspace", 0, WEB_KEY_CHAR, 8, true},
        {"Escape", "Escape", 0, WEB_KEY_CHAR, 27, true},
        {"Delete", "Delete", 0, WEB_KEY_CHAR, 127, true},
        {"\xC3\xA9", "Digit2", 0, WEB_KEY_CHAR, 0xE9, true},  // é on a French keyboard: Latin-1
        {"ArrowUp", "ArrowUp", 0, WEB_KEY_SPECIAL, WEB_SPECIAL_UP, true},
        {"PageDown", "PageDown", 0, WEB_KEY_SPECIAL, WEB_SPECIAL_PAGE_DOWN, true},
        {"F1", "F1", 0, WEB_KEY_SPECIAL, WEB_SPECIAL_F1, true},
        {"F12", "F12", 0, WEB_KEY_SPECIAL, WEB_SPECIAL_F1 + 11, true},
        {"Shift", "ShiftRight", WEB_MOD_SHIFT, WEB_KEY_SPECIAL, WEB_SPECIAL_RIGHT_SHIFT, true},
        {"Control", "ControlLeft", WEB_MOD_CTRL, WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT_CTRL, true},
        {"Pause", "Pause", 0, WEB_KEY_PAUSE, 0, true},
        {"Cancel", "Pause", WEB_MOD_CTRL, WEB_KEY_BREAK, 0, true},
        {"p", "KeyP", WEB_MOD_CTRL | WEB_MOD_ALT, WEB_KEY_PAUSE, 0, true},
        {"b", "KeyB", WEB_MOD_CTRL | WEB_MOD_ALT, WEB_KEY_BREAK, 0, true},
        // Ctrl with a letter is its control code, and stays the browser's shortcut too.
        {"l", "KeyL", WEB_MOD_CTRL, WEB_KEY_CHAR, 12, false},
        {"ArrowLeft", "ArrowLeft", WEB_MOD_ALT, WEB_KEY_SPECIAL, WEB_SPECIAL_LEFT, false},
        {"F5", "F5", WEB_MOD_CTRL, WEB_KEY_SPECIAL, WEB_SPECIAL_F1 + 4, false},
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

TEST(WebKeys, ModifiersReachTheCharacterHandlerAsTheWindowsBits) {
    WebKeyMemory memory{};
    bool prevent = false;
    const WebKeyEvent event =
        web_translate_key(memory, "A", "KeyA", WEB_MOD_SHIFT | WEB_MOD_CTRL | WEB_MOD_ALT, true, &prevent);
    EXPECT_EQ(event.modifiers, KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT);
    EXPECT_EQ(event.code, 1) << "Ctrl+A is its control code";
}

// A character key's release names the character of its press, whatever
// Shift did in between; a release without a press is no event.
TEST(WebKeys, AReleaseNamesTheCharacterOfItsPress) {
    WebKeyMemory memory{};
    bool prevent = false;
    EXPECT_EQ(web_translate_key(memory, "B", "KeyB", WEB_MOD_SHIFT, true, &prevent).code, 'B');
    EXPECT_EQ(web_translate_key(memory, "c", "KeyC", 0, true, &prevent).code, 'c');
    const WebKeyEvent b = web_translate_key(memory, "b", "KeyB", 0, false, &prevent);
    EXPECT_EQ(b.kind, WEB_KEY_CHAR);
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
        if (web_translate_key(memory, key.c_str(), code.c_str(), 0, false, &prevent).kind == WEB_KEY_CHAR) ++released;
    }
    EXPECT_EQ(released, WebKeyMemory::SLOTS);
}

}  // namespace
