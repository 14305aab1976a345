// The terminal's cell decoder (frames back to characters over both built-in
// fonts, pictures), its colours and its changed-cells writer.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "runtime/screen/fonts_palettes.h"
#include "runtime/terminal/term_cells.h"
#include "runtime/terminal/term_charset.h"
#include "runtime/terminal/term_render.h"
#include "tests/term/term_cell_text.h"

namespace {

constexpr uint32_t FG = 0xFFAAAAAA, BG = 0xFF0000AA;

class TermCells : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_palettes_init(); }
};

// One cell of the glyph `ch` drawn as the composer draws it.
std::vector<uint32_t> draw_glyph(uint8_t ch, int32_t height, uint32_t fg, uint32_t bg) {
    std::vector<uint32_t> px(size_t(8) * height);
    const uint8_t* glyph = height == 8 ? rt_font_glyphs_8x8 + size_t(ch) * 64 : rt_font_glyphs_8x16 + size_t(ch) * 128;
    const int32_t first = height == 14 ? 1 : 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < 8; ++x) px[size_t(y) * 8 + x] = glyph[(first + y) * 8 + x] ? fg : bg;
    return px;
}

TEST_F(TermCells, EveryCharacterOfBothFontsReadsBackAsTheSamePicture) {
    for (int32_t height : {16, 14, 8}) {
        for (int32_t c = 0; c < 256; ++c) {
            const std::vector<uint32_t> px = draw_glyph(uint8_t(c), height, FG, BG);
            const TermCell cell = term_cells_decode_cell(px.data(), 8, height);
            ASSERT_FALSE(cell.picture) << "height " << height << " char " << c;
            EXPECT_EQ(cell.ch, term_cp437_to_unicode(cell.cp437));
            // Drawn again, the reading gives exactly the pixels it came from
            // (glyphs drawn alike, or a glyph and its inverse, read as either).
            const std::vector<uint32_t> again = draw_glyph(cell.cp437, height, 0xFF000000 | cell.fg, 0xFF000000 | cell.bg);
            EXPECT_EQ(again, px) << "height " << height << " char " << c << " read as " << int(cell.cp437);
        }
    }
}

TEST_F(TermCells, PrintableCharactersAndBoxDrawingReadBackExactlyWithTheirColours) {
    for (int32_t height : {16, 8}) {
        for (int32_t c : {int32_t('A'), int32_t('z'), int32_t('0'), int32_t('>'), int32_t('*'), int32_t('-'), int32_t('+'), int32_t('.'), 0xC9, 0xCD, 0xBA, 0x82}) {
            const std::vector<uint32_t> px = draw_glyph(uint8_t(c), height, FG, BG);
            const TermCell cell = term_cells_decode_cell(px.data(), 8, height);
            EXPECT_EQ(cell.cp437, c) << "height " << height;
            EXPECT_EQ(cell.fg, FG & 0xFFFFFF);
            EXPECT_EQ(cell.bg, BG & 0xFFFFFF);
        }
    }
}

TEST_F(TermCells, AOneColourCellIsASpaceInThatBackground) {
    std::vector<uint32_t> px(8 * 16, 0xFF00AA00);
    const TermCell cell = term_cells_decode_cell(px.data(), 8, 16);
    EXPECT_EQ(cell.ch, uint32_t(' '));
    EXPECT_EQ(cell.bg, 0x00AA00u);
    EXPECT_FALSE(cell.picture);
}

TEST_F(TermCells, OnePixelOfAnotherColourAnywhereInTheCellMakesItNoSpace) {
    // The cell sits in a frame 640 pixels wide; its neighbours to the right
    // are another colour, which must not count.
    constexpr int32_t STRIDE = 640;
    for (auto [y, x] : {std::pair{0, 1}, std::pair{7, 4}, std::pair{15, 7}, std::pair{15, 0}, std::pair{8, 7}}) {
        std::vector<uint32_t> px(size_t(STRIDE) * 16, 0xFFFFFFFF);
        for (int32_t row = 0; row < 16; ++row)
            for (int32_t col = 0; col < 8; ++col) px[size_t(row) * STRIDE + col] = BG;
        px[size_t(y) * STRIDE + x] = FG;
        const TermCell cell = term_cells_decode_cell(px.data(), STRIDE, 16);
        EXPECT_NE(cell.ch, uint32_t(' ')) << "pixel " << y << "," << x;
    }
    // Pixels that differ only in their unused top byte are one colour.
    std::vector<uint32_t> px(8 * 16, BG);
    px[77] = BG & 0x00FFFFFF;
    const TermCell cell = term_cells_decode_cell(px.data(), 8, 16);
    EXPECT_EQ(cell.ch, uint32_t(' '));
    EXPECT_EQ(cell.bg, BG & 0xFFFFFFu);
}

TEST_F(TermCells, PicturesAreHalfBlocksInTheirHalvesCommonestColours) {
    // Three colours: no glyph.
    std::vector<uint32_t> px(8 * 16, 0xFFFF0000);
    for (int32_t y = 8; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x) px[size_t(y) * 8 + x] = 0xFF0000FF;
    px[3] = 0xFF00FF00;
    TermCell cell = term_cells_decode_cell(px.data(), 8, 16);
    EXPECT_TRUE(cell.picture);
    EXPECT_EQ(cell.ch, TERM_PICTURE_CHAR);
    EXPECT_EQ(cell.fg, 0xFF0000u);
    EXPECT_EQ(cell.bg, 0x0000FFu);
    // Two colours in a shape no glyph has.
    std::vector<uint32_t> odd(8 * 16, 0xFF000000);
    odd[0] = odd[17] = odd[34] = odd[127] = 0xFFFFFFFF;
    odd[60] = 0xFFFFFFFF;
    cell = term_cells_decode_cell(odd.data(), 8, 16);
    EXPECT_TRUE(cell.picture);
    // A glyph's shape in which one lit pixel has a third colour: the other
    // two colours alone still draw the glyph's background exactly.
    std::vector<uint32_t> marked = draw_glyph('A', 16, FG, BG);
    size_t lit = 0;
    while (marked[lit] != FG) ++lit;
    marked[lit] = 0xFF00FF00;
    cell = term_cells_decode_cell(marked.data(), 8, 16);
    EXPECT_TRUE(cell.picture);
}

// A frame of text drawn cell by cell.
std::vector<uint32_t> draw_frame(const std::vector<std::string>& rows, int32_t columns, int32_t height) {
    std::vector<uint32_t> px(size_t(columns) * 8 * rows.size() * height, BG);
    const int32_t width = columns * 8;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            std::vector<uint32_t> cell = draw_glyph(uint8_t(rows[r][c]), height, FG, BG);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    px[(r * height + y) * width + c * 8 + x] = cell[size_t(y) * 8 + x];
        }
    return px;
}

std::string row_text(const TermGrid& g, int32_t r) {
    std::string s;
    for (int32_t c = 0; c < g.columns; ++c) s += char(g.cells[size_t(r) * g.columns + c].cp437);
    return s;
}

// A view of a whole frame, every row new to the presenter.
FrameView whole_view(const std::vector<uint32_t>& frame, int32_t width, int32_t height) {
    FrameView view;
    view.pixels = frame.data();
    view.width = width;
    view.height = height;
    return view;
}

// The serial at which each of `height` pixel rows last changed: frame 2
// for the rows listed, frame 1 for the others.
std::vector<uint64_t> rows_changed_since_1(int32_t height, std::initializer_list<int32_t> changed) {
    std::vector<uint64_t> rows(size_t(height), 1);
    for (int32_t y : changed) rows[size_t(y)] = 2;
    return rows;
}

// A view of frame 2 to a presenter that shows frame 1, its rows' change
// serials `rows` (one for each pixel row).
FrameView changed_view(const std::vector<uint32_t>& frame, int32_t width, const std::vector<uint64_t>& rows) {
    FrameView view = whole_view(frame, width, int32_t(rows.size()));
    view.row_changed_at = rows.data();
    view.since = 1;
    return view;
}

TEST_F(TermCells, AFrameDecodesIntoItsGridAndOnlyChangedRowsAreDecodedAgain) {
    TermGrid grid;
    std::vector<uint32_t> frame = draw_frame({"Hello", "world"}, 5, 16);
    EXPECT_TRUE(term_cells_decode_frame(grid, whole_view(frame, 40, 32)));
    EXPECT_EQ(grid.columns, 5);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(row_text(grid, 0), "Hello");
    EXPECT_EQ(row_text(grid, 1), "world");
    // Both rows differ, but the rows' change serials name only the second pixel row
    // of the first text row as changed since frame 1: the second text row
    // keeps its cells.
    frame = draw_frame({"Hellx", "wxrld"}, 5, 16);
    std::vector<uint64_t> rows = rows_changed_since_1(32, {1});
    EXPECT_FALSE(term_cells_decode_frame(grid, changed_view(frame, 40, rows)));
    EXPECT_EQ(row_text(grid, 0), "Hellx");
    EXPECT_EQ(row_text(grid, 1), "world");
    // A frame of another size starts the grid afresh.
    frame = draw_frame({"ab"}, 2, 8);
    EXPECT_TRUE(term_cells_decode_frame(grid, whole_view(frame, 16, 8)));
    EXPECT_EQ(grid.cell_height, 8);
    EXPECT_EQ(row_text(grid, 0), "ab");
}

// Changed pixel rows in the first and last text rows, each in two runs
// apart, decode those text rows (each once) and leave the text row between
// them as it was.
TEST_F(TermCells, TextRowsBetweenChangedRowsKeepTheirCells) {
    TermGrid grid;
    std::vector<uint32_t> frame = draw_frame({"one", "two", "six"}, 3, 16);
    ASSERT_TRUE(term_cells_decode_frame(grid, whole_view(frame, 24, 48)));
    frame = draw_frame({"ONE", "TWO", "SIX"}, 3, 16);
    std::vector<uint64_t> rows = rows_changed_since_1(48, {2, 9, 35, 47});
    EXPECT_FALSE(term_cells_decode_frame(grid, changed_view(frame, 24, rows)));
    EXPECT_EQ(row_text(grid, 0), "ONE");
    EXPECT_EQ(row_text(grid, 1), "two");
    EXPECT_EQ(row_text(grid, 2), "SIX");
}

TEST(TermColours, TheSixteenConsoleColoursMapToTheTerminalsSixteen) {
    // Console order (blue is 1, red 4) against the terminal's (red 1, blue 4).
    const uint32_t console[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    const int32_t terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(term_colour_16(console[i]), terminal[i]) << i;
    EXPECT_EQ(term_colour_16(0x101010), 0);   // near black
    EXPECT_EQ(term_colour_16(0xF0F0F0), 15);  // near white
}

TEST(TermColours, TwentyFourBitColourOnlyWhenTheTerminalSaysSo) {
    EXPECT_EQ(term_colour_depth("truecolor"), TERM_COLOURS_24BIT);
    EXPECT_EQ(term_colour_depth("24bit"), TERM_COLOURS_24BIT);
    EXPECT_EQ(term_colour_depth(nullptr), TERM_COLOURS_16);
    EXPECT_EQ(term_colour_depth(""), TERM_COLOURS_16);
    EXPECT_EQ(term_colour_depth("yes"), TERM_COLOURS_16);
}

TEST(TermRender, TheFirstRenderClearsAndWritesTheCellsInTheirColours) {
    TermScreen screen;
    std::vector<TermCell> cells = {text('H', 0x00AA00), text('i', 0x00AA00), text(' '), text(' ')};
    std::string out;
    term_render(screen, cells.data(), 2, 2, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[37;40m\x1b[2J\x1b[1H\x1b[32mHi");
}

TEST(TermRender, OnlyChangedCellsAreWrittenAfterwards) {
    TermScreen screen;
    std::vector<TermCell> cells(80 * 30, text(' '));
    std::string out;
    term_render(screen, cells.data(), 80, 30, out);
    out.clear();
    term_render(screen, cells.data(), 80, 30, out);
    EXPECT_EQ(out, "");  // nothing changed, nothing written
    cells[1 * 80 + 34] = text('9');
    cells[1 * 80 + 35] = text(':');
    cells[1 * 80 + 40] = text('3');
    term_render(screen, cells.data(), 80, 30, out);
    EXPECT_EQ(out, "\x1b[2;35H9:\x1b[2;41H3");
}

TEST(TermRender, ColoursAreSentOnlyWhenTheyChange) {
    TermScreen screen;
    std::vector<TermCell> cells(4, text(' '));
    std::string out;
    term_render(screen, cells.data(), 4, 1, out);
    out.clear();
    cells = {text('a', 0xFFFFFF, 0x0000AA), text('b', 0xFFFFFF, 0x0000AA), text('c'), text(' ', 0xAAAAAA, 0x0000AA)};
    term_render(screen, cells.data(), 4, 1, out);
    EXPECT_EQ(out, "\x1b[1H\x1b[97;44mab\x1b[37;40mc\x1b[44m ");
}

TEST(TermRender, TwentyFourBitColoursAreSentAsTheyAre) {
    TermScreen screen;
    screen.depth = TERM_COLOURS_24BIT;
    std::vector<TermCell> cells = {text('x', 0x123456, 0xABCDEF)};
    std::string out;
    term_render(screen, cells.data(), 1, 1, out);
    EXPECT_NE(out.find("\x1b[38;2;18;52;86;48;2;171;205;239mx"), std::string::npos) << out;
}

TEST(TermRender, CharactersLeaveAsUtf8) {
    TermScreen screen;
    TermCell box = text(' ');
    box.cp437 = 0xC9;
    box.ch = term_cp437_to_unicode(0xC9);
    TermCell e = text(' ');
    e.cp437 = 0x82;
    e.ch = term_cp437_to_unicode(0x82);
    std::vector<TermCell> cells = {box, e};
    std::string out;
    term_render(screen, cells.data(), 2, 1, out);
    EXPECT_NE(out.find("\xe2\x95\x94\xc3\xa9"), std::string::npos);
}

TEST(TermRender, ASizeChangeOrInvalidationRedrawsEverything) {
    TermScreen screen;
    std::vector<TermCell> cells(4, text('x'));
    std::string out;
    term_render(screen, cells.data(), 4, 1, out);
    out.clear();
    term_screen_invalidate(screen);
    term_render(screen, cells.data(), 4, 1, out);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("xxxx"), std::string::npos);
    out.clear();
    term_render(screen, cells.data(), 2, 2, out);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
}

TEST(TermCharset, CodePage437MapsBothWays) {
    EXPECT_EQ(term_cp437_to_unicode('A'), uint32_t('A'));
    EXPECT_EQ(term_cp437_to_unicode(0), uint32_t(' '));
    EXPECT_EQ(term_cp437_to_unicode(0x01), 0x263Au);
    EXPECT_EQ(term_cp437_to_unicode(0xB3), 0x2502u);
    EXPECT_EQ(term_cp437_to_unicode(0xDB), 0x2588u);
    EXPECT_EQ(term_cp437_to_unicode(0xE1), 0x00DFu);
    for (int c = 1; c < 256; ++c)
        if (c != 0x20 && c != 0xFF) {
            EXPECT_EQ(term_unicode_to_cp437(term_cp437_to_unicode(uint8_t(c))), c) << c;
        }
    EXPECT_EQ(term_unicode_to_cp437(0x20AC), -1);
}

}  // namespace
