// The statements that switch between automatic and requested frame
// composition, and the window statements, handed to the front end in use.
#include "runtime/display/display_statements.h"

#include <atomic>
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/front_end.h"
#include "runtime/display/frame_composer.h"

namespace {

std::atomic<int32_t> screen_hidden{0};

}  // namespace

void rt_display() {
    if (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) {
        // The frame thread composes one last automatic frame; once the
        // shutdown has begun it composes no more, and the program parks.
        if (!rt_auto_display_last_frame()) rt_park_program_thread();
    } else {
        compose_frame_between_statements();
    }
}

void rt_auto_display() { rt_control.auto_display.store(RT_AUTO_DISPLAY_ON); }

bool display_screen_hidden() { return screen_hidden.load() != 0; }

void display_set_screen_hidden(bool hidden) { screen_hidden.store(hidden ? 1 : 0); }

void rt_title(RtString* s) {
    const int32_t len = s != nullptr && s->data != nullptr && s->len > 0 ? s->len : 0;
    if (const RtFrontEnd* front = rt_front_end())
        front->set_title(len > 0 ? reinterpret_cast<const char*>(s->data) : "", len);
}

void rt_screen_show() {
    screen_hidden.store(0);
    if (const RtFrontEnd* front = rt_front_end()) front->show(true);
}

void rt_screen_hide() {
    screen_hidden.store(1);
    if (const RtFrontEnd* front = rt_front_end()) front->show(false);
}

void rt_fullscreen(int32_t kind, int32_t options) {
    int32_t request;
    switch (kind) {
        case 1: request = FULLSCREEN_WINDOWED; break;
        case 0:
        case 2: request = FULLSCREEN_STRETCHED; break;
        case 3: request = FULLSCREEN_SQUARE_PIXELS; break;
        default: request = FULLSCREEN_NO_REQUEST; break;
    }
    if (const RtFrontEnd* front = rt_front_end()) front->fullscreen(request, (options & 1) != 0);
    if (request == FULLSCREEN_NO_REQUEST) rt_error(ERR_ILLEGAL_FUNCTION_CALL);
}

void rt_resize_mode(int32_t kind, int32_t value) {
    if (const RtFrontEnd* front = rt_front_end()) front->resize_mode(kind, value);
}
