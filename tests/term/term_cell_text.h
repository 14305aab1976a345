// A text cell for the terminal renderer's tests: a character in colours.
#pragma once
#include <cstdint>
#include "runtime/terminal/term_cells.h"

inline TermCell text(char c, uint32_t fg = 0xAAAAAA, uint32_t bg = 0x000000) {
    TermCell cell;
    cell.ch = uint8_t(c);
    cell.cp437 = uint8_t(c);
    cell.fg = fg;
    cell.bg = bg;
    return cell;
}
