// Rows of a frame put into the window with XPutImage (see plat_x11_rows.h).
#include "platform/x11/plat_x11_rows.h"
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <cstring>
#include <initializer_list>

namespace {

struct RowTarget {
    bool looked_up = false;
    bool available = false;
    Display* display = nullptr;
    Window window = None;
    Visual* visual = nullptr;
    GC gc = nullptr;
};

RowTarget target;

constexpr int WINDOW_DEPTH = 24;
constexpr unsigned long RED_MASK = 0xFF0000, GREEN_MASK = 0x00FF00, BLUE_MASK = 0x0000FF;

// A software renderer presents through the window's own connection; a
// hardware one may present later, asynchronously, and could cover rows put
// after it.
bool software_renderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name) != nullptr) return true;
    return false;
}

// The window's pixels hold 0x..RRGGBB in 32 bits, the frame's layout.
bool window_takes_frame_pixels(Display* d, Window w, Visual** visual) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, w, &attributes) || attributes.visual == nullptr) return false;
    const Visual* v = attributes.visual;
    if (attributes.depth != WINDOW_DEPTH || v->c_class != TrueColor || v->red_mask != RED_MASK ||
        v->green_mask != GREEN_MASK || v->blue_mask != BLUE_MASK)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    bool four_bytes = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == WINDOW_DEPTH) four_bytes = formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    *visual = attributes.visual;
    return four_bytes;
}

void look_up() {
    target.looked_up = true;
    Display* d = glXGetCurrentDisplay();
    const Window w = glXGetCurrentDrawable();
    if (d == nullptr || w == None || !software_renderer()) return;
    Visual* visual = nullptr;
    if (!window_takes_frame_pixels(d, w, &visual)) return;
    target.gc = XCreateGC(d, w, 0, nullptr);
    if (target.gc == nullptr) return;
    target.display = d;
    target.window = w;
    target.visual = visual;
    target.available = true;
}

// The frame's pixels are 32-bit words in this machine's byte order.
constexpr int HOST_BYTE_ORDER = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

bool plat_put_rows_available() {
    if (!target.looked_up) look_up();
    return target.available;
}

void plat_put_rows(const uint32_t* pixels, int32_t width, int32_t top, int32_t count) {
    if (!plat_put_rows_available() || width <= 0 || count <= 0) return;
    // The image only borrows the frame's rows: Xlib reads them while it
    // sends the request and keeps nothing.
    char* rows = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels + size_t(top) * size_t(width)));
    XImage* image = XCreateImage(target.display, target.visual, WINDOW_DEPTH, ZPixmap, 0, rows,
                                 static_cast<unsigned>(width), static_cast<unsigned>(count), 32, width * 4);
    if (image == nullptr) return;
    image->byte_order = HOST_BYTE_ORDER;
    XPutImage(target.display, target.window, target.gc, image, 0, 0, 0, top, static_cast<unsigned>(width),
              static_cast<unsigned>(count));
    image->data = nullptr;  // the frame's, not the image's to free
    XDestroyImage(image);
}
