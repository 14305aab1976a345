// The picture the window shows, kept by the display callback so that a new
// frame can be presented by sending only the rows that differ from it.
#pragma once
#include <cstdint>
#include "runtime/display/frame_composer.h"

// Rows top to bottom - 1 of a frame.
struct RowBand {
    int32_t top;
    int32_t bottom;
};

// Bands closer than this many rows are sent as one.
constexpr int32_t SHOWN_BAND_JOIN_ROWS = 16;
// At most this many bands; more are sent as one from the first to the last.
constexpr int32_t SHOWN_MAX_BANDS = 8;

// The window no longer shows a known picture (lost, or drawn otherwise).
void shown_forget();

// The window shows the whole slot, one pixel per frame pixel from its top
// left corner, in a window of the given size.
void shown_record(const FrameSlot& slot, int32_t window_width, int32_t window_height);

// Whether the window shows a recorded picture of the slot's size in a window
// of the given size, so that the slot may be presented by its changed rows.
bool shown_matches(const FrameSlot& slot, int32_t window_width, int32_t window_height);

// The bands of rows in which the slot differs from the picture, top first
// (at most SHOWN_MAX_BANDS); 0 when nothing differs. Requires shown_matches.
int32_t shown_changed_bands(const FrameSlot& slot, RowBand* bands);

// The window now shows the slot's rows of these bands as well.
void shown_update(const FrameSlot& slot, const RowBand* bands, int32_t count);
