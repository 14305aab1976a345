// The window's event loop and the window-layer events freeglut does not
// deliver: the close request (which must not destroy the window) and the
// Pause and Break keys. The loop pumps freeglut itself, taking those events
// out of the X queue first, and blocks on the X connection between events
// until the window library's next timer falls due; a timer tick with nothing
// to do costs no pump.
#pragma once
#include <cstdint>
#include "platform/plat_key_codes.h"

// True when an X display can be opened (checked before the window starts).
bool plat_display_available();

// Receives HOOK_CLOSE_REQUEST, HOOK_PAUSE_BREAK with (KEY_PAUSE or
// KEY_BREAK, +1 / -1) for Pause and Break presses and releases, and
// HOOK_DISPLAY_LOST when the window is gone (destroyed by another client, or
// the X connection lost); returns 0 when handled. HOOK_DISPLAY_LOST may come
// from any thread.
using PlatWindowHook = int32_t (*)(int32_t kind, int32_t a, int32_t b);

// Called when the window library's timer falls due while the connection is
// quiet (display thread), to say what the timer's work comes to:
constexpr int32_t PLAT_TICK_NOTHING = 0;  // nothing would change
constexpr int32_t PLAT_TICK_DONE = 1;     // the tick did its work itself with plain X requests
constexpr int32_t PLAT_TICK_PUMP = 2;     // the window library must run the timer
// Unless told to pump, the loop leaves the library alone for that tick
// (after a done tick it sends the requests and reads the connection) and
// looks again a timer's delay later.
using PlatWindowTick = int32_t (*)();

// Run the event loop on the calling (display) thread; never returns.
[[noreturn]] void plat_run_event_loop(PlatWindowHook hook, PlatWindowTick tick);

// The loop blocks until an X event arrives or the window library's next
// timer falls due; the runtime tells it when that is, delay_ms from now,
// each time it arms its timer (display thread).
void plat_window_timer_due(int32_t delay_ms);

// Work is waiting inside the window library (a requested window size, a
// posted redisplay): the loop's next pass does not block (display thread).
void plat_window_work_posted();

// True once after the window system reported that part of the window must
// be painted again (an Expose event): what it showed there was lost.
bool plat_window_take_exposed();
