// The window front end's own callbacks and tick, shared by its files: the
// freeglut callbacks, the redisplay work of a tick, and presenting a frame
// by its rows on a tick without freeglut. Display thread only.
#pragma once
#include "runtime/window/window_tick.h"

// Register the freeglut callbacks with the current window (start-up, and
// after entering or leaving full screen).
void rt_register_window_callbacks();

void on_display();
// A tick's redisplay work, when the tick needs freeglut: the title or the
// visibility the program asked for is applied and a redisplay is posted.
void on_redisplay_timer(int value);
void on_reshape(int width, int height);
// Visibility changes (glutWindowStatusFunc): present the newest frame again.
void on_window_status(int state);

// The frame waiting at a tick, by what presenting it takes; a frame whose
// rows go straight into the window is taken and kept for
// presentation_put_tick_rows.
WindowTickFrame presentation_tick_frame();
// Presents the frame presentation_tick_frame kept, as the display callback
// would, by its changed rows put straight into the window: no OpenGL, no
// freeglut.
void presentation_put_tick_rows();
