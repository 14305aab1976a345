// Screen statements: clear, colour, cursor position and shape, the text
// window, and the cursor and width queries. All act on the write page.
#pragma once
#include <cstdint>

// The "argument given" bits of the statements' flags words.
constexpr int32_t CLS_KIND_GIVEN = 1;
constexpr int32_t CLS_FILL_GIVEN = 2;
constexpr int32_t COLOR_FG_GIVEN = 1;
constexpr int32_t COLOR_BG_GIVEN = 2;
constexpr int32_t COLOR_BORDER_GIVEN = 4;
constexpr int32_t LOCATE_ROW_GIVEN = 1;
constexpr int32_t LOCATE_COL_GIVEN = 2;
constexpr int32_t LOCATE_CURSOR_GIVEN = 4;
constexpr int32_t LOCATE_START_GIVEN = 8;
constexpr int32_t LOCATE_STOP_GIVEN = 16;
// rt_view_print's given: 0 the whole screen, nonzero the rows top to bottom.
constexpr int32_t VIEW_PRINT_ROWS_GIVEN = 1;

// flags: CLS_KIND_GIVEN, CLS_FILL_GIVEN.
void rt_cls(int32_t kind, uint32_t fill, int32_t flags);
// flags: COLOR_FG_GIVEN, COLOR_BG_GIVEN, COLOR_BORDER_GIVEN.
void rt_color(uint32_t fg, uint32_t bg, uint32_t border, int32_t flags);
// flags: LOCATE_ROW_GIVEN to LOCATE_STOP_GIVEN.
void rt_locate(int32_t row, int32_t col, int32_t cursor, int32_t start, int32_t stop, int32_t flags);
int32_t rt_csrlin();
int32_t rt_pos();
void rt_view_print(int32_t top, int32_t bottom, int32_t given);
int32_t rt_image_width(int32_t handle, int32_t use_handle);
void rt_control_chars(int32_t setting);
