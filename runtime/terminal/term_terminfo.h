// The terminal's terminfo entry (ncurses' libtinfo), read once at start:
// its output capabilities, its key strings, and its size when the terminal
// reports none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/terminal/term_caps.h"
#include "runtime/terminal/term_keys.h"

// Look up TERM. False, with a one-line reason, when there is no entry or the
// terminal cannot address the cursor (dumb, unset, unknown).
bool term_terminfo_load(TermCaps& caps, std::string* why);

// The key strings the loaded entry names (cursor and editing keys, F1 to F12,
// keypad Enter, back tab), each with its key.
std::vector<TermKeySequence> term_terminfo_keys();

// The size to use when the terminal reports 0x0: LINES and COLUMNS when both
// are set, else the entry's lines and cols. False when neither says.
bool term_terminfo_size(int32_t* columns, int32_t* rows);
