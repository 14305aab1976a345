// Test helper: resizes a window from another X client, as a user dragging
// its border does, and follows the sizes the window then takes.
#pragma once

// Resizes `window` to width x height, `rounds` times, and after each resize
// waits until the window has taken that size and then snapped back to
// snap_width x snap_height. Returns how many rounds in a row were undone
// (rounds when all were); a round not undone within timeout_ms ends it.
// -1 when the display named by DISPLAY cannot be opened.
int resize_rounds_undone(unsigned long window, int width, int height, int snap_width, int snap_height, int rounds,
                         int timeout_ms);
