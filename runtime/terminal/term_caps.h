// What the terminal is told to do, as bytes: the output capabilities of its
// terminfo entry, or built-in xterm sequences for a terminal that has not
// been looked up (the unit tests' renderer).
#pragma once
#include <cstdint>
#include <string>

// The terminal colours the renderer uses (the console's sixteen).
constexpr int32_t TERM_CAPS_COLOURS = 16;

struct TermCaps {
    bool builtin = true;                       // the xterm sequences below, not a terminfo entry
    std::string enter_screen = "\x1b[?1049h";  // alternate screen on (empty: the terminal has none)
    std::string leave_screen = "\x1b[?1049l";
    std::string hide_cursor = "\x1b[?25l";
    std::string show_cursor = "\x1b[?25h";
    std::string clear = "\x1b[2J";  // the whole screen, in the background colour in force
    std::string reset_attributes = "\x1b[0m";
    std::string keypad_on, keypad_off;          // keypad transmit mode (its keys as the entry names them)
    std::string mouse_off;                      // every mouse-tracking mode off
    std::string move_to;                        // terminfo's cup; empty: built-in CSI row;col H
    std::string bold;                           // bright foregrounds on an eight-colour terminal
    int32_t colours = TERM_CAPS_COLOURS;        // 0: none, 8: eight plus bold, 16 or more: sixteen
    std::string foreground[TERM_CAPS_COLOURS];  // set_a_foreground of each colour (terminfo only)
    std::string background[TERM_CAPS_COLOURS];
    bool ascii = false;  // the locale's character set is not UTF-8: ASCII stand-ins
};

// The caps of the built-in xterm sequences.
const TermCaps& term_caps_builtin();

// Append the bytes that move the cursor to a row and column (0-based).
void term_caps_move(const TermCaps& caps, int32_t row, int32_t col, std::string& out);
