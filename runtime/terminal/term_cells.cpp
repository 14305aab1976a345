// The cell decoder: glyph tables of the built-in fonts keyed by their lit
// pixels, and the matching of frame cells against them.
#include "runtime/terminal/term_cells.h"
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include "runtime/display/frame_bands.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/terminal/term_charset.h"

namespace {

// A cell's lit pixels, one byte per row, bit 7 the leftmost pixel.
struct Mask {
    uint8_t rows[16] = {};
    bool operator==(const Mask& o) const { return std::memcmp(rows, o.rows, sizeof rows) == 0; }
};

struct MaskHash {
    size_t operator()(const Mask& m) const {
        uint64_t a, b;
        std::memcpy(&a, m.rows, 8);
        std::memcpy(&b, m.rows + 8, 8);
        return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};

using GlyphIndex = std::unordered_map<Mask, uint8_t, MaskHash>;

// Of two characters drawn alike, the one a reader expects: printable ASCII
// first, then the lower code.
bool preferred(uint8_t a, uint8_t b) {
    const bool pa = a >= 0x21 && a <= 0x7E, pb = b >= 0x21 && b <= 0x7E;
    if (pa != pb) return pa;
    return a < b;
}

void add_glyphs(GlyphIndex& index, const uint8_t* glyphs, int32_t glyph_rows, int32_t first_row, int32_t rows) {
    for (int32_t ch = 1; ch < 256; ++ch) {
        Mask m;
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* px = glyphs + (size_t(ch) * glyph_rows + first_row + y) * 8;
            for (int32_t x = 0; x < 8; ++x)
                if (px[x]) m.rows[y] |= uint8_t(0x80 >> x);
        }
        auto [it, added] = index.emplace(m, uint8_t(ch));
        if (!added && preferred(uint8_t(ch), it->second)) it->second = uint8_t(ch);
    }
}

// Indexes for cell heights 16, 14 and 8, built on first use.
const GlyphIndex& glyph_index(int32_t cell_height) {
    static GlyphIndex index16, index14, index8;
    static std::once_flag built;
    std::call_once(built, [] {
        add_glyphs(index16, rt_font_glyphs_8x16, 16, 0, 16);
        add_glyphs(index14, rt_font_glyphs_8x16, 16, 1, 14);
        add_glyphs(index8, rt_font_glyphs_8x8, 8, 0, 8);
    });
    return cell_height == 16 ? index16 : cell_height == 14 ? index14 : index8;
}

// The most common colour of `rows` rows of 8 pixels.
uint32_t common_colour(const uint32_t* pixels, int32_t stride, int32_t rows) {
    uint32_t colours[128];
    int32_t counts[128];
    int32_t n = 0;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t c = pixels[size_t(y) * stride + x] & 0xFFFFFF;
            int32_t i = 0;
            while (i < n && colours[i] != c) ++i;
            if (i == n) {
                colours[n] = c;
                counts[n++] = 0;
            }
            ++counts[i];
        }
    }
    int32_t best = 0;
    for (int32_t i = 1; i < n; ++i)
        if (counts[i] > counts[best]) best = i;
    return n > 0 ? colours[best] : 0;
}

TermCell picture_cell(const uint32_t* pixels, int32_t stride, int32_t cell_height) {
    TermCell cell;
    const int32_t top = cell_height / 2;
    cell.ch = TERM_PICTURE_CHAR;
    cell.cp437 = 0xDF;
    cell.picture = true;
    cell.fg = common_colour(pixels, stride, top);
    cell.bg = common_colour(pixels + size_t(top) * stride, stride, cell_height - top);
    return cell;
}

// Whether every pixel of the cell has the colour rgb (alpha aside). Most
// cells of a changed row are blanks, so they are found first, two pixels a
// step, before the pixel-by-pixel reading of a glyph.
bool one_colour(const uint32_t* pixels, int32_t stride, int32_t cell_height, uint32_t rgb) {
    const uint64_t two = uint64_t(rgb) << 32 | rgb;
    const uint64_t colour_bits = 0x00FFFFFF00FFFFFFull;
    for (int32_t y = 0; y < cell_height; ++y) {
        uint64_t row[4];
        std::memcpy(row, pixels + size_t(y) * stride, sizeof row);
        if (((row[0] ^ two) | (row[1] ^ two) | (row[2] ^ two) | (row[3] ^ two)) & colour_bits) return false;
    }
    return true;
}

TermCell text_cell(uint8_t ch, uint32_t fg, uint32_t bg) {
    TermCell cell;
    cell.cp437 = ch;
    cell.ch = term_cp437_to_unicode(ch);
    cell.fg = fg;
    cell.bg = bg;
    return cell;
}

}  // namespace

int32_t term_cells_height(int32_t frame_height) {
    if (frame_height % 16 == 0) return 16;
    if (frame_height % 14 == 0) return 14;
    return 8;
}

TermCell term_cells_decode_cell(const uint32_t* pixels, int32_t stride, int32_t cell_height) {
    const uint32_t a = pixels[0] & 0xFFFFFF;
    if (one_colour(pixels, stride, cell_height, a)) return text_cell(' ', TERM_BLANK_FG, a);

    // The other colour is that of the first pixel, in reading order, not of
    // colour a; there is one, as the cell is not all of colour a. Each row's
    // pixels of either colour are then gathered as bits without branches,
    // and a pixel of neither makes the cell a picture.
    uint32_t b = a;
    for (int32_t i = 0; b == a; ++i) b = pixels[size_t(i / 8) * stride + i % 8] & 0xFFFFFF;
    Mask lit_a;
    for (int32_t y = 0; y < cell_height; ++y) {
        const uint32_t* row = pixels + size_t(y) * stride;
        uint32_t of_a = 0, of_b = 0;
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t c = row[x] & 0xFFFFFF;
            of_a |= uint32_t(c == a) << (7 - x);
            of_b |= uint32_t(c == b) << (7 - x);
        }
        if ((of_a | of_b) != 0xFF) return picture_cell(pixels, stride, cell_height);
        lit_a.rows[y] = uint8_t(of_a);
    }

    Mask lit_b;
    for (int32_t y = 0; y < cell_height; ++y) lit_b.rows[y] = uint8_t(~lit_a.rows[y]);
    const GlyphIndex& index = glyph_index(cell_height);
    auto ga = index.find(lit_a);
    auto gb = index.find(lit_b);
    const bool found_a = ga != index.end(), found_b = gb != index.end();
    if (!found_a && !found_b) return picture_cell(pixels, stride, cell_height);
    if (found_a && found_b) {
        // A glyph and its inverse: the ASCII reading, else the one whose
        // background covers more pixels, else the lower code.
        const bool ascii_a = ga->second >= 0x21 && ga->second <= 0x7E;
        const bool ascii_b = gb->second >= 0x21 && gb->second <= 0x7E;
        int32_t lit_count_a = 0;
        for (int32_t y = 0; y < cell_height; ++y) lit_count_a += __builtin_popcount(lit_a.rows[y]);
        bool take_a;
        if (ascii_a != ascii_b)
            take_a = ascii_a;
        else if (lit_count_a * 2 != cell_height * 8)
            take_a = lit_count_a * 2 < cell_height * 8;
        else
            take_a = ga->second < gb->second;
        return take_a ? text_cell(ga->second, a, b) : text_cell(gb->second, b, a);
    }
    return found_a ? text_cell(ga->second, a, b) : text_cell(gb->second, b, a);
}

namespace {

// Changed pixel rows are grouped only where they touch: every cell row a
// band reaches is decoded, so a join over unchanged rows would decode rows
// for nothing.
constexpr FrameBandRule TERM_BANDS = {1, FRAME_BANDS_MAX};

void decode_cell_row(TermGrid& grid, const FrameView& view, int32_t r) {
    const int32_t cell_height = grid.cell_height, width = view.width;
    for (int32_t c = 0; c < grid.columns; ++c) {
        const uint32_t* cell = view.pixels + size_t(r) * cell_height * width + size_t(c) * 8;
        grid.cells[size_t(r) * grid.columns + c] = term_cells_decode_cell(cell, width, cell_height);
    }
}

}  // namespace

bool term_cells_decode_frame(TermGrid& grid, const FrameView& view) {
    const int32_t width = view.width, height = view.height;
    const int32_t cell_height = term_cells_height(height);
    const int32_t columns = width / 8, rows = height / cell_height;
    const bool resized = columns != grid.columns || rows != grid.rows || width != grid.width || height != grid.height ||
                         cell_height != grid.cell_height;
    if (resized) {
        grid.columns = columns;
        grid.rows = rows;
        grid.width = width;
        grid.height = height;
        grid.cell_height = cell_height;
        grid.cells.assign(size_t(columns) * rows, TermCell{});
    }
    // The cell rows that a band of changed pixel rows touches are decoded,
    // each once; a resized grid is decoded whole.
    FrameBands bands;
    if (resized)
        bands.band[bands.count++] = FrameBand{0, height};
    else
        bands = frame_changed_bands(view, TERM_BANDS);
    int32_t next_row = 0;  // the first cell row not decoded yet
    for (int32_t i = 0; i < bands.count; ++i) {
        const FrameBand& band = bands.band[i];
        const int32_t last = std::min((band.first + band.count - 1) / cell_height, rows - 1);
        for (int32_t r = std::max(band.first / cell_height, next_row); r <= last; ++r) decode_cell_row(grid, view, r);
        next_row = std::max(next_row, last + 1);
    }
    return resized;
}
