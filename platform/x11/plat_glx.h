// Copying a rectangle of the window's back buffer to the window
// (GLX_MESA_copy_sub_buffer), where the OpenGL in use offers it.
#pragma once
#include <cstdint>

// Whether the current OpenGL context's display offers the copy; looked up
// once, on the first call (display thread, with the window's context current).
bool plat_copy_sub_buffer_available();

// Copies the rectangle (x, y from the window's bottom-left corner, w by h
// pixels) of the current window's back buffer to the window, after the
// drawing before it has finished. Does nothing where the copy is missing.
void plat_copy_sub_buffer(int32_t x, int32_t y, int32_t w, int32_t h);

// Asks Mesa's software rasterizer (llvmpipe) to draw on the calling thread
// instead of handing each drawing to worker threads: the window draws a few
// rows a frame, for which waking the workers costs more than the drawing.
// A setting of the user's own is kept; drivers other than llvmpipe ignore it.
// Sets an environment variable, so it is called before other threads start.
void plat_gl_draw_on_calling_thread();
