// Writing cells to the terminal: colours as the terminal's colours or 24-bit
// colour, characters as UTF-8 or ASCII stand-ins, and the bytes that bring
// the terminal from the cells it shows to new ones, writing only the cells
// that changed. The bytes are the terminal's capabilities (term_caps.h).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "runtime/terminal/term_caps.h"
#include "runtime/terminal/term_cells.h"

enum TermColourDepth { TERM_COLOURS_16 = 0, TERM_COLOURS_24BIT = 1 };

// Bytes that take the terminal over: alternate screen, keypad keys, mouse
// reports off, cursor hidden, cleared.
std::string term_enter_bytes(const TermCaps& caps);
// Bytes that put the terminal back as the program found it: attributes
// reset, cursor shown, main screen; a terminal without an alternate screen
// is cleared and left with the cursor on its bottom row (`rows`). The first
// byte (CAN) ends any escape sequence that was cut off half-written.
std::string term_restore_bytes(const TermCaps& caps, int32_t rows);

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
    bool valid = false;       // false: the terminal's contents are unknown
    int32_t cursor_row = -1;  // 0-based, -1 unknown
    int32_t cursor_col = -1;
    bool colours_known = false;
    uint32_t fg = 0, bg = 0;  // the colours in force when known
    TermColourDepth depth = TERM_COLOURS_16;
    const TermCaps* caps = &term_caps_builtin();
    int32_t top = 0, left = 0;  // where the cells' top left corner is put on the terminal
    int32_t shown_top = 0, shown_left = 0;
    // The bytes of each cursor move made so far, by terminal row and column,
    // for the caps they were made with: a terminfo move is formatted by
    // tiparm, which reads the capability anew on every call.
    std::unordered_map<uint64_t, std::string> moves;
    const TermCaps* moves_caps = nullptr;
};

// Forget what the terminal shows: the next render clears it and writes every cell.
void term_screen_invalidate(TermScreen& screen);

// Append to `out` the bytes that make the terminal show `cells` (columns x
// rows, row-major) with their top left corner at the screen's top and left.
void term_render(TermScreen& screen, const TermCell* cells, int32_t columns, int32_t rows, std::string& out);

// Append the bytes of lines of text from the top left corner, after clearing
// the screen; the screen's cells become unknown.
void term_render_message(TermScreen& screen, const std::vector<std::string>& lines, std::string& out);
