// Frames of text pages: glyphs and colours, blinking characters, the cursor
// and its shapes, and incremental drawing that must always equal a frame
// drawn from scratch.
#include <gtest/gtest.h>
#include <random>
#include "display_fixture.h"
#include "runtime/screen/pages.h"

namespace {

// Row stride for pixel() below; it only fits frames 640 pixels wide, which in these tests are the
// frames of fonts 8, 14 and 16.
constexpr int32_t WIDTH = 640;  // 80 columns of 8 pixels

// Indexes the frame row by row, e.g. x 3, y 2 gives 2 * 640 + 3 = 1283.
uint32_t pixel(const std::vector<uint32_t>& frame, int32_t x, int32_t y) {
    return frame[size_t(y) * WIDTH + x];
}

// Rows of the 8x16 cell (col, row) that are entirely of colour.
std::vector<int32_t> rows_of_colour(const std::vector<uint32_t>& frame, int32_t col,
                                    int32_t row, int32_t fh, uint32_t colour) {
    // Collects offsets 0 to fh - 1 within the cell, in ascending order, so the result can be
    // compared directly with an expected list of cursor lines.
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < fh; ++y) {
        bool all = true;
        // The cell starts at pixel x col * 8 and pixel y row * fh, so cell (5, 1) with 16-pixel
        // rows covers x 40 to 47 and y 16 to 31.
        for (int32_t x = 0; x < 8; ++x) all &= pixel(frame, col * 8 + x, row * fh + y) == colour;
        if (all) rows.push_back(y);
    }
    return rows;
}

// Attribute bytes hold the background in the high nibble and the foreground in the low nibble, so
// 0x1E is yellow (14) on blue (1), and 0x8A sets bit 7 (blink) with green (10) on black.
TEST(TextFrame, CellsAreDrawnWithTheirGlyphsAndColours) {
    screen_setup(0);
    ScreenImage* page = display_page();
    put_cell(page, 0, 0, 'A', 0x1E);   // yellow on blue
    put_cell(page, 79, 24, 0xDB, 0x04);  // full block, red on black
    put_cell(page, 10, 5, 'g', 0x7F);  // white on grey, bright foreground
    put_cell(page, 11, 5, 'x', 0x8A);  // blinking green
    // Blink phase off shows blinking characters, so the blinking 'x' is drawn like any other cell;
    // the reference is built with the same phase and no cursor (-1 for its cell and lines).
    set_blink(false);
    ASSERT_TRUE(compose_publishes());
    const std::vector<uint32_t> frame = newest_frame();
    ASSERT_EQ(frame.size(), size_t(640 * 400));
    EXPECT_TRUE(same_frame(frame, reference_text_frame(page, false, -1, -1, -1, -1), WIDTH));
    // The full block fills its cell except for its glyph's blank rows.
    EXPECT_EQ(pixel(frame, 79 * 8 + 3, 24 * 16 + 8), 0xFFAA0000u);
    // The 'A' has both colours in its cell, and nothing else.
    int yellow = 0, blue = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            yellow += pixel(frame, x, y) == 0xFFFFFF55u;
            blue += pixel(frame, x, y) == 0xFF0000AAu;
        }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(blue, 0);
    // An 8 by 16 cell has 128 pixels, so this checks that every pixel of the 'A' cell is either
    // its foreground or its background.
    EXPECT_EQ(yellow + blue, 128);
}

TEST(TextFrame, FontsOfEveryHeightAndWidth) {
    struct Case {
        int32_t font, frame_width, frame_height;
    };
    // The table pairs each font height with the frame it gives: fonts 8, 14 and 16 give frames 640
    // wide, and fonts 9, 15 and 17 give frames 1280 wide.
    for (const Case c : {Case{16, 640, 400}, Case{14, 640, 350}, Case{8, 640, 200},
                         Case{9, 1280, 200}, Case{15, 1280, 350}, Case{17, 1280, 400}}) {
        screen_setup(0);
        ScreenImage* page = display_page();
        img_set_font(c.font, page);
        // Characters '0' to '0' + 79 with foregrounds 1 to 15 on black, so no cell is black on
        // black and every glyph shows.
        for (int32_t i = 0; i < 80; ++i) put_cell(page, i, 3, uint8_t('0' + i), uint8_t(1 + i % 15));
        // Cleared so that each case is composed from scratch and not on top of the previous case's
        // frame, which had another font.
        rt_prev_frame_valid.store(0);
        set_blink(false);
        ASSERT_TRUE(compose_publishes()) << "font " << c.font;
        const FrameSlot& slot = display_frame_ring.slots[newest_slot()];
        EXPECT_EQ(slot.frame_width, c.frame_width) << "font " << c.font;
        EXPECT_EQ(slot.frame_height, c.frame_height) << "font " << c.font;
        EXPECT_TRUE(same_frame(newest_frame(), reference_text_frame(page, false, -1, -1, -1, -1),
                               c.frame_width))
            << "font " << c.font;
        consume_frames();
    }
}

TEST(TextFrame, BlinkingCharactersAndTheCursorShowInOppositePhases) {
    screen_setup(0);
    ScreenImage* page = display_page();
    // 0x9E is 0x1E with the blink bit set, so cells 2 and 3 differ only in blinking.
    put_cell(page, 2, 1, 0xDB, 0x9E);  // blinking yellow block on blue
    put_cell(page, 3, 1, 0xDB, 0x1E);  // the same, not blinking
    put_cell(page, 5, 1, ' ', 0x1E);   // the cursor's cell
    page->cursor_visible = 1;
    // Cursor position is 1-based: column 6, row 2 shows in cell (5, 1), the blank cell set up
    // above.
    page->cursor_col = 6;
    page->cursor_row = 2;

    set_blink(true);
    ASSERT_TRUE(compose_publishes());
    std::vector<uint32_t> on = newest_frame();
    // Hidden means all 16 rows of the block's cell are the blue background.
    EXPECT_EQ(rows_of_colour(on, 2, 1, 16, 0xFF0000AAu).size(), 16u) << "block hidden";
    EXPECT_EQ(rows_of_colour(on, 5, 1, 16, 0xFFFFFF55u), std::vector<int32_t>{14}) << "cursor";
    EXPECT_TRUE(same_frame(on, reference_text_frame(page, true, 5, 1, 14, 14), WIDTH));
    consume_frames();

    set_blink(false);
    ASSERT_TRUE(compose_publishes());
    std::vector<uint32_t> off = newest_frame();
    EXPECT_FALSE(rows_of_colour(off, 2, 1, 16, 0xFFFFFF55u).empty()) << "block shown";
    EXPECT_TRUE(rows_of_colour(off, 5, 1, 16, 0xFFFFFF55u).empty()) << "no cursor";
    EXPECT_TRUE(same_frame(off, reference_text_frame(page, false, 5, 1, 14, 14), WIDTH));
    // The steady block looks the same in both phases.
    for (int32_t y = 16; y < 32; ++y)
        for (int32_t x = 24; x < 32; ++x) ASSERT_EQ(pixel(on, x, y), pixel(off, x, y));
    consume_frames();

    // Nothing changes within a phase.
    display_frame_count.store(display_frame_count.load() + 1);
    // Advancing the frame count without flipping the blink phase changes nothing visible, so no
    // frame is published.
    EXPECT_FALSE(compose_publishes());
}

TEST(TextFrame, CursorShapes) {
    // start, stop, then the lines drawn in cells 16, 14 and 8 pixels high
    // (first, last; -1 for none).
    struct Case {
        int32_t start, stop;
        // Lines for cell heights 16, 14 and 8, in the order of fonts below.
        int32_t lines[3][2];
    };
    const Case cases[] = {
        {0, 0, {{0, 0}, {0, 0}, {0, 0}}},
        {5, 0, {{-1, -1}, {-1, -1}, {-1, -1}}},
        {6, 2, {{2, 15}, {2, 13}, {2, 7}}},
        {31, 10, {{10, 15}, {10, 13}, {-1, -1}}},
        {20, 16, {{-1, -1}, {-1, -1}, {-1, -1}}},
        {2, 2, {{2, 2}, {2, 2}, {2, 2}}},
        {3, 3, {{3, 3}, {3, 3}, {3, 3}}},
        {4, 4, {{14, 14}, {13, 13}, {7, 7}}},
        {12, 12, {{14, 14}, {13, 13}, {7, 7}}},
        {3, 4, {{13, 14}, {12, 13}, {6, 7}}},
        {6, 7, {{13, 14}, {12, 13}, {6, 7}}},
        {5, 7, {{12, 14}, {11, 13}, {5, 7}}},
        {3, 6, {{8, 15}, {7, 13}, {4, 7}}},
        {4, 31, {{8, 15}, {7, 13}, {4, 7}}},
        {0, 1, {{0, 1}, {0, 1}, {0, 1}}},
        {0, 3, {{0, 3}, {0, 3}, {0, 3}}},
        {1, 2, {{1, 2}, {1, 2}, {1, 2}}},
        {1, 7, {{1, 15}, {1, 13}, {1, 7}}},
        {2, 3, {{2, 3}, {2, 3}, {2, 3}}},
        {2, 4, {{12, 14}, {11, 13}, {5, 7}}},
        {2, 9, {{2, 15}, {2, 13}, {2, 7}}},
    };
    const int32_t fonts[3] = {16, 14, 8};
    for (int f = 0; f < 3; ++f) {
        const int32_t fh = fonts[f];
        for (const Case& c : cases) {
            screen_setup(0);
            ScreenImage* page = display_page();
            img_set_font(fonts[f], page);
            put_cell(page, 7, 3, ' ', 0x1E);
            page->cursor_visible = 1;
            page->cursor_col = 8;
            page->cursor_row = 4;
            page->cursor_start = uint8_t(c.start);
            page->cursor_stop = uint8_t(c.stop);
            rt_prev_frame_valid.store(0);
            // Blink phase on is the phase in which the cursor is drawn.
            set_blink(true);
            ASSERT_TRUE(compose_publishes());
            std::vector<int32_t> expected;
            // A pair of -1 leaves the expected list empty; otherwise it lists every line from
            // first to last, e.g. start 2, stop 4 in a 16-pixel cell gives 12, 13 and 14.
            for (int32_t y = c.lines[f][0]; y >= 0 && y <= c.lines[f][1]; ++y) expected.push_back(y);
            EXPECT_EQ(rows_of_colour(newest_frame(), 7, 3, fh, 0xFFFFFF55u), expected)
                << "start " << c.start << " stop " << c.stop << " cell height " << fh;
            consume_frames();
        }
    }
}

TEST(TextFrame, CursorWithDeferredLineEnd) {
    // cursor row and column, wrap_pending, then the cell the cursor shows in.
    struct Case {
        int16_t row, col;
        uint8_t wrap;
        int32_t shown_col, shown_row;
    };
    // A wrap_pending of 2 shows the cursor at the start of the next row (column 0, 0-based row 5)
    // unless the cursor is on the last row 25, where it stays in cell (79, 24); a wrap_pending of
    // 1 leaves it in its own cell (79, 4).
    for (const Case c : {Case{5, 80, 2, 0, 5}, Case{25, 80, 2, 79, 24}, Case{5, 80, 1, 79, 4},
                         Case{1, 1, 0, 0, 0}}) {
        screen_setup(0);
        ScreenImage* page = display_page();
        page->cursor_visible = 1;
        page->cursor_row = c.row;
        page->cursor_col = c.col;
        page->wrap_pending = c.wrap;
        rt_prev_frame_valid.store(0);
        set_blink(true);
        ASSERT_TRUE(compose_publishes());
        EXPECT_TRUE(same_frame(newest_frame(), reference_text_frame(page, true, c.shown_col, c.shown_row, 14, 14), WIDTH))
            << "row " << c.row << " col " << c.col << " wrap " << int(c.wrap);
        consume_frames();
    }
}

TEST(TextFrame, MovingTheCursorRedrawsBothCells) {
    screen_setup(0);
    ScreenImage* page = display_page();
    page->cursor_visible = 1;
    set_blink(true);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(rows_of_colour(newest_frame(), 0, 0, 16, 0xFFAAAAAAu), std::vector<int32_t>{14});
    consume_frames();
    page->cursor_col = 5;
    page->cursor_row = 3;
    ASSERT_TRUE(compose_publishes());
    const std::vector<uint32_t> frame = newest_frame();
    // The old cursor cell must be repainted without the cursor, not only the new cell drawn.
    EXPECT_TRUE(rows_of_colour(frame, 0, 0, 16, 0xFFAAAAAAu).empty());
    EXPECT_EQ(rows_of_colour(frame, 4, 2, 16, 0xFFAAAAAAu), std::vector<int32_t>{14});
}

TEST(TextFrame, ShowingTheCursorWaitsForTheNextBlinkFlip) {
    screen_setup(0);
    ScreenImage* page = display_page();
    set_blink(true);
    ASSERT_TRUE(compose_publishes());
    consume_frames();
    page->cursor_visible = 1;
    // Making the cursor visible within an unchanged blink phase publishes nothing; the cursor
    // first appears after the phase goes off and back on.
    EXPECT_FALSE(compose_publishes());
    set_blink(false);
    ASSERT_TRUE(compose_publishes());
    consume_frames();
    set_blink(true);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(rows_of_colour(newest_frame(), 0, 0, 16, 0xFFAAAAAAu), std::vector<int32_t>{14});
}

TEST(TextFrame, PaletteChangeRedrawsEveryCell) {
    screen_setup(0);
    ScreenImage* page = display_page();
    put_cell(page, 40, 12, 'Z', 0x2F);
    set_blink(false);
    ASSERT_TRUE(compose_publishes());
    consume_frames();
    // Entries 2 and 15 are the colours of the 'Z' written with 0x2F, so the redrawn frame must
    // match a reference drawn from scratch with the new palette.
    page->palette[2] = 0xFF102030u;
    page->palette[15] = 0xFF405060u;
    ASSERT_TRUE(compose_publishes());
    EXPECT_TRUE(same_frame(newest_frame(), reference_text_frame(page, false, -1, -1, -1, -1), WIDTH));
}

// Random edits, cursor moves and blink flips: every frame drawn on top of
// the previous one equals the same page drawn from scratch.
TEST(TextFrame, IncrementalDrawingEqualsAFullRedraw) {
    screen_setup(0);
    ScreenImage* page = display_page();
    page->cursor_visible = 1;
    std::mt19937 rng(2024);
    bool blink = false;
    set_blink(blink);
    int32_t published = 0;
    for (int step = 0; step < 150; ++step) {
        const uint32_t what = rng() % 10;
        if (what < 5) {
            // The count may be 0, leaving the step with no edits.
            for (uint32_t n = rng() % 12; n > 0; --n)
                put_cell(page, int32_t(rng() % 80), int32_t(rng() % 25), uint8_t(rng()),
                         uint8_t(rng()));
        } else if (what < 7) {
            page->cursor_col = int16_t(1 + rng() % 80);
            page->cursor_row = int16_t(1 + rng() % 25);
            // One move in four leaves the line end deferred, which moves where the cursor shows.
            page->wrap_pending = rng() % 4 == 0 ? 2 : 0;
        } else if (what < 9) {
            blink = !blink;
            set_blink(blink);
        }  // else: nothing changes
        published += compose_publishes();
        // Consuming after every step hands buffers back to the composer, so each frame is drawn on
        // a recycled buffer holding an older frame.
        consume_frames();
        int32_t col = page->cursor_col - 1, row = page->cursor_row - 1;
        // Same rule as the deferred line end cases: with wrap_pending 2 and not on the last row,
        // the cursor shows at column 0 of the next row.
        if (page->wrap_pending == 2 && page->cursor_row < page->height) col = 0, row = page->cursor_row;
        ASSERT_TRUE(same_frame(newest_frame(), reference_text_frame(page, blink, col, row, 14, 14), WIDTH))
            << "step " << step;
    }
    // Steps that change nothing, or that write no cells, publish no frame, so the count stays
    // below 150 but must exceed 100.
    EXPECT_GT(published, 100);
}

}  // namespace
