// The MESA copy-sub-buffer extension, looked up at run time through GLX.
#include "platform/x11/plat_glx.h"
#include <GL/glx.h>
#include <cstdlib>
#include <cstring>

namespace {

using CopySubBufferFunc = void (*)(Display*, GLXDrawable, int, int, int, int);

// Set by the first lookup whatever its outcome, so a missing display or extension is not asked
// again and copy_sub_buffer stays null.
bool looked_up = false;
CopySubBufferFunc copy_sub_buffer = nullptr;

// Whether the space-separated list names the extension exactly.
bool names_extension(const char* list, const char* name) {
    const size_t n = std::strlen(name);
    // strstr also matches inside longer names, so a hit counts only when bounded by spaces or the
    // list's ends; the search then resumes past it.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
    return false;
}

void look_up() {
    looked_up = true;
    Display* d = glXGetCurrentDisplay();
    if (d == nullptr) return;
    const char* extensions = glXQueryExtensionsString(d, DefaultScreen(d));
    // The function is taken only when the display lists the extension.
    if (extensions == nullptr || !names_extension(extensions, "GLX_MESA_copy_sub_buffer")) return;
    copy_sub_buffer = reinterpret_cast<CopySubBufferFunc>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

}  // namespace

bool plat_copy_sub_buffer_available() {
    if (!looked_up) look_up();
    return copy_sub_buffer != nullptr;
}

void plat_copy_sub_buffer(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!plat_copy_sub_buffer_available()) return;
    Display* d = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (d == nullptr || drawable == None) return;
    copy_sub_buffer(d, drawable, x, y, w, h);
}

// The last argument 0 keeps a value the user already set.
void plat_gl_draw_on_calling_thread() { setenv("LP_NUM_THREADS", "0", 0); }
