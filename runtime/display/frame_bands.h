// The rows of a taken frame that differ from the presenter's picture,
// grouped into bands: the one grouping every front end presents by.
#pragma once
#include <cstdint>
#include "runtime/display/frame_taking.h"

// Pixel rows first to first + count - 1 of a frame.
struct FrameBand {
    int32_t first;
    int32_t count;
};

// How a front end wants its bands: two changed runs with fewer than
// join_gap unchanged rows between them are one band (1 joins only runs
// that touch), and more than max_bands bands (at most FRAME_BANDS_MAX)
// become one, from the first changed row to the last.
struct FrameBandRule {
    int32_t join_gap;
    int32_t max_bands;
};

constexpr int32_t FRAME_BANDS_MAX = 64;

// The bands top first; `count` 0 when no row changed. The record is laid
// out as int32 words (count, then first and count of each band), so that
// the page can read it straight from the module's memory.
struct FrameBands {
    int32_t count = 0;
    FrameBand band[FRAME_BANDS_MAX];
};

// The bands of the rows frame_row_changed names for the view, by the rule.
FrameBands frame_changed_bands(const FrameView& view, FrameBandRule rule);
