// Colour mapping and the changed-cells writer.
#include "runtime/terminal/term_render.h"
#include <cstring>
#include "runtime/strings/integer_text.h"
#include "runtime/terminal/term_ascii.h"
#include "runtime/terminal/term_charset.h"

namespace {

// The sixteen console colours in the terminal's order.
constexpr uint32_t TERMINAL_COLOURS[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

void append_number(std::string& out, uint32_t n) {
    char digits[INTEGER_TEXT_ROOM];
    out.append(digits, size_t(integer_text_digits(n, digits)));
}

// SGR parameters of one colour: 30-37/90-97 (foreground) or 40-47/100-107
// (background), or 38;2;r;g;b / 48;2;r;g;b.
void append_colour(std::string& out, uint32_t rgb, bool background, TermColourDepth depth) {
    if (depth == TERM_COLOURS_24BIT) {
        out += background ? "48;2;" : "38;2;";
        append_number(out, (rgb >> 16) & 0xFF);
        out += ';';
        append_number(out, (rgb >> 8) & 0xFF);
        out += ';';
        append_number(out, rgb & 0xFF);
        return;
    }
    const int32_t c = term_colour_16(rgb);
    append_number(out, uint32_t((c < 8 ? 30 : 90) + (background ? 10 : 0) + (c & 7)));
}

// The colours through the terminal's own capabilities: sixteen colours each
// on its own, or eight with bold for the bright foregrounds (bold is only
// undone by resetting every attribute, so all is sent again).
void set_caps_colours(TermScreen& s, uint32_t fg, uint32_t bg, bool fg_changed, bool bg_changed, std::string& out) {
    const TermCaps& caps = *s.caps;
    const int32_t f = term_colour_16(fg), b = term_colour_16(bg);
    if (caps.colours >= 16) {
        if (fg_changed) out += caps.foreground[f];
        if (bg_changed) out += caps.background[b];
    } else if (caps.colours == 8) {
        out += caps.reset_attributes;
        if (f >= 8) out += caps.bold;
        out += caps.foreground[f & 7];
        out += caps.background[b & 7];
    }
}

void set_colours(TermScreen& s, uint32_t fg, uint32_t bg, std::string& out) {
    const bool fg_changed = !s.colours_known || s.fg != fg;
    const bool bg_changed = !s.colours_known || s.bg != bg;
    if (!fg_changed && !bg_changed) return;
    s.colours_known = true;
    s.fg = fg;
    s.bg = bg;
    if (!s.caps->builtin && s.depth != TERM_COLOURS_24BIT) {
        set_caps_colours(s, fg, bg, fg_changed, bg_changed, out);
        return;
    }
    out += "\x1b[";
    if (fg_changed) append_colour(out, fg, false, s.depth);
    if (fg_changed && bg_changed) out += ';';
    if (bg_changed) append_colour(out, bg, true, s.depth);
    out += 'm';
}

void move_cursor(TermScreen& s, int32_t row, int32_t col, std::string& out) {
    if (s.cursor_row == row && s.cursor_col == col) return;
    if (s.moves_caps != s.caps) {
        s.moves.clear();
        s.moves_caps = s.caps;
    }
    const int32_t term_row = s.top + row, term_col = s.left + col;
    std::string& bytes = s.moves[uint64_t(uint32_t(term_row)) << 32 | uint32_t(term_col)];
    if (bytes.empty()) term_caps_move(*s.caps, term_row, term_col, bytes);
    out += bytes;
    s.cursor_row = row;
    s.cursor_col = col;
}

// Symbols that some terminals draw two cells wide; the cursor position after
// them is not trusted.
bool width_uncertain(uint32_t ch) { return ch >= 0x2600 && ch < 0x2700; }

// Clears the terminal for a grid of columns x rows written whole: in black
// (the erase takes the background in force), so that black spaces need not
// be written, with nothing shown and the cursor's place unknown.
void clear_for_cells(TermScreen& s, int32_t columns, int32_t rows, std::string& out) {
    out += s.caps->reset_attributes;
    s.colours_known = false;
    set_colours(s, TERM_BLANK_FG, 0x000000, out);
    out += s.caps->clear;
    s.shown_top = s.top;
    s.shown_left = s.left;
    s.cursor_row = s.cursor_col = -1;
    s.columns = columns;
    s.rows = rows;
    s.shown.assign(size_t(columns) * rows, TermCell{});
    s.valid = true;
}

// Whether two cells look alike on the terminal: in 16 colours two cells
// that map to the same terminal colours do. Equal cells are checked first:
// at the prompt nearly every cell is the one shown, and the colour mapping
// is the costly part.
bool shows_same(const TermScreen& s, const TermCell& a, const TermCell& b) {
    if (a == b) return true;
    if (a.ch != b.ch) return false;
    if (s.depth == TERM_COLOURS_24BIT) return a.bg == b.bg && (a.ch == ' ' || a.fg == b.fg);
    return term_colour_16(a.bg) == term_colour_16(b.bg) &&
           (a.ch == ' ' || term_colour_16(a.fg) == term_colour_16(b.fg));
}

// Writes one cell at row r, column c, and follows where that leaves the cursor.
void write_cell(TermScreen& s, const TermCell& cell, int32_t r, int32_t c, std::string& out) {
    move_cursor(s, r, c, out);
    // A space keeps whatever foreground is in force.
    set_colours(s, cell.ch == ' ' && s.colours_known ? s.fg : cell.fg, cell.bg, out);
    if (s.caps->ascii)
        out += term_cp437_ascii(cell.cp437);
    else
        term_append_utf8(out, cell.ch);
    if (c + 1 >= s.columns || (!s.caps->ascii && width_uncertain(cell.ch)))
        s.cursor_row = s.cursor_col = -1;  // the last column leaves the cursor in doubt
    else
        ++s.cursor_col;
}

}  // namespace

int32_t term_colour_16(uint32_t rgb) {
    int32_t best = 0;
    int64_t best_distance = -1;
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t dr = int32_t((rgb >> 16) & 0xFF) - int32_t((TERMINAL_COLOURS[i] >> 16) & 0xFF);
        const int32_t dg = int32_t((rgb >> 8) & 0xFF) - int32_t((TERMINAL_COLOURS[i] >> 8) & 0xFF);
        const int32_t db = int32_t(rgb & 0xFF) - int32_t(TERMINAL_COLOURS[i] & 0xFF);
        const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

TermColourDepth term_colour_depth(const char* colorterm) {
    if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return TERM_COLOURS_24BIT;
    return TERM_COLOURS_16;
}

void term_screen_invalidate(TermScreen& screen) {
    screen.valid = false;
    screen.cursor_row = screen.cursor_col = -1;
    screen.colours_known = false;
}

void term_render(TermScreen& s, const TermCell* cells, int32_t columns, int32_t rows, std::string& out) {
    const bool full =
        !s.valid || s.columns != columns || s.rows != rows || s.shown_top != s.top || s.shown_left != s.left;
    if (full) clear_for_cells(s, columns, rows, out);
    for (int32_t r = 0; r < rows; ++r) {
        // A row the same, byte for byte, as the one shown is skipped whole:
        // at the prompt all rows but the countdown's are.
        if (!full && std::memcmp(cells + size_t(r) * columns, s.shown.data() + size_t(r) * columns,
                                 size_t(columns) * sizeof(TermCell)) == 0)
            continue;
        for (int32_t c = 0; c < columns; ++c) {
            const size_t i = size_t(r) * columns + c;
            const TermCell& cell = cells[i];
            if (!full && shows_same(s, cell, s.shown[i])) continue;
            // A black space after a full clear is already there.
            if (full && cell.ch == ' ' && shows_same(s, cell, TermCell{})) {
                s.shown[i] = cell;
                continue;
            }
            write_cell(s, cell, r, c, out);
            s.shown[i] = cell;
        }
    }
}

void term_render_message(TermScreen& s, const std::vector<std::string>& lines, std::string& out) {
    out += s.caps->reset_attributes;
    out += s.caps->clear;
    for (size_t r = 0; r < lines.size(); ++r) {
        term_caps_move(*s.caps, int32_t(r), 0, out);
        out += lines[r];
    }
    term_screen_invalidate(s);
}

std::string term_enter_bytes(const TermCaps& caps) {
    return caps.enter_screen + caps.keypad_on + caps.mouse_off + caps.hide_cursor + caps.reset_attributes + caps.clear;
}

std::string term_restore_bytes(const TermCaps& caps, int32_t rows) {
    std::string out = "\x18" + caps.reset_attributes + caps.show_cursor + caps.keypad_off;
    if (!caps.leave_screen.empty()) {
        out += caps.leave_screen;
    } else {
        out += caps.clear;
        term_caps_move(caps, rows > 0 ? rows - 1 : 0, 0, out);
    }
    return out;
}
