// The window's identity for task bars and window switchers: WM_CLASS,
// _NET_WM_PID and _NET_WM_ICON, the icon generated at build time from the
// same drawing as the installed icons (tol_icongen).
#include "platform/x11/plat_window_identity.h"
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

extern const uint32_t plat_window_icon[];
extern const size_t plat_window_icon_words;

namespace {

void set_class(Display* d, Window w) {
    XClassHint* hint = XAllocClassHint();
    if (hint == nullptr) return;
    char name[sizeof PLAT_WM_CLASS_NAME];
    char cls[sizeof PLAT_WM_CLASS_CLASS];
    std::copy(PLAT_WM_CLASS_NAME, PLAT_WM_CLASS_NAME + sizeof name, name);
    std::copy(PLAT_WM_CLASS_CLASS, PLAT_WM_CLASS_CLASS + sizeof cls, cls);
    hint->res_name = name;
    hint->res_class = cls;
    XSetClassHint(d, w, hint);
    XFree(hint);
}

// _NET_WM_PID only means something beside the machine's name.
void set_pid(Display* d, Window w) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty text;
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &text) != 0) {
            XSetWMClientMachine(d, w, &text);
            XFree(text.value);
        }
    }
    // Xlib passes 32-bit properties as arrays of long.
    const long pid = long(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

void set_icon(Display* d, Window w) {
    const std::vector<long> words(plat_window_icon, plat_window_icon + plat_window_icon_words);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(words.data()), int(words.size()));
}

}  // namespace

void plat_window_set_identity() {
    Display* d = glXGetCurrentDisplay();
    const GLXDrawable w = glXGetCurrentDrawable();
    if (d == nullptr || w == None) return;
    set_class(d, w);
    set_pid(d, w);
    set_icon(d, w);
    XFlush(d);
}
