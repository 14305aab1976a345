// compose_frame: turns the display page into a 32-bit frame in the
// FrameRing when something visible changed since the last frame. Palette
// pages and 32-bit pages are composed here; text pages in text_frame.cpp.
#include "runtime/display/frame_composer.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/core/rt_check.h"
#include "runtime/core/timing.h"
#include "runtime/display/composer_internal.h"
#include "runtime/display/display_statements.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"

std::atomic<int32_t> display_frame_count{0};
std::atomic<int32_t> display_frame_done{0};
std::atomic<int32_t> display_frame_size_width{0};
std::atomic<int32_t> display_frame_size_height{0};

void frame_count_tick() { display_frame_count.fetch_add(1); }

namespace {

// One composer at a time. The caches below, the text-page caches
// (text_frame.cpp) and the composer's side of the ring (frame_ring.cpp) have
// no lock: they belong to the one thread that is composing. The frame thread
// composes while automatic display is on; the program thread composes
// between statements only while it is off, and the frame thread hands
// composing over by switching it off at the end of a call (compose_finish_call),
// after it has left the composer. Checked builds hold the rule with a flag
// taken at the start of every composition and given back before that
// hand-over. The flag is relaxed: it orders nothing, so that it cannot hide
// from ThreadSanitizer a hand-over that lacks an order of its own.
// Only checked builds touch it (clang would call it unneeded elsewhere).
[[maybe_unused]] std::atomic<bool> composer_inside{false};

void compose_enter() {
    if constexpr (RT_CHECKED) {
        const bool another_inside = composer_inside.exchange(true, std::memory_order_relaxed);
        RT_CHECK(!another_inside, "a second composer entered while one was composing (one composer at a time)");
    }
}

void compose_leave() {
    if constexpr (RT_CHECKED) composer_inside.store(false, std::memory_order_relaxed);
}

enum class PageKind { none, text, palette, truecolour };

// The kind of page the last published frame came from: the text and palette
// caches are separate, so a frame of another kind never counts as valid.
PageKind last_kind = PageKind::none;

// Palette-page caches: the pixel bytes and colours as last composed, and the
// page record and data they were taken from.
uint8_t* pixel_copy = nullptr;
size_t pixel_copy_size = 0;
uint32_t pixel_palette_copy[256];
const ScreenImage* pixel_copy_page = nullptr;
const uint8_t* pixel_copy_data = nullptr;

// Incremental drawing of palette pages. Every composition takes the next
// frame serial; a palette-page buffer keeps the serial of the frame it
// holds (FrameSlot::content_serial) when it is recycled. The caches
// remember the serial at which each pixel row and the colours last changed,
// so a recycled buffer needs only the rows that changed after its frame: at
// the game's prompt, the countdown and the typed line, not the whole screen.
uint64_t* palette_row_changed_at = nullptr;
size_t palette_row_capacity = 0;
size_t row_width = 0;  // the page width the rows were counted in
uint64_t palette_serial = 0;

// The serial of the last frame taken (every kind of page).
uint64_t last_serial = 0;

// For each pixel row of the last published frame, the serial of the frame in
// which it last changed, whatever the page kind; handed to the front ends
// with each frame (FrameSlot::row_changed_at). Null or too short when memory ran
// out: frames then carry no row serials and count as changed everywhere.
uint64_t* frame_row_changed_at = nullptr;
int32_t frame_row_capacity = 0;
int32_t frame_row_width = 0, frame_row_height = 0;

// Makes frame_row_changed_at fit a frame of width x height; a frame of another size
// changed in every row. False when there is no room for the rows.
bool compose_fit_frame_rows(int32_t width, int32_t height, uint64_t serial) {
    if (height > frame_row_capacity) {
        auto* rows = static_cast<uint64_t*>(std::malloc(size_t(height) * sizeof(uint64_t)));
        if (rows == nullptr) return false;
        std::free(frame_row_changed_at);
        frame_row_changed_at = rows;
        frame_row_capacity = height;
        frame_row_height = 0;
    }
    if (width != frame_row_width || height != frame_row_height) {
        std::fill(frame_row_changed_at, frame_row_changed_at + height, serial);
        frame_row_width = width;
        frame_row_height = height;
    }
    return true;
}

// The text rows the last text frame drew cells in.
bool* text_rows_drawn = nullptr;
int32_t text_rows_capacity = 0;

// Rows first to last - 1 of the frame changed in the frame of this serial.
void compose_mark_frame_rows(int32_t first, int32_t last, uint64_t serial) {
    std::fill(frame_row_changed_at + first, frame_row_changed_at + last, serial);
}

// Copies the row serials into slot s (its own array, grown when needed).
void compose_hand_rows_to_slot(FrameSlot& slot, bool rows_known) {
    const int32_t height = slot.frame_height;
    if (rows_known && height > slot.row_capacity) {
        auto* rows = static_cast<uint64_t*>(std::malloc(size_t(height) * sizeof(uint64_t)));
        std::free(slot.row_changed_at);
        slot.row_changed_at = rows;
        slot.row_capacity = rows != nullptr ? height : 0;
    }
    if (!rows_known || slot.row_changed_at == nullptr) {
        // Unknown rows: a presenter takes the whole frame.
        frame_row_height = 0;
        std::free(slot.row_changed_at);
        slot.row_changed_at = nullptr;
        slot.row_capacity = 0;
        return;
    }
    std::memcpy(slot.row_changed_at, frame_row_changed_at, size_t(height) * sizeof(uint64_t));
}

// Claims the previous frame for this composition; true when it is valid.
bool compose_begin() { return rt_prev_frame_valid.exchange(PREV_FRAME_COMPOSING) == PREV_FRAME_VALID; }

// Ends a composition that got past compose_begin: the previous frame
// stays valid, or becomes the newly published one (valid true), or is
// invalid (a failed allocation: compose afresh next time). A clear made by
// rt_screen meanwhile is kept.
void compose_end(bool valid) {
    int32_t expected = PREV_FRAME_COMPOSING;
    rt_prev_frame_valid.compare_exchange_strong(expected, valid ? PREV_FRAME_VALID : PREV_FRAME_INVALID);
}

// Publishes slot s, a frame of the given serial in which the rows that
// changed were marked in frame_row_changed_at (rows_known), or are unknown.
void compose_publish(int32_t s, PageKind kind, uint64_t serial, bool rows_known) {
    last_kind = kind;
    FrameSlot& slot = display_frame_ring.slots[s];
    if (kind != PageKind::palette) slot.content_serial = 0;
    slot.serial = serial;
    compose_hand_rows_to_slot(slot, rows_known);
    ring_publish(s);
}

// Mode 10 is a monochrome mode: entries 4 to 7 hold the attribute levels
// 0 to 8 of attributes 0 to 3, each a pair of intensities (off, normal,
// bright) between which the level alternates; entries 0 to 3 show the
// intensity of the current phase, which flips every 512 ms.
void compose_mode10_palette(uint32_t* palette) {
    static const uint8_t phases[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {2, 1}};
    static const uint32_t intensity[3] = {0xFF000000u, 0xFFAAAAAAu, 0xFFFFFFFFu};
    const int phase = (rt_clock_ms() >> 9) & 1;
    for (int i = 0; i < 4; ++i) {
        const uint32_t level = palette[4 + i];
        palette[i] = level < 9 ? intensity[phases[level][phase]] : intensity[0];
    }
}

enum class Outcome { unchanged, published, failed };

// Sizes the pixel copy and the row serials for the page; a cache that had to
// change clears *valid. False when memory runs out.
bool compose_fit_palette_caches(const ScreenImage& page, size_t n, bool* valid) {
    if (n != pixel_copy_size) {
        auto* resized = static_cast<uint8_t*>(ring_alloc(n));
        if (resized == nullptr) return false;
        std::free(pixel_copy);
        pixel_copy = resized;
        pixel_copy_size = n;
        *valid = false;
    }
    const size_t width = page.width, height = page.height;
    if (width != row_width) {
        row_width = width;
        *valid = false;
    }
    if (height > palette_row_capacity) {
        auto* rows = static_cast<uint64_t*>(ring_alloc(height * sizeof(uint64_t)));
        if (rows == nullptr) return false;
        std::free(palette_row_changed_at);
        palette_row_changed_at = rows;
        palette_row_capacity = height;
        *valid = false;
    }
    return true;
}

// Brings the caches up to date, giving the rows and colours that changed the
// serial, in one pass over the page (or over the rows marked in marks, when
// given; the marks are taken). All 256 colours are kept: a byte beyond the
// mode's colours shows the palette's entry for it rather than a stale one.
// True when a row or one of the colours in use changed, that is when the
// page looks different from the last frame.
bool compose_refresh_palette_caches(const ScreenImage& page, const uint32_t* palette, size_t colours, bool valid,
                                    uint64_t serial, uint64_t* marks) {
    const size_t width = page.width, height = page.height;
    bool changed = !valid;
    if (!valid) {
        {
            PageReadScope reading;
            std::memcpy(pixel_copy, page.data, width * height);
        }
        std::fill(palette_row_changed_at, palette_row_changed_at + height, serial);
        palette_serial = serial;
    } else {
        PageReadScope reading;
        auto refresh_row = [&](size_t y) {
            const uint8_t* now = page.data + y * width;
            uint8_t* copy = pixel_copy + y * width;
            if (std::memcmp(now, copy, width) != 0) {
                std::memcpy(copy, now, width);
                palette_row_changed_at[y] = serial;
                changed = true;
            }
        };
        if (marks != nullptr) {
            row_marks_take(marks, page.height, refresh_row);
        } else {
            for (size_t y = 0; y < height; ++y) refresh_row(y);
        }
    }
    if (std::memcmp(palette, pixel_palette_copy, colours * 4) != 0) changed = true;
    if (palette_serial != serial && std::memcmp(palette, pixel_palette_copy, sizeof pixel_palette_copy) != 0)
        palette_serial = serial;
    std::memcpy(pixel_palette_copy, palette, sizeof pixel_palette_copy);
    return changed;
}

// Draws the cached pixels into the slot's buffer. A buffer of unknown
// content, or one drawn with other colours, is drawn whole; otherwise only
// the runs of rows changed after its frame.
void compose_draw_palette_rows(FrameSlot& slot, size_t width, size_t height, size_t colours) {
    uint32_t* out = slot.pixels;
    const uint64_t held = slot.content_serial;
    if (held == 0 || held < palette_serial) {
        expand_palette_pixels(pixel_copy, width * height, colours, pixel_palette_copy, out);
        return;
    }
    for (size_t y = 0; y < height;) {
        if (palette_row_changed_at[y] <= held) {
            ++y;
            continue;
        }
        size_t end = y + 1;
        while (end < height && palette_row_changed_at[end] > held) ++end;
        expand_palette_pixels(pixel_copy + y * width, (end - y) * width, colours, pixel_palette_copy, out + y * width);
        y = end;
    }
}

// The rows marked since the composer last looked at the page between
// statements, when they are all that may differ from the caches; null when
// the page must be compared whole. A composition between statements takes
// the marks (clearing them here when it compares the whole page): no write
// is under way then, so none can be marked in the middle of being made.
// The frame thread leaves them, so that they gather until the next such
// composition.
uint64_t* compose_rows_to_compare(const ScreenImage* live, const ScreenImage& page, bool valid,
                                  bool between_statements) {
    uint64_t* marks = page.rows_since_frame;
    if (!between_statements || marks == nullptr) return nullptr;
    if (valid && pixel_copy_page == live && pixel_copy_data == page.data) return marks;
    std::fill_n(marks, row_mark_words(page.height), 0);
    return nullptr;
}

// Checked builds, after a composition that compared only the reported rows:
// every row of the page must now equal the copy, since a row that differs
// was written without its report (img_rows_written) and would stay stale on
// screen until something else rewrote it. No write is under way between
// statements, so the whole page can be read.
void compose_check_rows_reported(const ScreenImage& page) {
    const size_t width = page.width;
    for (size_t y = 0; y < page.height; ++y)
        RT_CHECK(std::memcmp(page.data + y * width, pixel_copy + y * width, width) == 0,
                 "a row of the display page differs from the composed copy but was not reported as written "
                 "(img_rows_written)");
}

Outcome compose_palette_page(const ScreenImage* live, const ScreenImage& page, bool valid, bool between_statements) {
    uint32_t palette[256];
    {
        PageReadScope reading;
        std::memcpy(palette, page.palette, sizeof palette);
    }
    if (page.mode == 10) compose_mode10_palette(palette);
    const size_t n = size_t{page.width} * page.height;
    const int bits = page.bits_per_unit;
    const size_t colours = bits >= 8 ? 256 : size_t{1} << bits;

    if (!compose_fit_palette_caches(page, n, &valid)) return Outcome::failed;
    // The caches are brought up to date under the serial the frame will
    // have. When nothing changed no frame takes it; when no slot is free the
    // failed composition makes the next one start afresh, so the rows
    // marked here are never lost.
    const uint64_t serial = last_serial + 1;
    uint64_t* marks = compose_rows_to_compare(live, page, valid, between_statements);
    const bool changed = compose_refresh_palette_caches(page, palette, colours, valid, serial, marks);
    if (RT_CHECKED && marks != nullptr) compose_check_rows_reported(page);
    pixel_copy_page = live;
    pixel_copy_data = page.data;
    if (!changed) return Outcome::unchanged;
    const int32_t s = ring_take_slot(page.width, page.height);
    if (s == 0) return Outcome::failed;
    FrameSlot& slot = display_frame_ring.slots[s];
    last_serial = serial;

    compose_draw_palette_rows(slot, page.width, page.height, colours);
    slot.content_serial = serial;
    const bool rows_known = compose_fit_frame_rows(page.width, page.height, serial);
    if (rows_known) {
        for (int32_t y = 0; y < page.height; ++y)
            frame_row_changed_at[y] = std::max(palette_row_changed_at[y], palette_serial);
    }
    compose_publish(s, PageKind::palette, serial, rows_known);
    return Outcome::published;
}

Outcome compose_truecolour_page(const ScreenImage& page) {
    const int32_t s = ring_take_slot(page.width, page.height);
    if (s == 0) return Outcome::failed;
    const uint64_t serial = ++last_serial;
    {
        PageReadScope reading;
        std::memcpy(display_frame_ring.slots[s].pixels, page.data, size_t{page.width} * page.height * 4);
    }
    const bool rows_known = compose_fit_frame_rows(page.width, page.height, serial);
    if (rows_known) compose_mark_frame_rows(0, page.height, serial);
    compose_publish(s, PageKind::truecolour, serial, rows_known);
    return Outcome::published;
}

// The text page's drawing input: its cells, colours, font cell, blink phase
// and cursor cell.
TextFrameInput compose_text_input(const ScreenImage& page, const uint32_t* palette) {
    TextFrameInput in{};
    in.page = &page;
    in.palette = palette;
    in.cols = page.width;
    in.rows = page.height;
    font_cell_size(page.font, &in.fw, &in.fh);
    in.blink_on = (display_frame_count.load(std::memory_order_relaxed) & 8) != 0;
    // With the line end of a full last column still deferred, the cursor is
    // shown where the next character will go: column 1 of the next row.
    if (page.wrap_pending == WRAP_PENDING_LOCATED && page.cursor_row < page.height) {
        in.cursor_col = 0;
        in.cursor_row = page.cursor_row;
    } else {
        in.cursor_col = page.cursor_col - 1;
        in.cursor_row = page.cursor_row - 1;
    }
    return in;
}

// Makes text_rows_drawn hold a flag for each of `rows` text rows. False
// when memory runs out.
bool compose_fit_text_rows(int32_t rows) {
    if (rows <= text_rows_capacity) return true;
    auto* drawn = static_cast<bool*>(std::malloc(size_t(rows)));
    if (drawn == nullptr) return false;
    std::free(text_rows_drawn);
    text_rows_drawn = drawn;
    text_rows_capacity = rows;
    return true;
}

// Only changed cells are drawn, over a copy of the previous frame (slot
// `previous`, 0 none): the new slot starts as that copy when the previous
// frame is valid and of the same size. Returns whether it is.
bool compose_copy_previous(FrameSlot& slot, int32_t previous, bool valid) {
    const FrameSlot& before = display_frame_ring.slots[previous];
    if (!valid || previous == 0 || before.pixels == nullptr || before.frame_width != slot.frame_width ||
        before.frame_height != slot.frame_height)
        return false;
    std::memcpy(slot.pixels, before.pixels, static_cast<size_t>(slot.byte_size));
    return true;
}

Outcome compose_text_page(const ScreenImage& page, bool valid) {
    uint32_t palette[256];
    {
        PageReadScope reading;
        std::memcpy(palette, page.palette, sizeof palette);
    }
    const TextFrameInput in = compose_text_input(page, palette);
    const int64_t frame_width = int64_t{in.cols} * in.fw;
    const int64_t frame_height = int64_t{in.rows} * in.fh;
    if (frame_width * frame_height * 4 > INT32_MAX) return Outcome::failed;
    const int32_t changed = text_frame_changed(in, &valid);
    if (changed < 0) return Outcome::failed;
    if (changed == 0) return Outcome::unchanged;

    // Every text row is a band of fh pixel rows, marked when a cell of it was drawn.
    if (!compose_fit_text_rows(in.rows)) return Outcome::failed;
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_relaxed);
    const int32_t s = ring_take_slot(static_cast<int32_t>(frame_width), static_cast<int32_t>(frame_height));
    if (s == 0) return Outcome::failed;
    FrameSlot& slot = display_frame_ring.slots[s];
    valid = compose_copy_previous(slot, newest, valid);
    const uint64_t serial = ++last_serial;
    text_frame_draw(in, valid, slot.pixels, text_rows_drawn);
    const bool rows_known = compose_fit_frame_rows(slot.frame_width, slot.frame_height, serial);
    if (rows_known) {
        for (int32_t row = 0; row < in.rows; ++row)
            if (!valid || text_rows_drawn[row]) compose_mark_frame_rows(row * in.fh, (row + 1) * in.fh, serial);
    }
    compose_publish(s, PageKind::text, serial, rows_known);
    return Outcome::published;
}

PageKind compose_page_kind(const ScreenImage& page) {
    if (page.is_text || page.mode == 0) return PageKind::text;
    if (page.bytes_per_unit == 4) return PageKind::truecolour;
    return PageKind::palette;
}

void compose_frame_size_of(const ScreenImage& page, PageKind kind) {
    int32_t w = page.width;
    int32_t h = page.height;
    if (kind == PageKind::text) {
        int32_t fw = 0, fh = 0;
        font_cell_size(page.font, &fw, &fh);
        w *= fw;
        h *= fh;
    }
    display_frame_size_width.store(w, std::memory_order_relaxed);
    display_frame_size_height.store(h, std::memory_order_relaxed);
}

// Answers a mode change that asks the composer to keep away.
void compose_answer_handshake() {
    int32_t expected = SCREEN_HANDSHAKE_KEEP_AWAY;
    if (rt_screen_handshake.compare_exchange_strong(expected, SCREEN_HANDSHAKE_SEEN)) plat_sleep_ms(0);
}

// End of every call that got past the start: answer the hand-shake, hand the
// last automatic frame over to rt_display, and report the call done.
void compose_finish_call() {
    compose_answer_handshake();
    rt_auto_display_last_frame_done();
    display_frame_done.store(1);
}

// How a call ends: with compose_finish_call's hand-overs, or only reported done
// (a hidden screen, a full ring).
enum class CallEnd { finish, done_only };

// The composition of compose_frame, and of compose_frame_now between
// statements.
CallEnd compose_page(bool between_statements) {
    compose_answer_handshake();
    if (display_screen_hidden()) return CallEnd::done_only;
    const ScreenImage* live = rt_pages.display.load(std::memory_order_acquire);
    if (rt_screen_handshake.load() != SCREEN_HANDSHAKE_IDLE || live == nullptr) return CallEnd::finish;
    // The record as it is now; the program thread may change it meanwhile.
    ScreenImage page;
    {
        PageReadScope reading;
        std::memcpy(&page, live, sizeof page);
    }
    const PageKind kind = compose_page_kind(page);
    if (page.data == nullptr || page.width == 0 || page.height == 0 ||
        (kind != PageKind::truecolour && page.palette == nullptr))
        return CallEnd::finish;
    compose_frame_size_of(page, kind);

    ring_free_spent();
    // When no presenter has moved past any of the 64 frames, the page is
    // composed again once one has.
    if (ring_full()) return CallEnd::done_only;

    const bool valid = compose_begin() && last_kind == kind;
    Outcome outcome;
    switch (kind) {
        case PageKind::text: outcome = compose_text_page(page, valid); break;
        case PageKind::truecolour: outcome = compose_truecolour_page(page); break;
        default: outcome = compose_palette_page(live, page, valid, between_statements); break;
    }
    compose_end(outcome == Outcome::published || (outcome == Outcome::unchanged && valid));
    return CallEnd::finish;
}

// A whole call: the composition inside the composer's turn, then the
// hand-overs, which may let the program thread compose.
void compose(bool between_statements) {
    compose_enter();
    const CallEnd end = compose_page(between_statements);
    compose_leave();
    if (end == CallEnd::finish)
        compose_finish_call();
    else
        display_frame_done.store(1);
}

}  // namespace

void compose_frame() { compose(false); }

void compose_frame_between_statements() { compose(true); }

void compose_frame_now() {
    if (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) {
        display_frame_done.store(0);
        while (display_frame_done.load() == 0 && !rt_control.stopping.load()) plat_sleep_ms(1);
    } else {
        compose_frame_between_statements();
    }
}
