// The terminal's size against the screen's: the message shown while the
// terminal is too small, and where a smaller screen sits in a larger one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The narrowest terminal the size message is laid out for; narrower ones
// get its words cut.
constexpr int32_t TERM_SIZE_MESSAGE_MIN_COLUMNS = 20;

// The size message, its words wrapped to the terminal's width: the size the
// screen needs and the size the terminal has (0x0 when it tells none).
std::vector<std::string> term_size_message(int32_t need_columns, int32_t need_rows, int32_t columns, int32_t rows);

// The offset that centres `inner` cells in `outer` (0 when it does not fit).
inline int32_t term_size_centre_offset(int32_t outer, int32_t inner) { return outer > inner ? (outer - inner) / 2 : 0; }

// Whether a screen of the given size does not fit the terminal (never before
// the first frame, whose size is 0x0).
inline bool term_size_too_small(int32_t columns, int32_t rows, int32_t need_columns, int32_t need_rows) {
    return need_columns > 0 && (columns < need_columns || rows < need_rows);
}
