// Resizing another client's window and following its ConfigureNotify events
// (see x_window_resize.h).
#include "tests/support/x_window_resize.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <chrono>

namespace {

// Waits for the window's next size change; false when none came in time.
bool next_size(Display* d, Window window, std::chrono::steady_clock::time_point deadline, int* w, int* h) {
    for (;;) {
        // Queued events are drained before waiting; any event other than a ConfigureNotify for
        // this window is dropped.
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == ConfigureNotify && ev.xconfigure.window == window) {
                *w = ev.xconfigure.width;
                *h = ev.xconfigure.height;
                return true;
            }
        }
        // The deadline is shared by every call in one round, so repeated waits cannot stretch past
        // it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        // The result of poll is not checked: the loop just drains again and recomputes the time
        // left.
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

int resize_rounds_undone(unsigned long window, int width, int height, int snap_width, int snap_height, int rounds,
                         int timeout_ms) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return -1;
    // Without StructureNotifyMask this connection would receive no ConfigureNotify for the window.
    XSelectInput(d, window, StructureNotifyMask);
    int undone = 0;
    for (; undone < rounds; ++undone) {
        XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // XSync sends the resize and waits for the server to process it before the round's
        // deadline starts.
        XSync(d, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        bool resized = false, snapped = false;
        int w = 0, h = 0;
        while (!snapped && next_size(d, window, deadline, &w, &h)) {
            // The snap size counts only after the requested size was seen, so a window that never
            // took the resize cannot pass the round.
            if (w == width && h == height) resized = true;
            else if (resized && w == snap_width && h == snap_height) snapped = true;
        }
        // Example: rounds 3, with the second round not snapped in time, returns 1.
        if (!snapped) break;
    }
    XCloseDisplay(d);
    return undone;
}
