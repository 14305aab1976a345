// frame_changed_bands: a view's changed rows as bands, by a front end's rule.
#include "runtime/display/frame_bands.h"
#include <algorithm>

FrameBands frame_changed_bands(const FrameView& view, FrameBandRule rule) {
    FrameBands out;
    const int32_t max_bands = std::clamp(rule.max_bands, 1, FRAME_BANDS_MAX);
    bool overflow = false;
    for (int32_t row = 0; row < view.height; ++row) {
        if (!frame_row_changed(view, row)) continue;
        if (out.count > 0) {
            FrameBand& last = out.band[out.count - 1];
            const int32_t gap = row - (last.first + last.count);
            if (gap < rule.join_gap || out.count == max_bands) {
                overflow = overflow || gap >= rule.join_gap;
                last.count = row + 1 - last.first;
                continue;
            }
        }
        out.band[out.count++] = FrameBand{row, 1};
    }
    if (overflow) {
        // Too many bands: one from the first changed row to the last.
        const FrameBand& last = out.band[out.count - 1];
        out.band[0].count = last.first + last.count - out.band[0].first;
        out.count = 1;
    }
    return out;
}
