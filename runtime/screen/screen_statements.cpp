// The screen statements on the write page: clear, colours per screen mode,
// cursor position and shape (with the 80x50 extension of the untouched
// start-up screen), the text window, and the cursor and width queries.
#include "runtime/screen/screen_statements.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/conv_memory.h"
#include "runtime/core/errors.h"
#include "runtime/screen/screen_internal.h"
#include "runtime/screen/text_output.h"

namespace {

// Graphics point to the centre of the viewport (in logical coordinates when
// the page has a logical window).
void centre_graphics_point(ScreenImage* w) {
    float extent_x = static_cast<float>(w->view_x2 - w->view_x1 + 1);
    float extent_y = static_cast<float>(w->view_y2 - w->view_y1 + 1);
    if (w->view_state == VIEW_LOGICAL_WINDOW) {
        w->gfx_x = extent_x / w->win_scale_x / 2 + w->win_offset_x;
        w->gfx_y = extent_y / w->win_scale_y / 2 + w->win_offset_y;
    } else {
        w->gfx_x = extent_x / 2;
        w->gfx_y = extent_y / 2;
    }
}

// The viewport rectangle of a pixel page filled with a colour, clipped.
void fill_viewport(ScreenImage* w, uint32_t fill) {
    const int64_t x1 = std::max<int64_t>(std::min(w->view_x1, w->view_x2), 0);
    const int64_t x2 = std::min<int64_t>(std::max(w->view_x1, w->view_x2), w->width - 1);
    const int64_t y1 = std::max<int64_t>(std::min(w->view_y1, w->view_y2), 0);
    const int64_t y2 = std::min<int64_t>(std::max(w->view_y1, w->view_y2), w->height - 1);
    if (!w->data || x1 > x2 || y1 > y2) return;
    img_rows_written(w, y1, y2 + 1);
    for (int64_t y = y1; y <= y2; ++y) {
        size_t at = static_cast<size_t>(y) * w->width + static_cast<size_t>(x1);
        size_t n = static_cast<size_t>(x2 - x1 + 1);
        if (w->bytes_per_unit == 4) {
            uint32_t* p = reinterpret_cast<uint32_t*>(w->data) + at;
            std::fill(p, p + n, fill);
        } else {
            std::memset(w->data + at, static_cast<uint8_t>(fill), n);
        }
    }
}

// Clears a pixel page (whole page, or the viewport while one is set).
void clear_pixels(ScreenImage* w, uint32_t fill, bool whole_page) {
    if (whole_page || w->view_state == VIEW_NONE)
        fill_pixel_rows(w, 0, w->height, fill);
    else
        fill_viewport(w, fill);
    centre_graphics_point(w);
}

bool in_range(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }

// Colour limits of rt_color per mode: inclusive bounds for fg and bg, and
// whether a border is accepted.
struct ColourLimits {
    uint32_t fg_max;
    uint32_t bg_max;
    bool border_ok;
};

bool colour_limits(uint32_t mode, ColourLimits* limits) {
    switch (mode) {
        case 0: *limits = {31, 15, true}; return true;
        case 7:
        case 8:
        case 12: *limits = {15, 15, false}; return true;
        case 13:
        case 256: *limits = {255, 255, false}; return true;
        case 11: *limits = {1, 1, false}; return true;
        case 32: *limits = {0xFFFFFFFFu, 0xFFFFFFFFu, false}; return true;
        case 9: *limits = {15, 63, false}; return true;
        case 10: *limits = {3, 8, false}; return true;
        case 2: *limits = {1, 15, false}; return true;
        case 1: *limits = {15, 0xFFFFFFFFu, false}; return true;
        default: return false;
    }
}

// rt_locate's extension of the untouched 80x25 start-up screen to 80x50:
// the 25 rows of text and the colours survive the rebuild.
void extend_to_80x50() {
    uint8_t saved[4000];
    std::memcpy(saved, rt_conv_memory + CONV_TEXT, sizeof saved);
    const uint32_t fg = rt_pages.write->fg_colour, bg = rt_pages.write->bg_colour;
    rt_width(80, 50);
    std::memcpy(rt_conv_memory + CONV_TEXT, saved, sizeof saved);
    if (rt_pages.write) {
        rt_pages.write->fg_colour = fg;
        rt_pages.write->bg_colour = bg;
    }
}

// A colour statement's colours stored by the page's mode: as the page's
// colours, or into its palette where the mode shows the background (or, in
// mode 1, the foreground and the palette's set) through palette entries.
void store_colours(ScreenImage* w, uint32_t fg, uint32_t bg, bool fg_given, bool bg_given) {
    uint32_t* palette = w->palette;
    switch (w->mode) {
        case 0:
            if (fg_given) w->fg_colour = fg;
            if (bg_given) w->bg_colour = bg & 7;
            break;
        case 12:
        case 13:
        case 256:
        case 11:
        case 32:
            if (fg_given) w->fg_colour = fg;
            if (bg_given) w->bg_colour = bg;
            break;
        case 7:
        case 8:
        case 2:
            if (fg_given) w->fg_colour = fg;
            if (bg_given && palette) palette[0] = rt_palette_256[bg];
            break;
        case 9:
            if (fg_given) w->fg_colour = fg;
            if (bg_given && palette) palette[0] = rt_palette_64[bg];
            break;
        case 10:
            if (fg_given) w->fg_colour = fg;
            if (bg_given && palette) palette[4] = bg;
            break;
        case 1:
            if (!palette) break;
            if (fg_given) palette[0] = rt_palette_256[fg];
            if (bg_given) {
                // Odd: cyan, magenta, light grey; even: green, red, brown.
                const int first = (bg & 1) ? 3 : 2;
                for (int i = 0; i < 3; ++i) palette[1 + i] = rt_palette_256[first + 2 * i];
            }
            break;
        default: break;
    }
}

// The arguments of rt_locate, each with whether it was given.
struct LocateArguments {
    int32_t row, col, cursor, start, stop;
    bool row_given, col_given, cursor_given, start_given, stop_given;
};

// A row below the text window is the grid's last row, or on the untouched
// start-up screen a row up to 50, which extends that screen to 80x50 once.
// Returns the write page the row is on; null when the row is refused (with
// the error raised) or no page is left.
ScreenImage* page_for_row(ScreenImage* w, const LocateArguments& a) {
    if (a.row < w->view_top) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return nullptr;
    }
    if (a.row == img_text_rows(w) || a.row <= w->view_bottom) return w;
    if (!rt_default_screen_untouched) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return nullptr;
    }
    rt_default_screen_untouched = 0;
    if (a.row > 50 || !w->is_text || (a.col_given && (a.col < 1 || a.col > img_text_columns(w)))) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return nullptr;
    }
    extend_to_80x50();
    return rt_error_pending() ? nullptr : rt_pages.write;
}

// The column on the grid, the cursor switch 0 or 1, the shape's lines 0 to
// 31, and the row on the grid or in the text window, which is row 1 on an
// image lower than one glyph.
bool locate_arguments_valid(const ScreenImage& w, const LocateArguments& a) {
    if (a.col_given && (a.col < 1 || a.col > img_text_columns(&w))) return false;
    if (a.cursor_given && a.cursor != 0 && a.cursor != 1) return false;
    if (a.start_given && !in_range(static_cast<uint32_t>(a.start), 0, 31)) return false;
    if (a.stop_given && !in_range(static_cast<uint32_t>(a.stop), 0, 31)) return false;
    return !a.row_given || a.row <= std::max(img_text_rows(&w), int32_t{w.view_bottom});
}

// The cursor to the given row and column; a wrap waiting at the end of a row
// is cancelled by either, and without them is marked as located.
void move_cursor(ScreenImage* w, const LocateArguments& a) {
    if (a.row_given) {
        w->cursor_row = static_cast<int16_t>(a.row);
        w->wrap_pending = WRAP_NONE;
    }
    if (a.col_given) {
        w->cursor_col = static_cast<int16_t>(a.col);
        w->wrap_pending = WRAP_NONE;
    }
    if (!a.row_given && !a.col_given && w->wrap_pending) w->wrap_pending = WRAP_PENDING_LOCATED;
}

// Every page of the screen takes the write page's cursor visibility, its
// cursor shape, or both: the screen has one cursor.
void share_cursor(const ScreenImage* w, bool visibility, bool shape) {
    for (int32_t p = 0; p < rt_pages.count; ++p) {
        ScreenImage* page = img_get(rt_pages.entries[p]);
        if (!page || !rt_pages.entries[p]) continue;
        if (visibility) page->cursor_visible = w->cursor_visible;
        if (shape) {
            page->cursor_start = w->cursor_start;
            page->cursor_stop = w->cursor_stop;
        }
    }
}

// The cursor's visibility and shape (its first and last pixel lines).
void set_cursor_look(ScreenImage* w, const LocateArguments& a) {
    if (a.cursor_given) w->cursor_visible = a.cursor != 0;
    if (a.start_given) w->cursor_start = static_cast<uint8_t>(a.start);
    if (a.stop_given) w->cursor_stop = static_cast<uint8_t>(a.stop);
    const bool shape_given = a.start_given || a.stop_given;
    if ((w->flags & IMG_SCREEN_PAGE) && (a.cursor_given || shape_given)) share_cursor(w, a.cursor_given, shape_given);
}

}  // namespace

void rt_cls(int32_t kind, uint32_t fill, int32_t flags) {
    if (rt_error_pending()) return;
    ScreenImage* w = rt_pages.write;
    if (!w) return;
    const bool kind_given = flags & CLS_KIND_GIVEN;
    if (!(flags & CLS_FILL_GIVEN)) {
        fill = w->bg_colour;
    } else if (w->bytes_per_unit != 4 && fill > w->colour_mask) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return;
    }
    if (kind_given && (kind < 0 || kind > 2)) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return;
    }
    img_clamp_cursor(w);
    w->cursor_row = w->view_top;
    w->cursor_col = 1;
    w->draw_angle = 0.0;
    w->draw_scale = 1.0;
    const uint8_t blank = text_attribute(w->fg_colour, fill);
    if (!kind_given) {
        if (w->is_text) {
            fill_text_rows(w, w->view_top, w->view_bottom, blank);
            fill_text_rows(w, w->height, w->height, blank);
        } else {
            clear_pixels(w, fill, false);
        }
    } else if (kind == 0) {
        if (w->is_text)
            fill_text_rows(w, 1, w->height, blank);
        else
            clear_pixels(w, fill, true);
    } else if (kind == 1) {
        if (!w->is_text) clear_pixels(w, fill, false);
    } else {
        if (w->is_text) {
            fill_text_rows(w, w->view_top, w->view_bottom, blank);
        } else {
            const int64_t fh = font_height_of(w->font);
            fill_pixel_rows(w, (w->view_top - 1) * fh, w->view_bottom * fh, fill);
        }
    }
    // The function-key label line is never shown, so there is nothing to redraw.
}

void rt_color(uint32_t fg, uint32_t bg, uint32_t border, int32_t flags) {
    (void)border;
    if (rt_error_pending()) return;
    ScreenImage* w = rt_pages.write;
    if (!w || (flags & (COLOR_FG_GIVEN | COLOR_BG_GIVEN | COLOR_BORDER_GIVEN)) == 0) return;
    const bool fg_given = flags & COLOR_FG_GIVEN, bg_given = flags & COLOR_BG_GIVEN,
               border_given = flags & COLOR_BORDER_GIVEN;
    ColourLimits limits;
    if (!colour_limits(w->mode, &limits) || (fg_given && !in_range(fg, 0, limits.fg_max)) ||
        (bg_given && !in_range(bg, 0, limits.bg_max)) || (border_given && !limits.border_ok)) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return;
    }
    store_colours(w, fg, bg, fg_given, bg_given);
}

void rt_locate(int32_t row, int32_t col, int32_t cursor, int32_t start, int32_t stop, int32_t flags) {
    if (rt_error_pending()) return;
    ScreenImage* w = rt_pages.write;
    if (!w) return;
    const LocateArguments a{row,
                            col,
                            cursor,
                            start,
                            stop,
                            (flags & LOCATE_ROW_GIVEN) != 0,
                            (flags & LOCATE_COL_GIVEN) != 0,
                            (flags & LOCATE_CURSOR_GIVEN) != 0,
                            (flags & LOCATE_START_GIVEN) != 0,
                            (flags & LOCATE_STOP_GIVEN) != 0};
    if (a.row_given) w = page_for_row(w, a);
    if (!w) return;
    if (!locate_arguments_valid(*w, a)) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return;
    }
    move_cursor(w, a);
    set_cursor_look(w, a);
}

int32_t rt_csrlin() {
    if (rt_error_pending()) return 0;
    const ScreenImage* w = rt_pages.write;
    if (!w) return 0;
    if (w->wrap_pending) return w->cursor_row < w->view_bottom ? w->cursor_row + 1 : w->view_bottom;
    return w->cursor_row;
}

int32_t rt_pos() {
    if (rt_error_pending()) return 0;
    const ScreenImage* w = rt_pages.write;
    if (!w) return 0;
    return w->wrap_pending ? 1 : w->cursor_col;
}

void rt_view_print(int32_t top, int32_t bottom, int32_t given) {
    if (rt_error_pending()) return;
    ScreenImage* w = rt_pages.write;
    if (!w) return;
    const int32_t rows = std::min(img_text_rows(w), 32767);
    if (given) {
        if (top < 1 || top > bottom || bottom > rows) {
            rt_error(ERR_ILLEGAL_FUNCTION_CALL);
            return;
        }
        w->view_top = static_cast<int16_t>(top);
        w->view_bottom = static_cast<int16_t>(bottom);
        w->cursor_row = static_cast<int16_t>(top);
    } else {
        w->view_top = 1;
        w->view_bottom = static_cast<int16_t>(std::max(rows, 1));
        w->cursor_row = 1;
    }
    w->cursor_col = 1;
    w->wrap_pending = WRAP_NONE;
}

int32_t rt_image_width(int32_t handle, int32_t use_handle) {
    if (rt_error_pending()) return 0;
    const ScreenImage* image = rt_pages.write;
    if (use_handle) image = page_image_for_handle(handle);
    return image ? image->width : 0;
}

void rt_control_chars(int32_t setting) {
    if (rt_error_pending()) return;
    rt_control_chars_off = setting == 2 ? 1 : 0;
}
