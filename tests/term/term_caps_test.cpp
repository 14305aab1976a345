// What the terminal is told through its capabilities: colours on an
// eight-colour terminal (bold for the bright ones), the screen centred in a
// larger terminal, ASCII stand-ins on a locale that is not UTF-8, the bytes
// that take the terminal and give it back, and the size message wrapped to
// narrow terminals.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/terminal/term_ascii.h"
#include "runtime/terminal/term_render.h"
#include "tests/term/term_cell_text.h"
#include "runtime/terminal/term_size.h"

namespace {

// A terminfo-like terminal with recognisable strings.
TermCaps fake_caps(int32_t colours) {
    TermCaps caps;
    caps.builtin = false;
    caps.enter_screen = "<smcup>";
    caps.leave_screen = "<rmcup>";
    caps.hide_cursor = "<civis>";
    caps.show_cursor = "<cnorm>";
    caps.clear = "<clear>";
    caps.reset_attributes = "<sgr0>";
    caps.keypad_on = "<smkx>";
    caps.keypad_off = "<rmkx>";
    caps.bold = "<bold>";
    caps.move_to = "<cup %p1%d,%p2%d>";
    caps.colours = colours;
    for (int c = 0; c < colours && c < 16; ++c) {
        caps.foreground[c] = "<fg" + std::to_string(c) + ">";
        caps.background[c] = "<bg" + std::to_string(c) + ">";
    }
    return caps;
}

// A bright yellow on blue and a brown on blue, first drawn on a terminal of
// so many colours: sixteen each through its capability, eight with bold for
// the bright ones (bold goes only with a full reset, so the dim colour
// resends all), none at all.
TEST(TermCaps, ColoursAsTheTerminalOffersThem) {
    const struct {
        int32_t colours;
        std::string out;
    } cases[] = {
        {16, "<sgr0><fg7><bg0><clear><cup 0,0><fg11><bg4>a<fg3>b"},
        {8, "<sgr0><sgr0><fg7><bg0><clear><cup 0,0><sgr0><bold><fg3><bg4>a<sgr0><fg3><bg4>b"},
        {0, "<sgr0><clear><cup 0,0>ab"},
    };
    for (const auto& c : cases) {
        const TermCaps caps = fake_caps(c.colours);
        TermScreen screen;
        screen.caps = &caps;
        std::vector<TermCell> cells = {text('a', 0xFFFF55, 0x0000AA), text('b', 0xAA5500, 0x0000AA)};
        std::string out;
        term_render(screen, cells.data(), 2, 1, out);
        EXPECT_EQ(out, c.out) << c.colours;
    }
}

TEST(TermCaps, TheScreenMovesWithItsOriginAndAMoveRedrawsIt) {
    const TermCaps caps = fake_caps(16);
    TermScreen screen;
    screen.caps = &caps;
    screen.top = term_size_centre_offset(34, 30);
    screen.left = term_size_centre_offset(101, 80);
    EXPECT_EQ(screen.top, 2);
    EXPECT_EQ(screen.left, 10);
    std::vector<TermCell> cells(80 * 30, text(' '));
    cells[79] = text('x');
    std::string out;
    term_render(screen, cells.data(), 80, 30, out);
    EXPECT_NE(out.find("<cup 2,89>x"), std::string::npos) << out;
    out.clear();
    term_render(screen, cells.data(), 80, 30, out);
    EXPECT_EQ(out, "");
    screen.top = 0;
    term_render(screen, cells.data(), 80, 30, out);
    EXPECT_NE(out.find("<clear>"), std::string::npos) << out;
    EXPECT_NE(out.find("<cup 0,89>x"), std::string::npos) << out;
    EXPECT_EQ(term_size_centre_offset(20, 30), 0);
}

TEST(TermCaps, AsciiStandInsReplaceUtf8) {
    TermCaps caps = fake_caps(16);
    caps.ascii = true;
    TermScreen screen;
    screen.caps = &caps;
    std::vector<TermCell> cells;
    for (int ch : {0xC9, 0xCD, 0xBB, 0xBA, 0xB3, 0xC4, 0x82, 0xDB, int('Z')}) {
        TermCell c = text(' ');
        c.cp437 = uint8_t(ch);
        c.ch = 0x2500;  // whatever the Unicode table says, it is not sent
        cells.push_back(c);
    }
    std::string out;
    term_render(screen, cells.data(), int32_t(cells.size()), 1, out);
    EXPECT_NE(out.find("+=+||-e#Z"), std::string::npos) << out;
    for (unsigned char c : out) EXPECT_LT(c, 0x80);
}

TEST(TermCaps, EveryCodePage437CharacterHasAPrintableAsciiStandIn) {
    for (int ch = 0; ch < 256; ++ch) {
        const char a = term_cp437_ascii(uint8_t(ch));
        EXPECT_GE(a, 0x20) << ch;
        EXPECT_LT(a, 0x7F) << ch;
        if (ch >= 0x20 && ch < 0x7F) {
            EXPECT_EQ(a, char(ch));
        }
    }
    EXPECT_EQ(term_cp437_ascii(0x8E), 'A');  // A with diaeresis
    EXPECT_EQ(term_cp437_ascii(0xA4), 'n');  // n with tilde
}

TEST(TermCaps, OnlyUtf8CharacterSetsAreUtf8) {
    EXPECT_TRUE(term_charset_is_utf8("UTF-8"));
    EXPECT_TRUE(term_charset_is_utf8("utf8"));
    EXPECT_FALSE(term_charset_is_utf8("ANSI_X3.4-1968"));
    EXPECT_FALSE(term_charset_is_utf8("ISO-8859-1"));
    EXPECT_FALSE(term_charset_is_utf8(nullptr));
}

TEST(TermCaps, EnterAndRestoreBytes) {
    const TermCaps caps = fake_caps(16);
    EXPECT_EQ(term_enter_bytes(caps), "<smcup><smkx><civis><sgr0><clear>");
    EXPECT_EQ(term_restore_bytes(caps, 30), "\x18<sgr0><cnorm><rmkx><rmcup>");
    // Without an alternate screen: cleared, the cursor on the bottom row.
    TermCaps plain = caps;
    plain.enter_screen.clear();
    plain.leave_screen.clear();
    EXPECT_EQ(term_restore_bytes(plain, 30), "\x18<sgr0><cnorm><rmkx><clear><cup 29,0>");
    // The built-in xterm bytes, as before terminfo was asked.
    EXPECT_EQ(term_restore_bytes(term_caps_builtin(), 30), "\x18\x1b[0m\x1b[?25h\x1b[?1049l");
}

TEST(TermSize, TheMessageWrapsAtWordsAndAlwaysSaysBothSizes) {
    const struct {
        int32_t columns, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {80, 24, {"Tolmerand needs a terminal of at least 80x30 characters; this one is 80x24."}},
        {40, 20, {"Tolmerand needs a terminal of at least", "80x30 characters; this one is 40x20."}},
        {20, 5, {"Tolmerand needs a", "terminal of at least", "80x30 characters;", "this one is 20x5."}},
        {8, 5, {"Tolmeran", "d needs", "a", "terminal", "of at", "least", "80x30", "characte", "rs; this", "one is", "8x5."}},
        {0, 0, {"Tolmerand needs a terminal of at least 80x30 characters; this one is 0x0."}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = term_size_message(80, 30, c.columns, c.rows);
        EXPECT_EQ(lines, c.lines) << c.columns;
        for (const std::string& l : lines)
            if (c.columns > 0) {
                EXPECT_LE(l.size(), size_t(c.columns));
            }
    }
}

}  // namespace
