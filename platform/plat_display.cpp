// The X display probe: whether the window can open at all.
#include <X11/Xlib.h>
#include "platform/plat_process.h"

bool plat_display_available() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}
