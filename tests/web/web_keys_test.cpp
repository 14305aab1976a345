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

// What one event reports: nothing, or a press or release of a key code.
std::string reported(WebKeyMemory& memory, const char* key, const char* code, int32_t modifiers, bool pressed) {
    bool prevent = false;
    const WebKeyEvent event = web_translate_key(memory, key, code, modifiers, pressed, &prevent);
    if (event.kind == WEB_KEY_NONE) return "none";
    return std::string(event.pressed ? "press " : "release ") + std::to_string(event.code);
}

struct Step {
    const char* key;
    const char* code;
    int32_t modifiers;
    bool pressed;
    const char* expected;
};

// Meta (the Windows or Command key) keeps its combinations for the system,
// but a key whose press the game had is released in the game whatever is
// held when it goes up; a key pressed under Meta is neither pressed nor
// released in the game.
TEST(WebKeys, AReleaseUnderMetaReachesTheGameWhenItsPressDid) {
    const std::string ctrl = std::to_string(KEY_LEFT_CTRL), f5 = std::to_string(KEY_F1 + 4 * KEY_F_STEP);
    const std::string press_ctrl = "press " + ctrl, release_ctrl = "release " + ctrl;
    const std::string press_f5 = "press " + f5, release_f5 = "release " + f5;
    const std::string release_a = "release " + std::to_string('a');
    const Step steps[] = {
        // Ctrl down, Meta down, Ctrl up: the game must not believe Ctrl held.
        {"Control", "ControlLeft", WEB_MOD_CTRL, true, press_ctrl.c_str()},
        {"Meta", "MetaLeft", WEB_MOD_CTRL | WEB_MOD_META, true, "none"},
        {"Control", "ControlLeft", WEB_MOD_META, false, release_ctrl.c_str()},
        // A character and a function key held across Meta.
        {"a", "KeyA", 0, true, "press 97"},
        {"F5", "F5", 0, true, press_f5.c_str()},
        {"a", "KeyA", WEB_MOD_META, false, release_a.c_str()},
        {"F5", "F5", WEB_MOD_META, false, release_f5.c_str()},
        // Pressed under Meta: the system's, in both directions.
        {"t", "KeyT", WEB_MOD_META, true, "none"},
        {"t", "KeyT", WEB_MOD_META, false, "none"},
        {"Control", "ControlLeft", WEB_MOD_CTRL | WEB_MOD_META, true, "none"},
        {"Control", "ControlLeft", 0, false, "none"},
        {"ArrowUp", "ArrowUp", WEB_MOD_META, true, "none"},
        {"ArrowUp", "ArrowUp", 0, false, "none"},
    };
    WebKeyMemory memory{};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.code) + (step.pressed ? " down" : " up"));
        EXPECT_EQ(reported(memory, step.key, step.code, step.modifiers, step.pressed), step.expected);
    }
}

// P and B are Pause and Break with Ctrl and Alt held; a P pressed before
// them is still released as the P the game holds.
TEST(WebKeys, ALetterReleasedUnderTheStandInsModifiersIsReleased) {
    WebKeyMemory memory{};
    const int32_t ctrl_alt = WEB_MOD_CTRL | WEB_MOD_ALT;
    EXPECT_EQ(reported(memory, "p", "KeyP", 0, true), "press 112");
    EXPECT_EQ(reported(memory, "b", "KeyB", 0, true), "press 98");
    EXPECT_EQ(reported(memory, "p", "KeyP", ctrl_alt, false), "release 112");
    EXPECT_EQ(reported(memory, "b", "KeyB", ctrl_alt, false), "release 98");
    bool prevent = false;
    const WebKeyEvent pause = web_translate_key(memory, "p", "KeyP", ctrl_alt, true, &prevent);
    EXPECT_EQ(pause.kind, WEB_KEY_HOOK);
    EXPECT_EQ(pause.code, KEY_PAUSE);
}

// A stand-in's key let go after Ctrl and Alt, and Pause let go after Ctrl,
// still release Pause or Break: the runtime must not keep them held.
TEST(WebKeys, PauseAndBreakAreReleasedWhateverIsLetGoFirst) {
    WebKeyMemory memory{};
    const int32_t ctrl_alt = WEB_MOD_CTRL | WEB_MOD_ALT;
    struct {
        const char* key;
        const char* code;
        int32_t held_at_press;
        int32_t value;
    } cases[] = {
        {"p", "KeyP", ctrl_alt, KEY_PAUSE},
        {"b", "KeyB", ctrl_alt, KEY_BREAK},
        {"Cancel", "Pause", WEB_MOD_CTRL, KEY_BREAK},
        {"Pause", "Pause", 0, KEY_PAUSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        bool prevent = false;
        const WebKeyEvent down = web_translate_key(memory, c.key, c.code, c.held_at_press, true, &prevent);
        EXPECT_EQ(down.kind, WEB_KEY_HOOK);
        EXPECT_EQ(down.code, c.value);
        const WebKeyEvent up = web_translate_key(memory, c.key, c.code, 0, false, &prevent);
        EXPECT_EQ(up.kind, WEB_KEY_HOOK);
        EXPECT_EQ(up.code, c.value);
        EXPECT_FALSE(up.pressed);
    }
}

// A named key's release also needs its press: a Shift let go that was held
// before the page had the keys is no event.
TEST(WebKeys, ANamedKeysReleaseWithoutItsPressIsNoEvent) {
    WebKeyMemory memory{};
    EXPECT_EQ(reported(memory, "Shift", "ShiftLeft", 0, false), "none");
    EXPECT_EQ(reported(memory, "F1", "F1", 0, false), "none");
    EXPECT_EQ(reported(memory, "Shift", "ShiftLeft", WEB_MOD_SHIFT, true), "press " + std::to_string(KEY_LEFT_SHIFT));
    EXPECT_EQ(reported(memory, "Shift", "ShiftLeft", 0, false), "release " + std::to_string(KEY_LEFT_SHIFT));
}

// A code too long for the memory to keep (no browser sends one, but the
// page passes on whatever it gets): neither its press nor its release is
// reported, so the game never holds a key it cannot be told went up.
TEST(WebKeys, AKeyWithACodeTooLongToRememberIsNotTheGames) {
    WebKeyMemory memory{};
    const std::string code(sizeof memory.codes[0] + 5, 'Q');
    EXPECT_EQ(reported(memory, "q", code.c_str(), 0, true), "none");
    EXPECT_EQ(reported(memory, "q", code.c_str(), 0, false), "none");
    const std::string longest(sizeof memory.codes[0] - 1, 'Q');
    EXPECT_EQ(reported(memory, "q", longest.c_str(), 0, true), "press 113");
    EXPECT_EQ(reported(memory, "q", longest.c_str(), 0, false), "release 113");
}

// The code of the nth test key ("Key" and a letter or digit) and its
// character.
std::string test_code(int n) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    return std::string("Key") + letters[static_cast<size_t>(n)];
}

std::string test_key(int n) { return test_code(n).substr(3); }

// More keys held at once than the memory has places: the translation goes
// on, and the presses remembered longest ago give way, whichever slots
// they are in.
TEST(WebKeys, ManyKeysHeldAtOnceForgetTheOldestPresses) {
    WebKeyMemory memory{};
    bool prevent = false;
    auto press = [&](int n) {
        const WebKeyEvent e = web_translate_key(memory, test_key(n).c_str(), test_code(n).c_str(), 0, true, &prevent);
        EXPECT_EQ(e.code, test_key(n)[0]) << test_code(n);
    };
    auto released = [&](int n) {
        return web_translate_key(memory, test_key(n).c_str(), test_code(n).c_str(), 0, false, &prevent).kind ==
               WEB_KEY_CODE;
    };
    for (int n = 0; n < WebKeyMemory::SLOTS; ++n) press(n);
    // The first key goes up and frees its place; two more go down: the
    // first takes the free place, the second the place of key 1, the
    // oldest press still held.
    EXPECT_TRUE(released(0));
    press(WebKeyMemory::SLOTS);
    press(WebKeyMemory::SLOTS + 1);
    EXPECT_FALSE(released(1)) << "the oldest press gave way";
    for (int n = 2; n < WebKeyMemory::SLOTS + 2; ++n) EXPECT_TRUE(released(n)) << test_code(n);
    // Two keys more than places, in order: the first two give way.
    for (int n = 0; n < WebKeyMemory::SLOTS + 2; ++n) press(n);
    for (int n = 0; n < WebKeyMemory::SLOTS + 2; ++n) EXPECT_EQ(released(n), n >= 2) << test_code(n);
}

}  // namespace
