// Helpers of the frame-composer tests (see display_fixture.h).
#include "display_fixture.h"
#include <cstring>
#include "runtime/core/conv_memory.h"
#include "runtime/display/frame_taking.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/strings/rt_string.h"

// Each call resets the emulated memory and the runtime tables before the screen statement, so a
// test may call it again partway through to switch mode, as the text-page test does when it moves
// from mode 0 to mode 12.
void screen_setup(int32_t mode) {
    conv_memory_clear();
    rts_init();
    img_table_init();
    fonts_palettes_init();
    rt_screen(mode, 0, 0, 1);
}

ScreenImage* display_page() { return rt_pages.display.load(); }

int32_t newest_slot() { return frame_ring.newest_slot.load(); }

std::vector<uint32_t> newest_frame() {
    const int32_t s = newest_slot();
    // Slot 0 stands for "no frame yet": the ring's slots are numbered from 1 (see
    // allocated_slots), so newest_slot() is 0 only before the first publication.
    if (s == 0) return {};
    const FrameSlot& slot = frame_ring.slots[s];
    // The size is cast before multiplying so the count is computed in size_t; a mode-12 frame
    // gives 640 * 480 = 307200 pixels.
    return std::vector<uint32_t>(slot.pixels,
                                 slot.pixels + size_t(slot.frame_width) * slot.frame_height);
}

int32_t consume_frames() {
    // Static, so the one presenter keeps its record of what it presented across calls and tests:
    // each call is handed only a frame newer than the last one presented.
    static FramePresenter presenter;
    const FrameView view = frame_take(presenter);
    // A take with nothing new hands null pixels, and only a handed frame is marked presented,
    // which is what releases the older slots to the composer.
    if (view.pixels != nullptr) frame_presented(presenter, view);
    // The result is the ring's newest slot, not view.slot; it is 0 only while oldest_slot is 0.
    return frame_ring.oldest_slot.load() == 0 ? 0 : newest_slot();
}

bool compose_publishes() {
    const int32_t before = newest_slot();
    compose_frame();
    // One publication moves newest_slot on by one slot around the ring, so it always differs from
    // before; an unchanged page or a full ring leaves it as it was.
    return newest_slot() != before;
}

int32_t allocated_slots() {
    int32_t n = 0;
    // Slot 0 is skipped: the count covers slots 1 to FRAME_RING_SLOTS inclusive.
    for (int32_t s = 1; s <= FRAME_RING_SLOTS; ++s) n += frame_ring.slots[s].pixels != nullptr;
    return n;
}

namespace {

// Glyph row y (0-based) of character c in font, as 8 bytes; null past the
// glyph's rows.
const uint8_t* glyph_row(int32_t font, uint8_t c, int32_t y) {
    switch (font) {
    // The glyph tables hold one byte per pixel, 8 bytes per glyph row: 64 bytes per 8x8 glyph and
    // 128 per 8x16 glyph. Fonts 14 and 15 use the 16-row glyphs without their first row, so row y
    // reads row y + 1; for y = 0 the offset is c * 128 + 8.
    case 8: case 9: return y < 8 ? font_glyphs_8x8 + c * 64 + y * 8 : nullptr;
    case 14: case 15: return y < 14 ? font_glyphs_8x16 + c * 128 + (y + 1) * 8 : nullptr;
    default: return y < 16 ? font_glyphs_8x16 + c * 128 + y * 8 : nullptr;
    }
}

}  // namespace

std::vector<uint32_t> reference_text_frame(const ScreenImage* page, bool blink_on,
                                           int32_t cursor_col, int32_t cursor_row,
                                           int32_t cursor_first, int32_t cursor_last) {
    const int32_t font = page->font;
    // Wide fonts draw each glyph pixel twice across: fw is 16, and the pixel loop reads byte x / 2
    // of the 8-byte row.
    const bool wide = font == 9 || font == 15 || font == 17;
    const int32_t fw = wide ? 16 : 8;
    const int32_t fh = (font == 8 || font == 9) ? 8 : (font == 14 || font == 15) ? 14 : 16;
    const int32_t width = page->width * fw;
    // For mode 0 with an 80x25 page in font 16 this is 640 x 400 pixels.
    std::vector<uint32_t> frame(size_t(width) * page->height * fh);
    for (int32_t row = 0; row < page->height; ++row) {
        for (int32_t col = 0; col < page->width; ++col) {
            const uint8_t c = page->data[(row * page->width + col) * 2];
            const uint8_t a = page->data[(row * page->width + col) * 2 + 1];
            // Only bits 4 to 6 pick the background (8 colours), while bits 0 to 3 pick the
            // foreground. With a = 0x9E the background is palette[1]; the foreground is
            // palette[14], or palette[1] when blink_on, because bit 7 is set.
            const uint32_t bg = page->palette[(a >> 4) & 7];
            const uint32_t fg = (a & 0x80) && blink_on ? bg : page->palette[a & 15];
            const bool cursor_here = page->cursor_visible && blink_on && cursor_first >= 0 &&
                                     col == cursor_col && row == cursor_row;
            for (int32_t y = 0; y < fh; ++y) {
                const uint8_t* bits = glyph_row(font, c, y);
                for (int32_t x = 0; x < fw; ++x) {
                    // Past the glyph's rows bits is null and the pixel takes the background.
                    uint32_t colour = bits && bits[wide ? x / 2 : x] ? fg : bg;
                    // Cursor lines take palette[a & 15] directly, so the cursor shows even in a
                    // cell whose character the blink phase hides.
                    if (cursor_here && y >= cursor_first && y <= cursor_last)
                        colour = page->palette[a & 15];
                    frame[size_t(row * fh + y) * width + col * fw + x] = colour;
                }
            }
        }
    }
    return frame;
}

void put_cell(ScreenImage* page, int32_t col, int32_t row, uint8_t c, uint8_t a) {
    page->data[(row * page->width + col) * 2] = c;
    page->data[(row * page->width + col) * 2 + 1] = a;
}

// The composer reads the blink phase from frame_count; this helper takes 8 as the on phase and 0
// as the off phase.
void set_blink(bool on) { frame_count.store(on ? 8 : 0); }

::testing::AssertionResult same_frame(const std::vector<uint32_t>& actual,
                                      const std::vector<uint32_t>& expected, int32_t width) {
    // The sizes are compared first, so the loop below can index both vectors.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "frame of " << actual.size() << " pixels, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        // The first differing pixel is reported as (i % width, i / width); with width 640, i =
        // 1283 is reported as pixel (3, 2).
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "pixel (" << i % width << ", " << i / width << ") is " << std::hex
                   << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}
