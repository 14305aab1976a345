// Putting rows of a frame straight into the window with the core X protocol,
// where that shows exactly what OpenGL would show and costs far less: under
// a software OpenGL (Mesa's llvmpipe, softpipe or swrast), which presents by
// putting images into the window itself over the same connection, so that
// the rows land after every presentation before them, in a window whose
// pixels are 0x..RRGGBB in 32 bits, as the frame's are.
#pragma once
#include <cstdint>

// Whether rows may be put; looked up once, on the first call (display
// thread, with the window's OpenGL context current).
bool plat_put_rows_available();

// Puts rows top to top + count - 1 of a frame `width` pixels wide (32-bit
// 0xAARRGGBB pixels from the top row; the alpha byte is not shown) at the
// same rows of the current window, from its left edge. The request is sent
// with the connection's next flush (the event loop's next pass). Does
// nothing where putting rows is not available.
void plat_put_rows(const uint32_t* pixels, int32_t width, int32_t top, int32_t count);
