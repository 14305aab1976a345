// Text output on the write page: printing with control characters, the
// deferred line end, wrapping, and scrolling of the text window.
#pragma once
#include <cstdint>
#include "runtime/strings/rt_string.h"

struct ScreenImage;

// rt_print's line_end: leave the cursor after the text, or end the line.
constexpr int32_t PRINT_NO_LINE_END = 0;
constexpr int32_t PRINT_LINE_END = 1;
void rt_print(RtString* s, int32_t line_end);
void rt_print_fit(RtString* s);
void text_newline();
void text_put_char(uint32_t code);
void rt_print_zone();
int32_t rt_print_width(RtString* s, int32_t handle, int32_t use_handle);

// Where printing on a page goes on: its cursor and deferred line end. Line
// input keeps it where the typed line starts, to print the line again there.
struct PrintPosition {
    int16_t row;
    int16_t col;
    uint8_t wrap_pending;
};
PrintPosition text_print_position(const ScreenImage* page);
void text_set_print_position(ScreenImage* page, PrintPosition at);

// Shows (1) or hides (0) the cursor of a text page; returns the setting before.
uint8_t text_set_cursor_visible(ScreenImage* page, uint8_t visible);
