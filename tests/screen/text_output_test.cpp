// Printing: the deferred line end, wrapping, fitting items, scrolling of the
// text window only, tab stops, the control characters, print zones, colours
// and print modes on pixel pages, the console image, and that no store ever
// lands outside a page's data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/control.h"
#include "tests/screen/screen_fixture.h"
#include "tests/support/runtime_harness.h"

namespace {

class TextOutput : public ScreenTest, public ::testing::WithParamInterface<int32_t> {};

// The same print rules hold on the 80x25 text page and the 80x30 grid of mode 12.
INSTANTIATE_TEST_SUITE_P(Modes, TextOutput, ::testing::Values(0, 12),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

// Eighty characters fill the row exactly, so the cursor stays on row 1 at column 80 with
// wrap_pending set instead of moving to row 2. The line end is carried out only when more output
// or the statement's own line end arrives.
TEST_P(TextOutput, EightyCharactersDeferTheLineEnd) {
    rt_screen(GetParam(), 0, 0, 1);
    raw_print(std::string(80, 'a'), 0);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), 80);
    EXPECT_EQ(write()->wrap_pending, 1);

    // An empty print without line end changes nothing.
    raw_print("", 0);
    EXPECT_EQ(write()->wrap_pending, 1);
    EXPECT_EQ(row(), 1);

    // The statement's line end turns the deferred one into exactly one.
    raw_print("", 1);
    EXPECT_EQ(write()->wrap_pending, 0);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), 1);
}

// The deferred line end is carried out before "b" is stored, so "b" lands in column 1 of row 2 and
// the cursor ends at column 2.
TEST_P(TextOutput, NonEmptyPrintAfterADeferredLineEndStartsANewLine) {
    rt_screen(GetParam(), 0, 0, 1);
    raw_print(std::string(80, 'a'), 0);
    raw_print("b", 0);
    EXPECT_EQ(write()->wrap_pending, 0);
    EXPECT_EQ(screen_row(2, true), "b");
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), 2);
}

// Each case gives the run length, the row the cursor ends on after the statement's line end, and
// the trimmed text expected on row 2. For example, 160 characters fill rows 1 and 2 and defer at
// column 80 of row 2, so the single line end leaves the cursor on row 3.
TEST_P(TextOutput, LineEndsOfLongAndExactLines) {
    struct Case {
        int length, end_row;
        const char* row2;
    };
    // 80 characters with a line end: one line end, not two. 81: the last
    // character on row 2, the cursor on row 3.
    const Case cases[] = {{79, 2, ""}, {80, 2, ""}, {81, 3, "x"}, {160, 3, ""}, {161, 4, ""}};
    rt_screen(GetParam(), 0, 0, 1);
    for (const Case& c : cases) {
        rt_cls(0, 0, 1);
        SCOPED_TRACE("length " + std::to_string(c.length));
        raw_print(std::string(c.length, 'x'), 1);
        EXPECT_EQ(row(), c.end_row);
        EXPECT_EQ(col(), 1);
        EXPECT_EQ(write()->wrap_pending, 0);
        // Row 1 is compared untrimmed: the first min(length, 80) cells hold x and the rest are
        // spaces. For example, length 79 gives 79 x and one space.
        EXPECT_EQ(screen_row(1), std::string(std::min(c.length, 80), 'x') + std::string(80 - std::min(c.length, 80), ' '));
        if (c.length == 81) {
            EXPECT_EQ(screen_row(2, true), c.row2);
        }
    }
}

TEST_P(TextOutput, PrintFitMovesItemsThatDoNotFit) {
    rt_screen(GetParam(), 0, 0, 1);
    struct Case {
        int start_col, length;
        bool new_line;
    };
    // With 80 columns an item fits when start_col + length - 1 <= 80. So 61 + 20 - 1 = 80 stays
    // and 62 + 20 - 1 = 81 moves to row 6. A 200-character item from column 1 is left in place,
    // and a 1-character item at column 80 fits exactly.
    const Case cases[] = {{70, 20, true}, {61, 20, false}, {62, 20, true}, {1, 200, false}, {80, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.start_col << " length " << c.length);
        // Each case relocates to row 5 because the previous case may have left the cursor on row
        // 6.
        locate(5, c.start_col);
        Bytes item(std::string(c.length, 'y'));
        // When the item fits, the column stays at start_col, so rt_print_fit only decides the line
        // and does not print the item.
        rt_print_fit(item.get());
        EXPECT_EQ(row(), c.new_line ? 6 : 5);
        EXPECT_EQ(col(), c.new_line ? 1 : c.start_col);
    }
    // Nothing while a line end is deferred.
    locate(5, 1);
    raw_print(std::string(80, 'z'), 0);
    Bytes item("long item");
    rt_print_fit(item.get());
    EXPECT_EQ(row(), 5);
    EXPECT_EQ(write()->wrap_pending, 1);
}

// Every row is labelled first so that any movement shows. The window covers rows 1 to rows - 1 and
// the last row stays outside it. rt_color sets background 1 so the row scrolled in can be told
// from the initial fill. A line end at the window's bottom row scrolls the window up one line and
// keeps the cursor on that row.
TEST_P(TextOutput, LineEndBelowTheWindowScrollsOnlyTheWindow) {
    rt_screen(GetParam(), 0, 0, 1);
    const int rows = screen_rows_count();
    for (int r = 1; r <= rows; ++r) {
        locate(r, 1);
        raw_print("row " + std::to_string(r), 0);
    }
    const std::vector<std::string> before = screen_rows();
    rt_color(7, 1, 0, 3);
    locate(rows - 1, 1);
    raw_print("", 1);
    EXPECT_EQ(row(), rows - 1);
    EXPECT_EQ(col(), 1);
    const std::vector<std::string> after = screen_rows(false);
    // after comes from screen_rows(false) and is trimmed here to match before. Each window row
    // must now hold what was one row below it.
    for (int r = 1; r <= rows - 2; ++r) EXPECT_EQ(trim_right(after[r - 1]), before[r]) << "row " << r;
    // The full 80 spaces are checked, which needs the untrimmed row.
    EXPECT_EQ(after[rows - 2], std::string(80, ' ')) << "the new window row";
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen_cell(rows - 1, c).bg, 1u) << "filled with the background";
    EXPECT_EQ(trim_right(after[rows - 1]), "row " + std::to_string(rows)) << "the last row never moves";
}

// A line end on the last row, below the window, moves the cursor back to rows - 1 and scrolls the
// window, so "top" leaves row 1 while "last" stays on the last row.
TEST_P(TextOutput, LineEndOnTheLastRowScrollsTheWindowAndMovesUp) {
    rt_screen(GetParam(), 0, 0, 1);
    const int rows = screen_rows_count();
    locate(1, 1);
    raw_print("top", 0);
    locate(rows, 1);
    raw_print("last", 1);
    EXPECT_EQ(row(), rows - 1);
    EXPECT_EQ(screen_row(rows, true), "last");
    EXPECT_EQ(screen_row(1, true), "") << "the window scrolled";
}

TEST_P(TextOutput, TabStops) {
    rt_screen(GetParam(), 0, 0, 1);
    struct Case {
        int start_col, end_col;
        bool pending;
    };
    // Tab stops are at 1 + a multiple of 8 (9, 17, ...). From 73 the next stop would be 81, past
    // the edge, so the tab blanks columns 73 to 80 and defers the line end.
    const Case cases[] = {{1, 9, false}, {8, 9, false}, {9, 17, false}, {2, 9, false}, {72, 73, false},
                          {73, 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.start_col));
        locate(3, 1);
        // Row 3 is refilled with x each time so the spaces the tab writes are visible.
        raw_print(std::string(80, 'x'), 0);
        locate(3, c.start_col);
        raw_print("\t", 0);
        EXPECT_EQ(row(), 3);
        EXPECT_EQ(col(), c.end_col);
        EXPECT_EQ(write()->wrap_pending, c.pending);
        // This is the last column the tab blanks: end_col - 1, or 80 when the wrap is deferred.
        // For example, start 2 and end 9 blanks columns 2 to 8.
        const int last_space = c.pending ? 80 : c.end_col - 1;
        std::string expected = std::string(c.start_col - 1, 'x') + std::string(last_space - c.start_col + 1, ' ');
        expected += std::string(80 - expected.size(), 'x');
        EXPECT_EQ(screen_row(3), expected);
    }
}

// A text page of a chosen width as the write page, for the tab rule on
// lines that are not a multiple of 8 wide.
class NarrowPage : public ScreenTest {
protected:
    // The page is columns x 25 cells at 2 bytes each, built over memory_ and selected through the
    // negative index. memory_ is a member so it outlives the image until TearDown frees the image.
    void use_page(int32_t columns) {
        memory_.assign(static_cast<size_t>(columns) * 25 * 2, 0);
        index_ = img_wrap(memory_.data(), columns, 25, 0);
        ASSERT_NE(index_, 0);
        rt_screen(-index_, 0, 0, 1);
        ASSERT_EQ(take_error(), 0);
        rt_cls(0, 0, 0);
    }
    void TearDown() override {
        if (index_) {
            // Mode 12 is selected first so the wrapped image is no longer the write page when it
            // is freed. Its palette is freed separately before the index is released.
            rt_screen(12, 0, 0, 1);
            std::free(img_get(index_)->palette);
            img_free_index(index_);
        }
        ScreenTest::TearDown();
    }
    std::vector<uint8_t> memory_;
    int32_t index_ = 0;
};

// A tab that wraps is processed again on the new line, up to its tab stop.
TEST_F(NarrowPage, TabGoesOnToTheStopOfTheNextLineAfterWrapping) {
    // On 12 columns, eight a's leave the cursor at column 9. The tab's next stop, 17, is past the
    // edge, so it blanks 9 to 12, wraps, and continues to column 9 of row 3; X lands there and the
    // cursor ends at 10. In the third case the second tab does the same from column 10, so Y ends
    // on row 4.
    use_page(12);
    struct Case {
        const char* text;
        int32_t line_end;
        int end_row, end_col;
        const char* row3;  // the row the tab continues on
    };
    const Case cases[] = {
        {"\tX", 0, 3, 10, "        X"},
        {"\t", 1, 4, 1, ""},          // the statement's line end follows the tab stop
        {"\tX\tY", 0, 4, 10, "        X"},  // the second tab wraps from column 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        rt_cls(0, 0, 0);
        locate(2, 1);
        raw_print(std::string(8, 'a'), 0);
        raw_print(c.text, c.line_end);
        EXPECT_EQ(row(), c.end_row);
        EXPECT_EQ(col(), c.end_col);
        EXPECT_EQ(write()->wrap_pending, 0);
        EXPECT_EQ(screen_row(2, true), "aaaaaaaa");
        EXPECT_EQ(screen_row(3, true), c.row3);
    }
}

// Where the rule would never end, the tab stops at the right edge.
TEST_F(NarrowPage, TabStopsAtTheRightEdgeWhereNoStopCanBeReached) {
    // A wrap deferred at column 12, which is no tab stop: the tab ends there.
    use_page(12);
    // The tab blanks columns 9 to 12 and defers the wrap. The Y that follows carries out that wrap
    // but is not carried on to a tab stop, so it lands in column 1 of row 3.
    locate(2, 9);
    raw_print("\t", 0);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), 12);
    EXPECT_EQ(write()->wrap_pending, 1);
    raw_print("Y", 0);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(col(), 2);
}

TEST_F(NarrowPage, TabOnALineNarrowerThanEightColumnsEndsWithTheLine) {
    // A 7-column line holds no tab stop, so from column 3 the tab runs to the edge and the
    // following Z starts row 3 at column 1. Printed alone, the tab stops at column 7 with the wrap
    // deferred.
    use_page(7);
    locate(2, 3);
    raw_print("\tZ", 0);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(col(), 2);
    EXPECT_EQ(screen_row(3, true), "Z");
    locate(5, 3);
    raw_print("\t", 0);
    EXPECT_EQ(row(), 5);
    EXPECT_EQ(col(), 7);
    EXPECT_EQ(write()->wrap_pending, 1);
}

TEST_P(TextOutput, BellSleepsAndPrintsNothing) {
    rt_screen(GetParam(), 0, 0, 1);
    // The fake clock records each sleep length, so the bell's 250 can be checked without waiting.
    fake_clock_install();
    locate(4, 7);
    raw_print("\x07", 0);
    const std::vector<int32_t> sleeps = fake_clock_sleep_lengths();
    fake_clock_uninstall();
    EXPECT_EQ(sleeps, std::vector<int32_t>{250});
    EXPECT_EQ(row(), 4);
    EXPECT_EQ(col(), 7);
    EXPECT_TRUE(screen_rows().empty());
}

// Holds a control code, the start position, and the cursor position expected after printing it.
struct ControlCase {
    int code, row, col, expect_row, expect_col;
};

// Each control character printed alone at its position, then the cursor checked.
void expect_control_moves(const std::vector<ControlCase>& cases) {
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " at " << c.row << "," << c.col);
        // The helper positions the cursor through rt_locate and reads the write page's cursor
        // fields directly.
        rt_locate(c.row, c.col, 0, 0, 0, 3);
        Bytes code(std::string(1, static_cast<char>(c.code)));
        rt_print(code.get(), 0);
        EXPECT_EQ(rt_pages.write->cursor_row, c.expect_row);
        EXPECT_EQ(rt_pages.write->cursor_col, c.expect_col);
        EXPECT_TRUE(screen_rows().empty()) << "nothing printed";
    }
}

TEST_P(TextOutput, ControlCharactersMoveTheCursor) {
    rt_screen(GetParam(), 0, 0, 1);
    const int last = screen_rows_count();  // window 1 .. last - 1
    const int bottom = last - 1;
    // In these cases, 10 and 13 go to column 1 of the next row, and 11 goes to 1,1. 28 moves
    // right, wrapping from 80 to the next row, but not on the window's bottom row or the last row.
    // 29 moves left, wrapping from column 1 to column 80 of the row above, but not from 1,1 or
    // from the start of the last row. 30 and 31 move up and down but stop at the window's edges,
    // and do nothing on the last row.
    expect_control_moves({
        {10, 5, 10, 6, 1},           {13, 5, 10, 6, 1},           {11, 5, 10, 1, 1},
        {28, 5, 10, 5, 11},          {28, 5, 80, 6, 1},           {28, bottom, 80, bottom, 80},
        {28, last, 80, last, 80},    {28, last, 5, last, 6},      {29, 5, 10, 5, 9},
        {29, 5, 1, 4, 80},           {29, 1, 1, 1, 1},            {29, last, 1, last, 1},
        {29, last, 5, last, 4},      {30, 5, 10, 4, 10},          {30, 1, 10, 1, 10},
        {30, last, 10, last, 10},    {31, 5, 10, 6, 10},          {31, bottom, 10, bottom, 10},
        {31, last, 10, last, 10},    {10, bottom, 4, bottom, 1},
    });
}

TEST_P(TextOutput, ControlCharactersInsideATextWindow) {
    rt_screen(GetParam(), 0, 0, 1);
    rt_view_print(5, 10, 1);
    // With the window on rows 5 to 10, 11 goes to the window's top row. 29, 30 and 31 do not leave
    // the window. 10 on row 10 scrolls and keeps the cursor there.
    expect_control_moves({{11, 8, 10, 5, 1}, {29, 5, 1, 5, 1}, {30, 5, 3, 5, 3}, {31, 10, 3, 10, 3},
                          {28, 10, 80, 10, 80}, {10, 10, 3, 10, 1}});
}

TEST_P(TextOutput, FormFeedClearsTheScreen) {
    rt_screen(GetParam(), 0, 0, 1);
    print("some text");
    print("more");
    // Form feed clears the page and homes the cursor, so only "after" remains.
    raw_print("\x0C" "after", 0);
    EXPECT_EQ(screen_rows(), std::vector<std::string>{"after"});
}

TEST_P(TextOutput, ControlCharactersOffPrintGlyphs) {
    rt_screen(GetParam(), 0, 0, 1);
    fake_clock_install();
    // With mode 2, control codes are stored as glyphs: no bell sleep, one cell each, and the
    // cursor ends at column 6. Mode 0 makes line feed move the cursor again.
    rt_control_chars(2);
    raw_print(std::string("\x07\x09\x0A\x0D\x1C", 5), 0);
    const std::vector<int32_t> sleeps = fake_clock_sleep_lengths();
    fake_clock_uninstall();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), 6);
    const uint8_t expected[] = {0x07, 0x09, 0x0A, 0x0D, 0x1C};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(screen_cell(1, i + 1).ch, expected[i]) << "column " << i + 1;
    rt_control_chars(0);
    raw_print("\x0A", 0);
    EXPECT_EQ(row(), 2);
}

TEST_P(TextOutput, PrintZones) {
    rt_screen(GetParam(), 0, 0, 1);
    struct Case {
        int start, end;
    };
    // Zones start at 1, 15, 29, 43 and 57. A start inside a zone moves to the next zone start, and
    // any start from 57 to 79 moves to column 80.
    const Case cases[] = {{1, 15}, {2, 15}, {14, 15}, {15, 29}, {43, 57}, {56, 57}, {57, 80}, {70, 80}, {79, 80}};
    for (const Case& c : cases) {
        locate(2, c.start);
        rt_print_zone();
        EXPECT_EQ(row(), 2) << "from column " << c.start;
        EXPECT_EQ(col(), c.end) << "from column " << c.start;
        EXPECT_EQ(write()->wrap_pending, 0);
    }
    // From the last column the space fills it and defers the line end; the
    // next zone then just starts the new line.
    locate(2, 80);
    rt_print_zone();
    EXPECT_EQ(col(), 80);
    EXPECT_EQ(write()->wrap_pending, 1);
    rt_print_zone();
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(col(), 1);
    EXPECT_EQ(write()->wrap_pending, 0);
}

using PixelText = ScreenTest;

TEST_F(PixelText, ColoursOfPrintedText) {
    mode12();
    // After the second rt_color, "Go" is drawn in colour 2, and the page's palette entry 2 must
    // hold the value checked below.
    rt_color(7, 0, 0, 3);
    print("Hi");
    rt_color(2, 0, 0, 3);
    print("Go");
    EXPECT_EQ(screen_rows(), (std::vector<std::string>{"Hi", "Go"}));
    EXPECT_EQ(screen_cell(1, 1).fg, 7u);
    EXPECT_EQ(screen_cell(2, 1).fg, 2u);
    EXPECT_EQ(screen_cell(2, 2).bg, 0u);
    EXPECT_EQ(write()->palette[2], 0xFF00AA00u);
}

TEST_F(PixelText, GlyphPixelsAreStoredWithTheColourMask) {
    mode12();
    write()->fg_colour = 0x1E;  // only the low 4 bits reach a 4-bit page
    write()->bg_colour = 0x13;
    // 0xDB draws a cell with every pixel lit, and the space draws none. With one byte per pixel
    // and 640 pixels per row, data[8] is the first pixel of the second cell and data[15 * 640 + 7]
    // is the last pixel of the first cell's 16th pixel row.
    raw_print("\xDB ", 0);
    const uint8_t* data = write()->data;
    EXPECT_EQ(data[0], 0x0E);
    EXPECT_EQ(data[8], 0x03);
    EXPECT_EQ(data[15 * 640 + 7], 0x0E);
}

TEST_F(PixelText, PrintModesKeepForegroundOrBackground) {
    mode12();
    rt_cls(0, 4, 2);  // the whole page in colour 4
    // Print mode 1 draws only the lit pixels, so the background keeps colour 4. Mode 2 draws only
    // the background, so the lit pixels keep colour 4.
    write()->print_mode = 1;
    raw_print("A", 0);
    ScreenCell fg_only = screen_cell(1, 1);
    EXPECT_EQ(fg_only.ch, 'A');
    EXPECT_EQ(fg_only.fg, 15u);
    EXPECT_EQ(fg_only.bg, 4u);
    write()->print_mode = 2;
    raw_print("B", 0);
    ScreenCell bg_only = screen_cell(1, 2);
    EXPECT_EQ(bg_only.ch, 'B');
    EXPECT_EQ(bg_only.fg, 4u) << "lit pixels keep what was there";
    EXPECT_EQ(bg_only.bg, 0u);
}

TEST_F(PixelText, Font8And14Glyphs) {
    mode12();
    // With the 8-pixel font, the 480-pixel-high page holds 60 text rows.
    img_set_font(8, write());
    raw_print("Small", 0);
    EXPECT_EQ(image_row(write(), 1, true), "Small");
    EXPECT_EQ(image_rows(write()), 60);
    rt_screen(9, 0, 0, 1);
    raw_print("EGA", 0);
    EXPECT_EQ(screen_row(1, true), "EGA");
}

TEST_F(PixelText, TextPageCellsGetTheComposedAttribute) {
    // There is no mode call, so the text page from the fixture is used. Foreground 20 is 16 + 4,
    // which gives the blink bit 0x80 and colour 4. Background 1 goes to bits 4 to 6 as 0x10.
    rt_color(20, 1, 0, 3);
    raw_print("x", 0);
    const uint8_t* cell = write()->data;
    EXPECT_EQ(cell[0], 'x');
    EXPECT_EQ(cell[1], 0x80 | 0x10 | 4);
    ScreenCell c = screen_cell(1, 1);
    EXPECT_TRUE(c.blink);
    EXPECT_EQ(c.fg, 4u);
    EXPECT_EQ(c.bg, 1u);
}

TEST_F(PixelText, PrintWidth) {
    mode12();
    Bytes abc("abc"), empty("");
    // 3 characters at 8 pixels each give 24, and the empty string gives 0.
    EXPECT_EQ(rt_print_width(abc.get(), 0, 0), 24);
    EXPECT_EQ(rt_print_width(empty.get(), 0, 0), 0);
    EXPECT_EQ(rt_print_width(abc.get(), 1, 1), 24) << "page 1, created on use";
    EXPECT_EQ(rt_pages.count, 2);
    // An invalid page number raises an error and returns 0.
    EXPECT_EQ(rt_print_width(abc.get(), -12345, 1), 0);
    EXPECT_EQ(take_error(), 258);
    rt_screen(0, 0, 0, 1);
    EXPECT_EQ(rt_print_width(abc.get(), 0, 0), 0);
    EXPECT_EQ(take_error(), 5) << "no pixel width on a text page";
}

TEST_F(PixelText, ConsoleImagePrintsToStandardOutput) {
    mode12();
    // On a console image the text goes to standard output: only the bytes before the nul, "\n" for
    // the line end, and one space for the print zone. The cursor and the page are left untouched.
    write()->is_console = 1;
    ::testing::internal::CaptureStdout();
    raw_print(std::string("ab\0cd", 5), 1);
    raw_print("xy", 0);
    rt_print_zone();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ab\nxy ");
    write()->is_console = 0;
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), 1);
    EXPECT_TRUE(screen_rows().empty());
}

TEST_F(PixelText, PrintingDoesNothingWhileAnErrorIsPending) {
    mode12();
    // While error_pending is nonzero, all three print statements neither print nor move the
    // cursor. It is reset before the checks so later code runs normally.
    rt_control.error_pending = 5;
    raw_print("hidden", 1);
    Bytes item("x");
    rt_print_fit(item.get());
    rt_print_zone();
    rt_control.error_pending = 0;
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), 1);
    EXPECT_TRUE(screen_rows().empty());
}

TEST_F(PixelText, ThirtyTwoBitPages) {
    // The 32-bit page starts with a white foreground and black background. px[16 * 160] is the
    // first pixel of text row 2, because cells here are 16 pixels high.
    int32_t index = img_create(160, 64, 32);
    rt_screen(-index, 0, 0, 1);
    ASSERT_EQ(take_error(), 0);
    raw_print("RGB", 1);
    EXPECT_EQ(screen_row(1, true), "RGB");
    ScreenCell c = screen_cell(1, 1);
    EXPECT_EQ(c.fg, 0xFFFFFFu);
    EXPECT_EQ(c.bg, 0x000000u);
    // A half-transparent foreground is blended over the background.
    write()->fg_colour = 0x80FF0000u;
    // Blended over black, 0x80FF0000 leaves 0x800000 in the colour bits. With blend_off set, the
    // value is stored as it is, alpha included.
    write()->blend_off = 0;
    locate(2, 1);
    raw_print("\xDB", 0);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(write()->data);
    EXPECT_EQ(px[16 * 160] & 0xFFFFFF, 0x800000u);
    write()->blend_off = 1;
    locate(2, 2);
    raw_print("\xDB", 0);
    EXPECT_EQ(px[16 * 160 + 8], 0x80FF0000u);
}

// Images of every awkward size as the write page, with guard bytes around
// their memory: nothing that printing, scrolling, clearing or the cursor
// statements do may write outside the image.
TEST_F(PixelText, NoStoreLandsOutsideThePage) {
    struct Case {
        int32_t width, height, mode;
    };
    // Unit bytes per element: 4 for mode 32, 2 per cell for text mode 0, and 1 otherwise. Sizes
    // such as 5x5 and 1x1 are smaller than a single glyph.
    const Case cases[] = {{5, 5, 256}, {12, 20, 256}, {9, 17, 32}, {100, 7, 256}, {1, 1, 0}, {3, 2, 0}, {7, 40, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " mode " << c.mode);
        const size_t unit = c.mode == 32 ? 4 : c.mode == 0 ? 2 : 1;
        const size_t bytes = static_cast<size_t>(c.width) * c.height * unit;
        // 128 bytes of 0xEE sit on each side of the image. A store outside the image changes one
        // of them.
        std::vector<uint8_t> memory(bytes + 256, 0xEE);
        int32_t index = img_wrap(memory.data() + 128, c.width, c.height, c.mode);
        ASSERT_NE(index, 0);
        rt_screen(-index, 0, 0, 1);
        ASSERT_EQ(take_error(), 0);
        // Each statement runs on its own: an error one raises must not
        // silence the ones after it.
        const std::vector<std::function<void()>> statements = {
            [] { print(std::string("Hello\tworld") + "\x1C\x1C\x1F\x1F\x1D\x1E" + std::string(70, '#')); },
            [] { raw_print(std::string(200, 'z'), 0); },
            [] { raw_print("\x0B\x0A\x0D", 1); },
            [] { rt_print_zone(); },
            [] { rt_cls(2, 0, 1); },
            [] { rt_locate(1, 1, 1, 0, 31, 31); },
            [] { rt_locate(2, 2, 0, 0, 0, 3); },
            [] { rt_view_print(0, 0, 0); },
            [] { raw_print(std::string(30, 'q'), 1); },
            [] { rt_cls(0, 0, 0); },
            [] { rt_cls(0, 0, 1); },
            [] { rt_view_print(1, 1, 1); },
            [] { raw_print("\t\t\t\t\t" + std::string(50, 'w'), 0); },
            [] { rt_print_zone(); },
        };
        // Three rounds let the cursor, window and deferred wrap left by one round feed into the
        // next. Each error is taken at once because a pending error would make the following
        // statements do nothing.
        for (int round = 0; round < 3; ++round)
            for (const auto& statement : statements) {
                statement();
                take_error();
            }
        take_error();
        for (size_t i = 0; i < 128; ++i) {
            ASSERT_EQ(memory[i], 0xEE) << "before the image, byte " << i;
            ASSERT_EQ(memory[128 + bytes + i], 0xEE) << "after the image, byte " << i;
        }
        // Mode 12 is selected before the image is freed so the write page does not point at it.
        // memory lives until the end of this iteration.
        rt_screen(12, 0, 0, 1);
        std::free(img_get(index)->palette);
        img_free_index(index);
    }
}

}  // namespace
