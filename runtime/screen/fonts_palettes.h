// The FontTable with the built-in code page 437 fonts (8x8, 8x14, 8x16 and
// their double-width forms) and the default 256- and 64-colour tables.
#pragma once
#include <cstdint>

struct FontTable {
    int32_t count;  // handles 0 .. count - 1
    int32_t* font_height;
    int32_t* font_width;
    int32_t* font_options;
    void** font_face;
};

extern FontTable rt_fonts;

constexpr int32_t FONT_OPTION_FOUR_BYTE_CODES = 1 << 5;
constexpr int32_t FONT_OPTION_MONOSPACE = 1 << 4;

// One byte per glyph pixel (0 or 255), rows top first, 8 bytes per row.
extern uint8_t rt_font_glyphs_8x8[256 * 64];
extern uint8_t rt_font_glyphs_8x16[256 * 128];

// A built-in font handle: its cell and where its glyphs are, `per_glyph`
// bytes apart. 8x14 is rows 1 to 14 of the 8x16 glyphs; the double-width
// forms (cell width 16) draw each glyph pixel twice.
struct BuiltinFont {
    int32_t handle, height, width;
    const uint8_t* glyphs;
    int32_t per_glyph;
};

// The built-in font of a handle; null for any other handle.
const BuiltinFont* font_builtin(int32_t handle);

// Pixel size of a font's cells: the FontTable's entry, or where the table has
// none the built-in size of the handle, or else the 8x16 font's.
void font_cell_size(int32_t font, int32_t* fw, int32_t* fh);

// The single-width built-in design a cell of this height is drawn with: 8x8
// up to 8 pixel lines, 8x14 up to 14, 8x16 above.
const BuiltinFont& font_design_for_height(int32_t cell_height);

// The lowest pixel line of the text cursor in a cell of this height: the
// 16-pixel cell keeps its last line free.
inline int32_t font_cursor_bottom_line(int32_t cell_height) { return cell_height == 16 ? 14 : cell_height - 1; }

// Start-up: fill the font table and copy the glyphs and colour tables into place.
void fonts_palettes_init();
