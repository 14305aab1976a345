// The cell decoder: turns a composed 32-bit frame back into text cells by
// matching each cell's pixels against the built-in code page 437 glyphs.
// A cell of two colours whose lit pixels are exactly a glyph reads as that
// character; a cell of one colour reads as a space. Any other cell is a
// picture (drawn pixels, several colours, a shape no glyph has) and reads as
// the upper half block U+2580 with the upper half's most common colour in
// front and the lower half's behind it.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>
#include "runtime/display/frame_taking.h"

constexpr uint32_t TERM_PICTURE_CHAR = 0x2580;  // upper half block
constexpr uint32_t TERM_BLANK_FG = 0xAAAAAA;    // foreground given to spaces

struct TermCell {
    uint32_t ch = ' ';            // Unicode code point
    uint32_t fg = TERM_BLANK_FG;  // 0xRRGGBB
    uint32_t bg = 0;              // 0xRRGGBB
    uint8_t cp437 = ' ';          // the console character (0xDF for a picture)
    bool picture = false;
    uint8_t unused[2] = {};  // no padding: equal rows of cells are equal bytes
    bool operator==(const TermCell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg; }
};
static_assert(std::has_unique_object_representations_v<TermCell>, "rows of cells are compared with memcmp");

// The cells of the frames decoded so far; the next frame of the same size
// decodes only the rows of cells in which it changed.
struct TermGrid {
    int32_t columns = 0, rows = 0, cell_height = 0;
    int32_t width = 0, height = 0;
    std::vector<TermCell> cells;  // row-major
};

// The glyph height of a frame's cells: 16 for heights divisible by 16 (the
// 8x16 font), else 14 when divisible by 14, else 8 (the 8x8 font).
int32_t term_cells_height(int32_t frame_height);

// Decode one cell of 8 x cell_height pixels (0xAARRGGBB, alpha ignored),
// `stride` pixels from one row to the next.
TermCell term_cells_decode_cell(const uint32_t* pixels, int32_t stride, int32_t cell_height);

// Decode a frame into the grid. A grid of the frame's size decodes only the
// rows of cells that contain a row of pixels the view names as changed.
// Returns true when the grid's size changed (the terminal then needs every
// cell again).
bool term_cells_decode_frame(TermGrid& grid, const FrameView& view);
