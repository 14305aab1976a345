// The window's tick decision: a pure function of what waits.
#include "runtime/window/window_tick.h"

WindowTickAction window_tick_action(const WindowTickFacts& facts) {
    if (facts.window_requests || facts.redraw || facts.exposed) return WINDOW_TICK_PUMP;
    switch (facts.frame) {
        case WINDOW_TICK_NO_FRAME: return WINDOW_TICK_QUIET;
        case WINDOW_TICK_FRAME_ROWS: return WINDOW_TICK_PUT_ROWS;
        case WINDOW_TICK_FRAME_DRAW: break;
    }
    return WINDOW_TICK_PUMP;
}
