// The window's 8 ms clock: what each tick comes to, from what waits, and
// when the next tick falls after a late one.
#include <gtest/gtest.h>
#include <cstdint>
#include "platform/x11/plat_window.h"
#include "runtime/core/pacing.h"
#include "runtime/window/window_tick.h"

namespace {

// One table row: a label printed when the check fails, the facts the window holds on a tick, and
// the action window_tick_action must choose for them.
struct TickCase {
    const char* what;
    WindowTickFacts facts;
    WindowTickAction action;
};

// Builds the facts field by field so that each table row stays a single line; the frame kind
// travels apart from the three waiting flags.
constexpr WindowTickFacts facts(bool requests, bool redraw, bool exposed, WindowTickFrame frame) {
    WindowTickFacts f;
    f.window_requests = requests;
    f.redraw = redraw;
    f.exposed = exposed;
    f.frame = frame;
    return f;
}

// Hand-picked cases. Any waiting request, redraw or exposure forces a pump even beside a frame of
// rows, and a frame to draw always pumps.
const TickCase TICK_CASES[] = {
    {"a quiet window", facts(false, false, false, WINDOW_TICK_NO_FRAME), WINDOW_TICK_QUIET},
    {"a frame whose rows go straight in", facts(false, false, false, WINDOW_TICK_FRAME_ROWS), WINDOW_TICK_PUT_ROWS},
    {"a frame to draw with OpenGL", facts(false, false, false, WINDOW_TICK_FRAME_DRAW), WINDOW_TICK_PUMP},
    {"a title or show/hide, no frame", facts(true, false, false, WINDOW_TICK_NO_FRAME), WINDOW_TICK_PUMP},
    {"a title beside a frame of rows", facts(true, false, false, WINDOW_TICK_FRAME_ROWS), WINDOW_TICK_PUMP},
    {"a redraw, no frame", facts(false, true, false, WINDOW_TICK_NO_FRAME), WINDOW_TICK_PUMP},
    {"a redraw beside a frame of rows", facts(false, true, false, WINDOW_TICK_FRAME_ROWS), WINDOW_TICK_PUMP},
    {"an exposure, no frame", facts(false, false, true, WINDOW_TICK_NO_FRAME), WINDOW_TICK_PUMP},
    {"an exposure beside a frame of rows", facts(false, false, true, WINDOW_TICK_FRAME_ROWS), WINDOW_TICK_PUMP},
    {"everything at once", facts(true, true, true, WINDOW_TICK_FRAME_DRAW), WINDOW_TICK_PUMP},
};

TEST(WindowTick, ActionFollowsWhatWaits) {
    for (const TickCase& c : TICK_CASES) EXPECT_EQ(window_tick_action(c.facts), c.action) << c.what;
}

// Every combination: only a frame of rows with nothing else waiting avoids
// a pump without being quiet, and only an empty tick is quiet.
TEST(WindowTick, OnlyAnEmptyTickIsQuietAndOnlyABareFrameOfRowsSkipsThePump) {
    for (int bits = 0; bits < 8; ++bits) {
        for (WindowTickFrame frame : {WINDOW_TICK_NO_FRAME, WINDOW_TICK_FRAME_ROWS, WINDOW_TICK_FRAME_DRAW}) {
            // Bit 0 is a window request, bit 1 a redraw and bit 2 an exposure. A nonzero mask
            // converts to true, so bits 6 sets both redraw and exposure.
            const WindowTickFacts f = facts(bits & 1, bits & 2, bits & 4, frame);
            // For example, bits 0 with a frame of rows expects PUT_ROWS, while bits 4 (an
            // exposure) with the same frame expects PUMP.
            const WindowTickAction expected = bits != 0                        ? WINDOW_TICK_PUMP
                                              : frame == WINDOW_TICK_NO_FRAME   ? WINDOW_TICK_QUIET
                                              : frame == WINDOW_TICK_FRAME_ROWS ? WINDOW_TICK_PUT_ROWS
                                                                                : WINDOW_TICK_PUMP;
            EXPECT_EQ(window_tick_action(f), expected) << "waiting bits " << bits << ", frame " << frame;
        }
    }
}

// Times are counted in nanoseconds, so MS is one millisecond and TICK is one display period.
constexpr int64_t MS = 1'000'000;
constexpr int64_t TICK = int64_t(RT_DISPLAY_TICK_MS) * MS;

struct NextTickCase {
    const char* what;
    int64_t due;
    int64_t now;
    int64_t next;
};

// While now is before due + TICK, the next tick stays at due + TICK. From a whole period late
// onward it moves to now + TICK, so missed ticks are dropped rather than run back to back.
const NextTickCase NEXT_TICK_CASES[] = {
    {"on time: one period on", 100 * MS, 100 * MS, 100 * MS + TICK},
    {"a little late: still on the beat", 100 * MS, 100 * MS + TICK - 1, 100 * MS + TICK},
    {"a whole period late: a period from now", 100 * MS, 100 * MS + TICK, 100 * MS + 2 * TICK},
    {"many periods late: one tick, not a burst", 100 * MS, 100 * MS + 10 * TICK + 3 * MS,
     100 * MS + 11 * TICK + 3 * MS},
    {"early (woken before the tick)", 100 * MS, 99 * MS, 100 * MS + TICK},
};

TEST(WindowTick, NextTickKeepsTheBeatAndSkipsMissedTicks) {
    for (const NextTickCase& c : NEXT_TICK_CASES) {
        const int64_t next = plat_window_next_tick(c.due, c.now, TICK);
        EXPECT_EQ(next, c.next) << c.what;
        // Whatever the lateness, the next tick must fall after now; otherwise the window would
        // wake again at once.
        EXPECT_GT(next, c.now) << c.what << ": the next tick lies ahead";
    }
}

}  // namespace
