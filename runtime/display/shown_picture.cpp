// The display callback's copy of the picture in the window and the search
// for the rows in which a new frame differs from it.
#include "runtime/display/shown_picture.h"
#include <cstring>
#include <vector>

namespace {

// The window's picture as last sent, with the frame and window sizes it was sent at; valid is
// cleared by shown_forget and set only by a full shown_record.
struct ShownPicture {
    bool valid = false;
    int32_t width = 0, height = 0;
    int32_t window_width = 0, window_height = 0;
    std::vector<uint32_t> pixels;
};

ShownPicture shown;

// Reads one row of the stored copy at the slot's width, so it relies on shown_matches having
// confirmed equal sizes.
bool row_differs(const FrameSlot& slot, int32_t row) {
    const size_t offset = size_t(row) * size_t(slot.frame_width);
    return std::memcmp(slot.pixels + offset, shown.pixels.data() + offset,
                       size_t(slot.frame_width) * sizeof(uint32_t)) != 0;
}

}  // namespace

void shown_forget() { shown.valid = false; }

void shown_record(const FrameSlot& slot, int32_t window_width, int32_t window_height) {
    const size_t n = size_t(slot.frame_width) * size_t(slot.frame_height);
    shown.pixels.resize(n);
    std::memcpy(shown.pixels.data(), slot.pixels, n * sizeof(uint32_t));
    shown.width = slot.frame_width;
    shown.height = slot.frame_height;
    shown.window_width = window_width;
    shown.window_height = window_height;
    shown.valid = true;
}

bool shown_matches(const FrameSlot& slot, int32_t window_width, int32_t window_height) {
    return shown.valid && shown.width == slot.frame_width && shown.height == slot.frame_height &&
           shown.window_width == window_width && shown.window_height == window_height;
}

int32_t shown_changed_bands(const FrameSlot& slot, RowBand* bands) {
    int32_t count = 0;
    bool overflow = false;
    for (int32_t row = 0; row < slot.frame_height; ++row) {
        if (!row_differs(slot, row)) continue;
        // A differing row that lies fewer than SHOWN_BAND_JOIN_ROWS below the last band's bottom
        // extends that band: rows 2 and 10 give {2,3}, then 10-3=7<16, so {2,11}.
        if (count > 0 && row - bands[count - 1].bottom < SHOWN_BAND_JOIN_ROWS) {
            bands[count - 1].bottom = row + 1;
        } else if (count < SHOWN_MAX_BANDS) {
            bands[count++] = RowBand{row, row + 1};
        } else {
            bands[count - 1].bottom = row + 1;
            overflow = true;
        }
    }
    // After an overflow, all bands merge into one from the first top to the last bottom.
    if (overflow) {
        bands[0].bottom = bands[count - 1].bottom;
        count = 1;
    }
    return count;
}

// Copies only the band rows into the existing buffer without resizing it, so it needs an earlier
// shown_record at the same size.
void shown_update(const FrameSlot& slot, const RowBand* bands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const size_t offset = size_t(bands[i].top) * size_t(slot.frame_width);
        const size_t n = size_t(bands[i].bottom - bands[i].top) * size_t(slot.frame_width);
        std::memcpy(shown.pixels.data() + offset, slot.pixels + offset, n * sizeof(uint32_t));
    }
}
