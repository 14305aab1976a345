// The terminal key decoder: the byte sequences terminals send and the keys
// they give, reads that stop inside a sequence, and a lone Escape against
// Escape-prefixed Alt combinations.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/terminal/term_keys.h"

namespace {

std::vector<TermKey> decode_all(const std::string& bytes) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keys);
    term_keys_flush(d, keys);
    return keys;
}

TermKey ch(int32_t c, int32_t mods = 0) { return {TERM_KEY_CHAR, c, mods}; }
TermKey sp(int32_t k, int32_t mods = 0) { return {TERM_KEY_SPECIAL, k, mods}; }

struct Case {
    const char* name;
    std::string bytes;
    TermKey key;
};

const Case kCases[] = {
    {"letter", "a", ch('a')},
    {"capital", "Q", ch('Q')},
    {"digit", "7", ch('7')},
    {"space", " ", ch(' ')},
    {"enter (CR)", "\r", ch(TERM_CHAR_ENTER)},
    {"backspace (DEL)", "\x7f", ch(TERM_CHAR_BACKSPACE)},
    {"backspace (BS)", "\x08", ch(TERM_CHAR_BACKSPACE)},
    {"tab", "\t", ch(TERM_CHAR_TAB)},
    {"shift+tab", "\x1b[Z", ch(TERM_CHAR_TAB, TERM_MOD_SHIFT)},
    {"ctrl+a", "\x01", ch(1, TERM_MOD_CTRL)},
    {"ctrl+y", "\x19", ch(25, TERM_MOD_CTRL)},
    {"ctrl+z suspends", "\x1a", {TERM_KEY_SUSPEND, 0, 0}},
    {"ctrl+l repaints", "\x0c", {TERM_KEY_REPAINT, 0, 0}},
    {"ctrl+j (LF)", "\n", ch(10, TERM_MOD_CTRL)},
    {"ctrl+space", std::string(1, '\0'), ch(0, TERM_MOD_CTRL)},
    {"ctrl+c is Break", "\x03", {TERM_KEY_BREAK, 0, 0}},
    {"ctrl+s is Pause", "\x13", {TERM_KEY_PAUSE, 0, 0}},
    {"alt+x", "\x1bx", ch('x', TERM_MOD_ALT)},
    {"alt+ctrl+a", "\x1b\x01", ch(1, TERM_MOD_ALT | TERM_MOD_CTRL)},
    {"escape then enter is enter", "\x1b\r", ch(TERM_CHAR_ENTER)},
    {"alt+tab", "\x1b\t", ch(TERM_CHAR_TAB, TERM_MOD_ALT)},
    {"up (CSI)", "\x1b[A", sp(TERM_SPECIAL_UP)},
    {"down (CSI)", "\x1b[B", sp(TERM_SPECIAL_DOWN)},
    {"right (CSI)", "\x1b[C", sp(TERM_SPECIAL_RIGHT)},
    {"left (CSI)", "\x1b[D", sp(TERM_SPECIAL_LEFT)},
    {"up (SS3)", "\x1bOA", sp(TERM_SPECIAL_UP)},
    {"left (SS3)", "\x1bOD", sp(TERM_SPECIAL_LEFT)},
    {"ctrl+up", "\x1b[1;5A", sp(TERM_SPECIAL_UP, TERM_MOD_CTRL)},
    {"shift+right", "\x1b[1;2C", sp(TERM_SPECIAL_RIGHT, TERM_MOD_SHIFT)},
    {"alt+down", "\x1b[1;3B", sp(TERM_SPECIAL_DOWN, TERM_MOD_ALT)},
    {"ctrl+alt+shift+left", "\x1b[1;8D", sp(TERM_SPECIAL_LEFT, TERM_MOD_SHIFT | TERM_MOD_ALT | TERM_MOD_CTRL)},
    {"home (CSI H)", "\x1b[H", sp(TERM_SPECIAL_HOME)},
    {"end (CSI F)", "\x1b[F", sp(TERM_SPECIAL_END)},
    {"home (SS3 H)", "\x1bOH", sp(TERM_SPECIAL_HOME)},
    {"end (SS3 F)", "\x1bOF", sp(TERM_SPECIAL_END)},
    {"home (1~)", "\x1b[1~", sp(TERM_SPECIAL_HOME)},
    {"home (7~, rxvt)", "\x1b[7~", sp(TERM_SPECIAL_HOME)},
    {"end (4~)", "\x1b[4~", sp(TERM_SPECIAL_END)},
    {"end (8~, rxvt)", "\x1b[8~", sp(TERM_SPECIAL_END)},
    {"insert", "\x1b[2~", sp(TERM_SPECIAL_INSERT)},
    {"delete", "\x1b[3~", ch(TERM_CHAR_DELETE)},
    {"ctrl+delete", "\x1b[3;5~", ch(TERM_CHAR_DELETE, TERM_MOD_CTRL)},
    {"page up", "\x1b[5~", sp(TERM_SPECIAL_PAGE_UP)},
    {"page down", "\x1b[6~", sp(TERM_SPECIAL_PAGE_DOWN)},
    {"shift+page down", "\x1b[6;2~", sp(TERM_SPECIAL_PAGE_DOWN, TERM_MOD_SHIFT)},
    {"f1 (SS3)", "\x1bOP", sp(1)},
    {"f4 (SS3)", "\x1bOS", sp(4)},
    {"f1 (11~)", "\x1b[11~", sp(1)},
    {"f1 (linux)", "\x1b[[A", sp(1)},
    {"f5 (linux)", "\x1b[[E", sp(5)},
    {"ctrl+f1 (xterm)", "\x1b[1;5P", sp(1, TERM_MOD_CTRL)},
    {"shift+f3 (SS3 with modifier)", "\x1bO2R", sp(3, TERM_MOD_SHIFT)},
    {"f5", "\x1b[15~", sp(5)},
    {"f6", "\x1b[17~", sp(6)},
    {"f10", "\x1b[21~", sp(10)},
    {"f11", "\x1b[23~", sp(11)},
    {"f12", "\x1b[24~", sp(12)},
    {"ctrl+f12", "\x1b[24;5~", sp(12, TERM_MOD_CTRL)},
    {"keypad enter (SS3 M)", "\x1bOM", ch(TERM_CHAR_ENTER)},
    {"e acute as UTF-8", "\xc3\xa9", ch(0x82)},
    {"box drawing as UTF-8", "\xe2\x95\x90", ch(0xCD)},
};

TEST(TermKeyDecoder, EachSequenceGivesItsKey) {
    for (const Case& c : kCases) {
        std::vector<TermKey> keys = decode_all(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0].kind, c.key.kind) << c.name;
        EXPECT_EQ(keys[0].key, c.key.key) << c.name;
        EXPECT_EQ(keys[0].modifiers, c.key.modifiers) << c.name;
    }
}

TEST(TermKeyDecoder, ASequenceSplitAcrossReadsGivesTheSameKey) {
    for (const Case& c : kCases) {
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            TermKeyDecoder d;
            std::vector<TermKey> keys;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), cut, keys);
            EXPECT_TRUE(keys.empty()) << c.name << " cut at " << cut;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()) + cut, c.bytes.size() - cut, keys);
            ASSERT_EQ(keys.size(), 1u) << c.name << " cut at " << cut;
            EXPECT_EQ(keys[0], c.key) << c.name << " cut at " << cut;
            EXPECT_FALSE(term_keys_waiting(d)) << c.name;
        }
    }
}

TEST(TermKeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
    std::vector<TermKey> keys = decode_all("go\x1b[Anorth\r\x1b[24~x");
    std::vector<TermKey> expected = {ch('g'), ch('o'), sp(TERM_SPECIAL_UP), ch('n'), ch('o'), ch('r'),
                                     ch('t'), ch('h'), ch(TERM_CHAR_ENTER),  sp(12), ch('x')};
    EXPECT_EQ(keys, expected);
}

TEST(TermKeyDecoder, ALoneEscapeWaitsAndIsTheEscapeKeyOnlyWhenNothingFollows) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    const uint8_t esc = 0x1B;
    term_keys_feed(d, &esc, 1, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(term_keys_waiting(d));
    term_keys_flush(d, keys);  // the timeout passed
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], ch(TERM_CHAR_ESCAPE));
    EXPECT_FALSE(term_keys_waiting(d));
}

TEST(TermKeyDecoder, EscapeThenALetterWithinTheTimeoutIsAlt) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("\x1b"), 1, keys);
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("f"), 1, keys);
    EXPECT_EQ(keys, std::vector<TermKey>{ch('f', TERM_MOD_ALT)});
}

TEST(TermKeyDecoder, EscapeAndABracketOrOLeftWaitingAreAltCombinations) {
    EXPECT_EQ(decode_all("\x1b["), std::vector<TermKey>{ch('[', TERM_MOD_ALT)});
    EXPECT_EQ(decode_all("\x1bO"), std::vector<TermKey>{ch('O', TERM_MOD_ALT)});
}

TEST(TermKeyDecoder, TwoEscapesAreTwoEscapeKeys) {
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<TermKey>{ch(TERM_CHAR_ESCAPE), ch(TERM_CHAR_ESCAPE)}));
}

TEST(TermKeyDecoder, UnknownSequencesAndBadBytesAreDroppedWithoutEatingTheNextKey) {
    EXPECT_EQ(decode_all("\x1b[99~a"), std::vector<TermKey>{ch('a')});
    EXPECT_EQ(decode_all("\x1b[200xb"), std::vector<TermKey>{ch('b')});
    EXPECT_EQ(decode_all("\xff" "c"), std::vector<TermKey>{ch('c')});
    // A character code page 437 lacks gives no key.
    EXPECT_EQ(decode_all("\xe2\x82\xac" "d"), std::vector<TermKey>{ch('d')});
}

// Mouse reports of every encoding, and other sequences that are no key,
// vanish whole and leave the keys around them alone, even when a read stops
// inside one.
TEST(TermKeyDecoder, MouseReportsAndAnswersAreSkippedWhole) {
    const struct {
        const char* name;
        std::string bytes;
    } reports[] = {
        {"X10 press", "\x1b[M !!"},
        {"X10 release far right", std::string("\x1b[M#\xff\x7f")},
        {"X10 with a CR as a coordinate", "\x1b[M \r!"},
        {"SGR press", "\x1b[<0;12;5M"},
        {"SGR release", "\x1b[<0;12;5m"},
        {"SGR wheel", "\x1b[<65;1;1M"},
        {"urxvt", "\x1b[32;12;5M"},
        {"focus in", "\x1b[I"},
        {"private answer", "\x1b[?1;2c"},
        {"intermediate byte", "\x1b[2 q"},
    };
    for (const auto& r : reports) {
        const std::string bytes = "a" + r.bytes + "b";
        EXPECT_EQ(decode_all(bytes), (std::vector<TermKey>{ch('a'), ch('b')})) << r.name;
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            TermKeyDecoder d;
            std::vector<TermKey> keys;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), cut, keys);
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()) + cut, bytes.size() - cut, keys);
            EXPECT_EQ(keys, (std::vector<TermKey>{ch('a'), ch('b')})) << r.name << " cut at " << cut;
        }
    }
}

// The terminal's own key strings come before the built-in sequences: one the
// decoder does not know, one it reads otherwise, and one that is the start
// of a longer one.
TEST(TermKeyDecoder, TheTerminalsOwnKeyStringsAreUnderstood) {
    TermKeyDecoder d;
    d.known = {
        {"\x1b[[Z", sp(TERM_SPECIAL_F1 + 11)},
        {"\x1bOu", sp(TERM_SPECIAL_HOME)},
        {"\x1b[A", sp(TERM_SPECIAL_DOWN)},
        {"\x1b[Ax", sp(TERM_SPECIAL_F1)},
    };
    const struct {
        std::string bytes;
        std::vector<TermKey> keys;
    } cases[] = {
        {"\x1b[[Z", {sp(12)}},
        {"\x1bOu", {sp(TERM_SPECIAL_HOME)}},
        {"\x1b[Ax", {sp(1)}},
        {"\x1b[Ay", {sp(TERM_SPECIAL_DOWN), ch('y')}},
        {"\x1b[B", {sp(TERM_SPECIAL_DOWN)}},  // built-in
        {"q", {ch('q')}},
    };
    for (const auto& c : cases) {
        std::vector<TermKey> keys;
        term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), keys);
        term_keys_flush(d, keys);
        EXPECT_EQ(keys, c.keys) << c.bytes.substr(1);
    }
    // "ESC [ A" waits for the byte that tells it from "ESC [ A x".
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("\x1b[A"), 3, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(term_keys_waiting(d));
}

TEST(TermKeyDecoder, AnEndlessParameterListDoesNotStallTheDecoder) {
    std::string bytes = "\x1b[" + std::string(100, '1') + "e";
    std::vector<TermKey> keys = decode_all(bytes);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), ch('e'));
}

}  // namespace
