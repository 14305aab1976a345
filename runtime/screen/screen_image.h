// ScreenImage and the ImageTable: every text page and pixel image the program
// shows or draws into, addressed by index (programs use the handle -index).
// Records never move once allocated, so the frame composer may read the
// display page on another thread while the table grows.
#pragma once
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

// view_state: the page's graphics viewport.
constexpr uint8_t VIEW_NONE = 0;            // no viewport: the whole page
constexpr uint8_t VIEW_VIEWPORT = 1;        // a viewport in pixel coordinates
constexpr uint8_t VIEW_LOGICAL_WINDOW = 2;  // a viewport with logical window coordinates

// ScreenImage::print_mode: which pixels of a glyph text stores into a pixel image.
constexpr uint8_t PRINT_MODE_FG = 1;  // the glyph's on pixels only, in the foreground colour
constexpr uint8_t PRINT_MODE_BG = 2;  // its off pixels only, in the background colour
constexpr uint8_t PRINT_MODE_BOTH = PRINT_MODE_FG | PRINT_MODE_BG;  // both (the default)

// ScreenImage::wrap_pending: the deferred line end; printing treats both set
// values alike.
constexpr uint8_t WRAP_NONE = 0;
constexpr uint8_t WRAP_PENDING = 1;          // a print filled the last column
constexpr uint8_t WRAP_PENDING_LOCATED = 2;  // and a bare locate since: the cursor shows on the next row

struct ScreenImage {
    void* lock;                   // memory-block lock record for direct memory access, or null
    uint64_t lock_id;             // identifier of that lock, 0 = none (released when the image is freed)
    uint8_t in_use;               // 1 while the index is allocated
    uint8_t is_text;              // 1 for a text page, 0 for a pixel image
    uint8_t is_console;           // 1 for the console image whose printing goes to standard output
    uint16_t width;               // columns of a text page, pixels of a pixel image
    uint16_t height;              // rows of a text page, pixels of a pixel image
    uint8_t bytes_per_unit;       // 2 per text cell, 1 per palette pixel, 4 per 32-bit pixel
    uint8_t bits_per_unit;        // 16 for text; 1, 2, 4 or 8 for palette images; 32
    uint32_t colour_mask;         // (1 << bits_per_unit) - 1, all ones from 32 bits; 1-byte stores are ANDed with it
    uint16_t mode;                // screen mode it was made for; 256 a free 8-bit image, 32 a 32-bit image
    uint32_t fg_colour;           // foreground colour (text pages: 0 to 31, 16 to 31 blink)
    uint32_t bg_colour;           // background colour (text pages: 0 to 7)
    uint32_t draw_colour;         // colour of the last graphics operation, fg_colour after defaults
    int32_t font;                 // font handle, an index into the font table
    int16_t view_top;             // first row of the text window, 1-based
    int16_t view_bottom;          // last row of the text window, inclusive
    int16_t cursor_col;           // text cursor column, 1-based
    int16_t cursor_row;           // text cursor row, 1-based
    uint8_t cursor_visible;       // 1 = the frame composer draws the cursor (text pages)
    uint8_t cursor_start;         // cursor shape: first scan line, 0 to 31
    uint8_t cursor_stop;          // cursor shape: last scan line, 0 to 31
    uint8_t* data;                // cells or pixels, row-major, width * bytes_per_unit bytes a row
    uint32_t flags;               // bit 0 owns palette, bit 1 screen page, bit 2 owns data
    uint32_t* palette;            // 256 entries 0xAARRGGBB, null for 32-bit images
    uint32_t transparent_colour;  // colour image copies skip, 0xFFFFFFFF = none
    uint8_t blend_off;            // 32-bit images: 1 = stores replace the pixel, 0 = alpha-blend
    uint8_t wrap_pending;         // WRAP_*: the last column was filled and the line end deferred
    uint8_t print_mode;           // PRINT_MODE_*: which glyph pixels text stores into pixels
    int32_t view_x1, view_y1, view_x2, view_y2;  // graphics viewport in pixels, inclusive
    int32_t view_dx, view_dy;                    // origin of graphics coordinates inside the viewport
    float gfx_x, gfx_y;                          // last graphics point, the image's centre by default
    uint8_t view_state;                          // VIEW_NONE, VIEW_VIEWPORT or VIEW_LOGICAL_WINDOW
    float win_scale_x, win_scale_y;              // logical-window scale, 1.0 by default
    float win_offset_x, win_offset_y;            // logical-window offset, 0 by default
    float win_x1, win_y1, win_x2, win_y2;        // logical-window bounds, 0, 0, width - 1, height - 1 by default
    double draw_angle;                           // turtle-graphics angle, 0.0 by default
    double draw_scale;                           // turtle-graphics scale, 1.0 by default
    // Row writes (img_rows_written): every write to data gives the image a
    // new write serial. An image whose data the screen layer allocated also
    // marks the rows written (pixel rows, or text rows of a text page), one
    // bit a row (RowMarks), since it was last a page copy's target, so that
    // a copy can restore it by those rows alone, and since the frame composer
    // last looked at it between statements, so that the composer need look
    // at those rows alone. Null for other images, and when memory ran out.
    uint64_t write_serial;
    uint64_t* rows_since_copy;
    uint64_t* rows_since_frame;
    // The image this one was made a copy of by its last page copy (index,
    // 0 none) and that image's write serial then.
    int32_t copied_from;
    uint64_t copied_from_serial;
};

// Sets of rows, one bit a row: row y is bit y % 64 of word y / 64.
constexpr int32_t ROW_MARK_BITS = 64;
inline size_t row_mark_words(int32_t rows) { return (size_t(rows) + ROW_MARK_BITS - 1) / ROW_MARK_BITS; }

// Calls visit(y) for each row marked in marks (rows rows), in order, and
// leaves the set empty. A visit may mark rows again: the marks were read
// before it, and the set is emptied word by word as it is read.
template <class Visit>
void row_marks_take(uint64_t* marks, int32_t rows, Visit visit) {
    const size_t words = row_mark_words(rows);
    for (size_t w = 0; w < words; ++w) {
        uint64_t bits = marks[w];
        marks[w] = 0;
        while (bits != 0) {
            visit(static_cast<int32_t>(w * ROW_MARK_BITS) + std::countr_zero(bits));
            bits &= bits - 1;
        }
    }
}

constexpr uint32_t IMG_OWNS_PALETTE = 1u << 0;
constexpr uint32_t IMG_SCREEN_PAGE = 1u << 1;
constexpr uint32_t IMG_OWNS_DATA = 1u << 2;

// Every write to an image's data reports the rows it changed, first to
// end - 1 (clipped to the image); the data of an image the screen layer
// allocated (IMG_OWNS_DATA) changes in no other way, so a page copy and the
// composer may trust the report. Program thread.
void img_rows_written(ScreenImage* image, int64_t first, int64_t end);

// The record of an index (null when the index lies outside the table).
ScreenImage* img_get(int32_t index);

int32_t img_new_index();
int32_t img_free_index(int32_t index);
int32_t img_wrap(uint8_t* data, int32_t width, int32_t height, int32_t mode);
int32_t img_create(int32_t width, int32_t height, int32_t mode);
void img_reset_palette(ScreenImage* image);
void img_set_font(int32_t font, ScreenImage* image);
void img_reset_colours();

// True when -handle names an allocated image (handle < 0).
bool img_handle_valid(int32_t handle);

// Next-index counter and capacity of the table.
int32_t img_next_index();
int32_t img_capacity();

// Start-up: take indices 0 and 1, both left not in use.
void img_table_init();

// Number of text rows and columns of an image (cells, or pixels / font size).
int32_t img_text_rows(const ScreenImage* image);
int32_t img_text_columns(const ScreenImage* image);
