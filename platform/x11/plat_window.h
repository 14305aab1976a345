// The window's event loop and the window-layer events freeglut does not
// deliver: the close request (which must not destroy the window) and the
// Pause and Break keys. The loop pumps freeglut itself, taking those events
// out of the X queue first, and blocks on the X connection between events
// until its own 8 ms clock ticks; a tick with nothing to do costs no pump.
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

// The loop's own clock: a tick every tick_ms (the caller's pacing), on which
// the loop calls the tick function (display thread) to say what the tick
// comes to:
constexpr int32_t PLAT_TICK_NOTHING = 0;  // nothing would change
constexpr int32_t PLAT_TICK_DONE = 1;     // the tick did its work itself with plain X requests
constexpr int32_t PLAT_TICK_PUMP = 2;     // the window library has work: pump it
// After a done tick the loop sends the requests and reads the connection,
// and pumps only if that brought events.
using PlatWindowTick = int32_t (*)();

// Run the event loop on the calling (display) thread; never returns.
[[noreturn]] void plat_run_event_loop(PlatWindowHook hook, PlatWindowTick tick, int32_t tick_ms);

// The time of the tick after the one due at due_ns, seen at now_ns (both
// monotonic), for ticks period_ns apart: one period later, or a period from now when the loop fell a
// whole period or more behind, so that a late loop does not run the ticks
// it missed back to back.
int64_t plat_window_next_tick(int64_t due_ns, int64_t now_ns, int64_t period_ns);

// Work is waiting inside the window library (a requested window size, a
// posted redisplay): the loop's next pass does not block (display thread).
void plat_window_work_posted();

// Whether the window system reported that part of the window must be
// painted again (an Expose event) since the last take; taking clears it.
bool plat_window_exposed();
bool plat_window_take_exposed();
