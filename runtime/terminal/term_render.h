// Writing cells to the terminal: colours as 16 terminal colours or 24-bit
// colour, and the escape sequences that bring the terminal from the cells it
// shows to new ones, writing only the cells that changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/terminal/term_cells.h"

enum TermColourDepth { TERM_COLOURS_16 = 0, TERM_COLOURS_24BIT = 1 };

// Bytes that put the terminal back as the program found it: attributes
// reset, cursor shown, main screen. The first byte (CAN) ends any escape
// sequence that was cut off half-written.
constexpr const char* TERM_RESTORE = "\x18\x1b[0m\x1b[?25h\x1b[?1049l";
// Bytes that take the terminal over: alternate screen, cursor hidden, cleared.
constexpr const char* TERM_ENTER = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";

// The terminal colour (0 to 15, in the terminal's order: black, red, green,
// yellow, blue, magenta, cyan, white, then the bright ones) nearest to a
// colour 0xRRGGBB among the sixteen console colours.
int32_t term_colour_16(uint32_t rgb);

// The depth the terminal offers, from the value of COLORTERM ("truecolor"
// and "24bit" mean 24-bit colour; anything else, null included, 16 colours).
TermColourDepth term_colour_depth(const char* colorterm);

// What the terminal shows, as far as the renderer has told it.
struct TermScreen {
    int32_t columns = 0, rows = 0;
    std::vector<TermCell> shown;
    bool valid = false;          // false: the terminal's contents are unknown
    int32_t cursor_row = -1;     // 0-based, -1 unknown
    int32_t cursor_col = -1;
    bool colours_known = false;
    uint32_t fg = 0, bg = 0;     // the colours in force when known
    TermColourDepth depth = TERM_COLOURS_16;
};

// Forget what the terminal shows: the next render clears it and writes every cell.
void term_screen_invalidate(TermScreen& screen);

// Append to `out` the bytes that make the terminal show `cells` (columns x
// rows, row-major) at its top left corner.
void term_render(TermScreen& screen, const TermCell* cells, int32_t columns, int32_t rows, std::string& out);

// Append the bytes that clear the screen and write one line of text at its
// top left in the terminal's default colours; the screen's cells become
// unknown.
void term_render_message(TermScreen& screen, const std::string& text, std::string& out);
