// The statements that switch between automatic and requested frame
// composition, and the statements that act on the window, which the front
// end in use carries out (title, show or hide, full screen, resize mode).
#pragma once
#include <cstdint>
#include "runtime/strings/rt_string.h"

// Compose one frame now; afterwards frames appear only on request.
void rt_display();

// Switch automatic frame composition back on.
void rt_auto_display();

// The window's title.
void rt_title(RtString* s);
// Show or hide the screen: while it is hidden the composer composes nothing.
void rt_screen_show();
void rt_screen_hide();
// Full screen: kind 1 leaves it, 0 and 2 stretch the frame over the screen,
// 3 enlarges it with square pixels; bit 0 of options asks for smooth
// magnification. Another kind raises error 5 (the smoothing is still taken).
void rt_fullscreen(int32_t kind, int32_t options);
// Resize mode: kind 1 lets the user resize the window, 2 makes it follow the
// frame's size; value is the stretch mode (0 copy, 1 stretch, 2 smoothly).
void rt_resize_mode(int32_t kind, int32_t value);

// Whether the screen is hidden (rt_screen_hide), read by the composer.
bool display_screen_hidden();
// Test seam: hide or show the screen without a front end.
void display_set_screen_hidden(bool hidden);
