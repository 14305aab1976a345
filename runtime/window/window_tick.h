// What a tick of the window's 8 ms clock comes to, decided from what waits.
#pragma once
#include <cstdint>

// The frame a tick finds waiting, by what presenting it takes.
enum WindowTickFrame : int32_t {
    WINDOW_TICK_NO_FRAME = 0,    // none the window has not presented
    WINDOW_TICK_FRAME_ROWS = 1,  // one of the window's size whose changed rows go straight into the window
    WINDOW_TICK_FRAME_DRAW = 2,  // one to present through OpenGL
};

// What waits at a tick.
struct WindowTickFacts {
    bool window_requests = false;  // a title, or a show or hide, to apply
    bool redraw = false;           // a redraw or a full-screen request
    bool exposed = false;          // the window system asked for part of the picture again
    WindowTickFrame frame = WINDOW_TICK_NO_FRAME;
};

enum WindowTickAction : int32_t {
    WINDOW_TICK_QUIET = 0,     // nothing: no pump, no request to the X server
    WINDOW_TICK_PUT_ROWS = 1,  // the frame's changed rows put into the window, freeglut left alone
    WINDOW_TICK_PUMP = 2,      // the redisplay work, then a pump of freeglut
};

// Anything for the window library, or a lost picture, needs a pump; a frame
// whose rows go straight into the window needs none; a quiet window needs
// nothing at all.
WindowTickAction window_tick_action(const WindowTickFacts& facts);
