// The terminal key decoder: the byte sequences terminals send and the
// runtime's key codes they give, reads that stop inside a sequence, and a lone Escape against
// Escape-prefixed Alt combinations.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/terminal/term_keys.h"
#include "tests/input/input_test_support.h"

namespace {

// Feeds the whole string as one read, then flushes, so a trailing lone Escape or an unfinished
// prefix is settled as if the timeout had passed rather than left waiting.
std::vector<TermKey> decode_all(const std::string& bytes) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keys);
    term_keys_flush(d, keys);
    return keys;
}

// A key code with the modifiers held around it.
TermKey ch(int32_t code, int32_t mods = 0) { return {code, mods}; }
// Builds exactly the same value as ch; the table uses it for non-character keys only so rows read
// apart.
TermKey sp(int32_t code, int32_t mods = 0) { return {code, mods}; }
// Function key n (1 to 12).
int32_t fk(int32_t n) { return n == 11 ? KEY_F11 : n == 12 ? KEY_F12 : KEY_F1 + (n - 1) * 0x100; }

// One row of the table: a name for failure messages, the bytes a terminal sends, and the single
// key they must decode to.
struct Case {
    const char* name;
    std::string bytes;
    TermKey key;
};

// Every row must decode to exactly one key, and the split test below also needs every proper
// prefix of a row to give no key yet. Note the asymmetries the decoder must keep: ESC then CR is
// plain Enter while ESC then Tab keeps Alt, Ctrl+Z, Ctrl+L, Ctrl+C and Ctrl+S become runtime codes
// rather than Ctrl letters, and multi-byte UTF-8 comes out as one key with a code page 437 code.
const Case CASES[] = {
    {"letter", "a", ch('a')},
    {"capital", "Q", ch('Q')},
    {"digit", "7", ch('7')},
    {"space", " ", ch(' ')},
    {"enter (CR)", "\r", ch(KEY_CHAR_ENTER)},
    {"backspace (DEL)", "\x7f", ch(KEY_CHAR_BACKSPACE)},
    {"backspace (BS)", "\x08", ch(KEY_CHAR_BACKSPACE)},
    {"tab", "\t", ch(KEY_CHAR_TAB)},
    {"shift+tab", "\x1b[Z", ch(KEY_CHAR_TAB, KEY_MOD_SHIFT)},
    {"ctrl+a is the letter with Ctrl", "\x01", ch('a', KEY_MOD_CTRL)},
    {"ctrl+y", "\x19", ch('y', KEY_MOD_CTRL)},
    {"ctrl+z suspends", "\x1a", ch(TERM_KEY_SUSPEND)},
    {"ctrl+l repaints", "\x0c", ch(TERM_KEY_REPAINT)},
    {"ctrl+j (LF) is Enter with Ctrl", "\n", ch(KEY_CHAR_ENTER, KEY_MOD_CTRL)},
    {"ctrl+space", std::string(1, '\0'), ch(0, KEY_MOD_CTRL)},
    {"ctrl+c is Break", "\x03", ch(KEY_BREAK)},
    {"ctrl+s is Pause", "\x13", ch(KEY_PAUSE)},
    {"alt+x", "\x1bx", ch('x', KEY_MOD_ALT)},
    {"alt+ctrl+a", "\x1b\x01", ch('a', KEY_MOD_ALT | KEY_MOD_CTRL)},
    {"escape then enter is enter", "\x1b\r", ch(KEY_CHAR_ENTER)},
    {"alt+tab", "\x1b\t", ch(KEY_CHAR_TAB, KEY_MOD_ALT)},
    {"up (CSI)", "\x1b[A", sp(KEY_UP)},
    {"down (CSI)", "\x1b[B", sp(KEY_DOWN)},
    {"right (CSI)", "\x1b[C", sp(KEY_RIGHT)},
    {"left (CSI)", "\x1b[D", sp(KEY_LEFT)},
    {"up (SS3)", "\x1bOA", sp(KEY_UP)},
    {"left (SS3)", "\x1bOD", sp(KEY_LEFT)},
    {"ctrl+up", "\x1b[1;5A", sp(KEY_UP, KEY_MOD_CTRL)},
    {"shift+right", "\x1b[1;2C", sp(KEY_RIGHT, KEY_MOD_SHIFT)},
    {"alt+down", "\x1b[1;3B", sp(KEY_DOWN, KEY_MOD_ALT)},
    {"ctrl+alt+shift+left", "\x1b[1;8D", sp(KEY_LEFT, KEY_MOD_SHIFT | KEY_MOD_ALT | KEY_MOD_CTRL)},
    {"home (CSI H)", "\x1b[H", sp(KEY_HOME)},
    {"end (CSI F)", "\x1b[F", sp(KEY_END)},
    {"home (SS3 H)", "\x1bOH", sp(KEY_HOME)},
    {"end (SS3 F)", "\x1bOF", sp(KEY_END)},
    {"home (1~)", "\x1b[1~", sp(KEY_HOME)},
    {"home (7~, rxvt)", "\x1b[7~", sp(KEY_HOME)},
    {"end (4~)", "\x1b[4~", sp(KEY_END)},
    {"end (8~, rxvt)", "\x1b[8~", sp(KEY_END)},
    {"insert", "\x1b[2~", sp(KEY_INSERT)},
    {"delete", "\x1b[3~", ch(KEY_DELETE)},
    {"ctrl+delete", "\x1b[3;5~", ch(KEY_DELETE, KEY_MOD_CTRL)},
    {"page up", "\x1b[5~", sp(KEY_PAGE_UP)},
    {"page down", "\x1b[6~", sp(KEY_PAGE_DOWN)},
    {"shift+page down", "\x1b[6;2~", sp(KEY_PAGE_DOWN, KEY_MOD_SHIFT)},
    {"f1 (SS3)", "\x1bOP", sp(fk(1))},
    {"f4 (SS3)", "\x1bOS", sp(fk(4))},
    {"f1 (11~)", "\x1b[11~", sp(fk(1))},
    {"f1 (linux)", "\x1b[[A", sp(fk(1))},
    {"f5 (linux)", "\x1b[[E", sp(fk(5))},
    {"ctrl+f1 (xterm)", "\x1b[1;5P", sp(fk(1), KEY_MOD_CTRL)},
    {"shift+f3 (SS3 with modifier)", "\x1bO2R", sp(fk(3), KEY_MOD_SHIFT)},
    {"f5", "\x1b[15~", sp(fk(5))},
    {"f6", "\x1b[17~", sp(fk(6))},
    {"f10", "\x1b[21~", sp(fk(10))},
    {"f11", "\x1b[23~", sp(fk(11))},
    {"f12", "\x1b[24~", sp(fk(12))},
    {"ctrl+f12", "\x1b[24;5~", sp(fk(12), KEY_MOD_CTRL)},
    {"keypad enter (SS3 M)", "\x1bOM", ch(KEY_CHAR_ENTER)},
    {"e acute as UTF-8", "\xc3\xa9", ch(0x82)},
    {"box drawing as UTF-8", "\xe2\x95\x90", ch(0xCD)},
};

// ASSERT_EQ inside the loop ends the test at the first wrong count, so keys[0] is never read from
// an empty vector.
TEST(TermKeyDecoder, EachSequenceGivesItsKey) {
    for (const Case& c : CASES) {
        std::vector<TermKey> keys = decode_all(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0].code, c.key.code) << c.name;
        EXPECT_EQ(keys[0].modifiers, c.key.modifiers) << c.name;
    }
}

// Tries every cut strictly inside the bytes; one-byte rows have none and skip the inner loop. For
// "\x1b[1;5A", cut 3 leaves "\x1b[1" pending, and the rest must complete Ctrl+Up without any
// flush.
TEST(TermKeyDecoder, ASequenceSplitAcrossReadsGivesTheSameKey) {
    for (const Case& c : CASES) {
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            TermKeyDecoder d;
            std::vector<TermKey> keys;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), cut, keys);
            EXPECT_TRUE(keys.empty()) << c.name << " cut at " << cut;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()) + cut, c.bytes.size() - cut, keys);
            ASSERT_EQ(keys.size(), 1u) << c.name << " cut at " << cut;
            EXPECT_EQ(keys[0], c.key) << c.name << " cut at " << cut;
            // Once the key is out nothing may stay pending, or the caller's timeout would later
            // flush a spurious key.
            EXPECT_FALSE(term_keys_waiting(d)) << c.name;
        }
    }
}

// Letters right after a finished sequence ("n" after ESC [ A, "x" after ESC [ 24 ~) must not be
// swallowed into it, and order must match the bytes.
TEST(TermKeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
    std::vector<TermKey> keys = decode_all("go\x1b[Anorth\r\x1b[24~x");
    std::vector<TermKey> expected = {ch('g'), ch('o'), sp(KEY_UP), ch('n'), ch('o'), ch('r'),
                                     ch('t'), ch('h'), ch(KEY_CHAR_ENTER),  sp(fk(12)), ch('x')};
    EXPECT_EQ(keys, expected);
}

// The feed alone must not decide: a following byte could still make this an Alt combination or a
// sequence; the flush stands for the timeout expiring.
TEST(TermKeyDecoder, ALoneEscapeWaitsAndIsTheEscapeKeyOnlyWhenNothingFollows) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    const uint8_t esc = 0x1B;
    term_keys_feed(d, &esc, 1, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(term_keys_waiting(d));
    term_keys_flush(d, keys);  // the timeout passed
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], ch(KEY_CHAR_ESCAPE));
    EXPECT_FALSE(term_keys_waiting(d));
}

// Escape and the letter arrive in separate reads with no flush between, so the decoder has to
// carry the pending Escape across feeds.
TEST(TermKeyDecoder, EscapeThenALetterWithinTheTimeoutIsAlt) {
    TermKeyDecoder d;
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("\x1b"), 1, keys);
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("f"), 1, keys);
    EXPECT_EQ(keys, std::vector<TermKey>{ch('f', KEY_MOD_ALT)});
}

// ESC [ and ESC O open sequences, but when nothing completes them the flush falls back to Alt with
// the bracket or O rather than dropping them.
TEST(TermKeyDecoder, EscapeAndABracketOrOLeftWaitingAreAltCombinations) {
    EXPECT_EQ(decode_all("\x1b["), std::vector<TermKey>{ch('[', KEY_MOD_ALT)});
    EXPECT_EQ(decode_all("\x1bO"), std::vector<TermKey>{ch('O', KEY_MOD_ALT)});
}

// A second Escape does not combine with the first into Alt+Escape; each becomes its own Escape
// key.
TEST(TermKeyDecoder, TwoEscapesAreTwoEscapeKeys) {
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<TermKey>{ch(KEY_CHAR_ESCAPE), ch(KEY_CHAR_ESCAPE)}));
}

// Covers an unknown tilde number, an unknown final byte after parameters, a byte that cannot start
// UTF-8, and valid UTF-8 with no code page 437 code; in each case the letter after it must still
// arrive unchanged.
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
    // Bytes that must produce no key at all. The X10 rows require the three bytes after ESC [ M to
    // be consumed whatever their value, CR and 0xFF included, instead of being read as keys.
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
    // Wrapping each report in 'a' and 'b' shows both a report that eats a neighbour and one that
    // leaks a byte as a key.
    for (const auto& r : reports) {
        const std::string bytes = "a" + r.bytes + "b";
        EXPECT_EQ(decode_all(bytes), (std::vector<TermKey>{ch('a'), ch('b')})) << r.name;
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            TermKeyDecoder d;
            std::vector<TermKey> keys;
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), cut, keys);
            term_keys_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()) + cut, bytes.size() - cut, keys);
            // No flush is needed here: the last byte is 'b', which completes at once.
            EXPECT_EQ(keys, (std::vector<TermKey>{ch('a'), ch('b')})) << r.name << " cut at " << cut;
        }
    }
}

// The terminal's own key strings come before the built-in sequences: one the
// decoder does not know, one it reads otherwise, and one that is the start
// of a longer one.
TEST(TermKeyDecoder, TheTerminalsOwnKeyStringsAreUnderstood) {
    // One decoder serves every case below, so each flush must leave it clean for the next case.
    TermKeyDecoder d;
    // Entries here override the built-in reading: ESC [ A becomes Down instead of Up, and ESC [ A
    // x extends it.
    d.known = {
        {"\x1b[[Z", sp(KEY_F12)},
        {"\x1bOu", sp(KEY_HOME)},
        {"\x1b[A", sp(KEY_DOWN)},
        {"\x1b[Ax", sp(KEY_F1)},
    };
    // With ESC [ A y, the longer entry fails at 'y', so the shorter entry's Down is emitted and
    // 'y' is decoded on its own as a plain letter.
    const struct {
        std::string bytes;
        std::vector<TermKey> keys;
    } cases[] = {
        {"\x1b[[Z", {sp(KEY_F12)}},
        {"\x1bOu", {sp(KEY_HOME)}},
        {"\x1b[Ax", {sp(KEY_F1)}},
        {"\x1b[Ay", {sp(KEY_DOWN), ch('y')}},
        {"\x1b[B", {sp(KEY_DOWN)}},  // built-in
        {"q", {ch('q')}},
    };
    for (const auto& c : cases) {
        std::vector<TermKey> keys;
        term_keys_feed(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), keys);
        term_keys_flush(d, keys);
        // substr(1) drops the ESC byte so the failure message prints readably.
        EXPECT_EQ(keys, c.keys) << c.bytes.substr(1);
    }
    // "ESC [ A" waits for the byte that tells it from "ESC [ A x".
    std::vector<TermKey> keys;
    term_keys_feed(d, reinterpret_cast<const uint8_t*>("\x1b[A"), 3, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(term_keys_waiting(d));
}

// Only two things are required: decoding ends, and the 'e' after the hundred digits still arrives
// as the last key. What happens to the over-long sequence itself is left open.
TEST(TermKeyDecoder, AnEndlessParameterListDoesNotStallTheDecoder) {
    std::string bytes = "\x1b[" + std::string(100, '1') + "e";
    std::vector<TermKey> keys = decode_all(bytes);
    // Guards keys.back(), which is undefined on an empty vector.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), ch('e'));
}


// The two translations agree: a key typed in the terminal reaches the
// runtime as the same key typed in the window does (the window's events as
// freeglut reports them, through the window's GLUT translation).
TEST(TermKeyDelivery, ATerminalKeyReachesTheRuntimeAsTheSameWindowKey) {
    // Each row pairs terminal bytes with the window events that type the same key. The window side
    // presses and releases the modifier keys around the character, whereas the terminal gives one
    // key with modifiers; the terminal's 0x7F byte must match window character 8, and ESC [ 3 ~
    // must match window character 127.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<KeyStep> window;
    } cases[] = {
        {"letter", "a", {char_down('a'), char_up('a')}},
        {"capital", "A", {special_down(GLUT_SHIFT_L), char_down('A', KEY_MOD_SHIFT), char_up('A', KEY_MOD_SHIFT),
                          special_up(GLUT_SHIFT_L)}},
        {"ctrl+a", "\x01", {special_down(GLUT_CTRL_L), char_down(1, KEY_MOD_CTRL), char_up(1, KEY_MOD_CTRL),
                            special_up(GLUT_CTRL_L)}},
        {"ctrl+j", "\n", {special_down(GLUT_CTRL_L), char_down(10, KEY_MOD_CTRL), char_up(10, KEY_MOD_CTRL),
                          special_up(GLUT_CTRL_L)}},
        {"enter", "\r", {char_down(13), char_up(13)}},
        {"backspace", "\x7f", {char_down(8), char_up(8)}},
        {"delete", "\x1b[3~", {char_down(127), char_up(127)}},
        {"shift+tab", "\x1b[Z", {special_down(GLUT_SHIFT_L), char_down(9, KEY_MOD_SHIFT), char_up(9, KEY_MOD_SHIFT),
                                 special_up(GLUT_SHIFT_L)}},
        {"alt+x", "\x1bx", {special_down(GLUT_ALT_L), char_down('x', KEY_MOD_ALT), char_up('x', KEY_MOD_ALT),
                            special_up(GLUT_ALT_L)}},
        {"up", "\x1b[A", {special_down(101), special_up(101)}},
        {"ctrl+up", "\x1b[1;5A", {special_down(GLUT_CTRL_L), special_down(101), special_up(101),
                                  special_up(GLUT_CTRL_L)}},
        {"f12", "\x1b[24~", {special_down(12), special_up(12)}},
        {"insert", "\x1b[2~", {special_down(108), special_up(108)}},
        {"pause", "\x13", {hook_down(KEY_PAUSE), hook_up(KEY_PAUSE)}},
        {"break", "\x03", {hook_down(KEY_BREAK), hook_up(KEY_BREAK)}},
    };
    // Everything a delivered key can change in the runtime, read the same way after each side so
    // the two runs compare field by field.
    struct Outcome {
        std::vector<int32_t> queue;
        std::vector<RingEntry> ring;
        ShiftFlags flags;
        int exit_requested, paused;
    };
    // The control flags are atomics, loaded and turned into plain ints so EXPECT_EQ can compare
    // and print them.
    auto outcome = [] {
        return Outcome{drain_queue(), drain_ring(), shift_flags(), int(rt_control.exit_requested.load()),
                       int(rt_control.paused.load())};
    };
    for (const auto& c : cases) {
        // Resetting before each side keeps the window run's queue, ring and flags from carrying
        // into the terminal run.
        reset_keyboard();
        feed(c.window);
        const Outcome window = outcome();
        reset_keyboard();
        // Each decoded key is delivered in order, as the terminal front end would deliver it.
        for (const TermKey& key : decode_all(c.bytes)) term_keys_deliver(key);
        const Outcome terminal = outcome();
        // Without this check, two sides that both produced nothing would compare equal and pass.
        EXPECT_FALSE(window.queue.empty()) << c.name;
        EXPECT_EQ(terminal.queue, window.queue) << c.name;
        EXPECT_EQ(terminal.ring, window.ring) << c.name;
        EXPECT_EQ(terminal.flags, window.flags) << c.name;
        EXPECT_EQ(terminal.exit_requested, window.exit_requested) << c.name;
        EXPECT_EQ(terminal.paused, window.paused) << c.name;
    }
}

}  // namespace
