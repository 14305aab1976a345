// The window front end: start-up of freeglut and the window, the callback
// registration, the work of each tick of the event loop's 8 ms clock, the
// reshape callback and the servicing of the statements that act on the
// window (title, show, hide, full screen, resize mode). The display callback
// itself lives in presentation.cpp.
//
// Xlib is not used from more than one thread, so the program thread never
// calls the window library: its requests (title, show, hide, full screen)
// are left in WindowState and carried out by the display thread at its next
// tick, within 8 ms.
#include "runtime/window/window.h"
#include <GL/freeglut.h>
#include <cstdlib>
#include <cstring>
#include "platform/plat_time.h"
#include "platform/x11/plat_glx.h"
#include "platform/x11/plat_window.h"
#include "platform/x11/plat_window_identity.h"
#include "platform/x11/plat_x11_keys.h"
#include "platform/x11/plat_x11_msgbox.h"
#include "runtime/core/control.h"
#include "runtime/core/pacing.h"
#include "runtime/display/frame_composer.h"
#include "runtime/input/keyboard.h"
#include "runtime/window/glut_events.h"
#include "runtime/window/window_callbacks.h"

WindowState rt_window;

namespace {

// A title from rt_title that the display thread has not applied yet, and the
// title the window has.
std::atomic<char*> pending_title{nullptr};
char* window_title = nullptr;

// Show or hide the window, asked for by the program thread.
enum VisibilityRequest : int32_t { VISIBILITY_NONE = 0, VISIBILITY_SHOW = 1, VISIBILITY_HIDE = 2 };
std::atomic<int32_t> visibility_request{VISIBILITY_NONE};

// The freeglut window the runtime created (0 before it exists). A tick runs
// outside freeglut's callbacks, with no current window of its own, so it is
// made current before acting on it.
int window_id = 0;

void apply_pending_title() {
    char* title = pending_title.exchange(nullptr);
    if (title == nullptr) return;
    std::free(window_title);
    window_title = title;
    glutSetWindowTitle(window_title);
}

void apply_visibility_request() {
    switch (visibility_request.exchange(VISIBILITY_NONE)) {
        case VISIBILITY_SHOW: glutShowWindow(); break;
        case VISIBILITY_HIDE: glutHideWindow(); break;
        default: break;
    }
}

}  // namespace

const char* rt_window_title() { return window_title ? window_title : "Untitled"; }

void on_redisplay_timer(int) {
    if (window_id != 0) glutSetWindow(window_id);
    if (rt_control.window_created.load()) {
        apply_pending_title();
        apply_visibility_request();
    }
    glutPostRedisplay();
}

namespace {

// What waits for the window at a tick of the event loop's clock.
WindowTickFacts tick_facts() {
    const WindowState& ws = rt_window;
    WindowTickFacts facts;
    facts.window_requests = pending_title.load() != nullptr || visibility_request.load() != VISIBILITY_NONE;
    facts.redraw = ws.fullscreen_request.load() != FULLSCREEN_NO_REQUEST || ws.redraw_request > 0;
    facts.exposed = plat_window_exposed();
    facts.frame = presentation_tick_frame();
    return facts;
}

// A tick of the event loop's clock: decided from what waits, and carried
// out without freeglut where that can be done.
int32_t redisplay_tick() {
    switch (window_tick_action(tick_facts())) {
        case WINDOW_TICK_QUIET: rt_window.quiet_ticks.fetch_add(1, std::memory_order_relaxed); return PLAT_TICK_NOTHING;
        case WINDOW_TICK_PUT_ROWS: presentation_put_tick_rows(); return PLAT_TICK_DONE;
        case WINDOW_TICK_PUMP: break;
    }
    on_redisplay_timer(0);
    return PLAT_TICK_PUMP;
}

}  // namespace

void on_reshape(int width, int height) {
    WindowState& ws = rt_window;
    ws.resize_event_width.store(width);
    ws.resize_event_height.store(height);
    ws.user_resize_pending.store(-1);
    ws.prev_window_size[0] = ws.window_size[0];
    ws.prev_window_size[1] = ws.window_size[1];
    ws.window_size[0] = width;
    ws.window_size[1] = height;
    ws.resized_by_us = 0;
    // The window reached the frame's size, if only for a moment: a report of
    // the user's next resize may follow in the same pump before the display
    // callback runs, and the snap that answers it is then a fresh one.
    if (width == ws.shown_frame_size[0] && height == ws.shown_frame_size[1]) ws.frame_size_reported = 1;
    // Present the frame again, twice: a software GL driver may take the new
    // size of its buffers only at the buffer swap after the first drawing.
    ws.redraw_request = 2;
    // In full screen the window is the whole output area.
    if (ws.fullscreen_state.load() != FULLSCREEN_WINDOWED) {
        ws.output_size[0] = width;
        ws.output_size[1] = height;
    }
}

// The window system may lose parts of the picture (the window uncovered, or
// moved back onto the screen) and asks for them with an exposure that looks
// like any other redisplay. A change of visibility therefore presents the
// newest frame again.
void on_window_status(int state) {
    if (state == GLUT_FULLY_RETAINED || state == GLUT_PARTIALLY_RETAINED) rt_window.redraw_request = 2;
}

void rt_register_window_callbacks() {
    glutDisplayFunc(on_display);
    window_register_input_callbacks();
    glutReshapeFunc(on_reshape);
    glutWindowStatusFunc(on_window_status);
}

void rt_window_create(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(1024, 552);
    // A title set before the window exists names it from the start.
    char* title = pending_title.exchange(nullptr);
    if (title != nullptr) {
        std::free(window_title);
        window_title = title;
    }
    window_id = glutCreateWindow(rt_window_title());
    plat_window_set_identity();
    rt_control.window_created.store(1);
    rt_register_window_callbacks();
}

void rt_window_run(int argc, char** argv) {
    rt_window_create(argc, argv);
    plat_run_event_loop(rt_window_hook, redisplay_tick, RT_DISPLAY_TICK_MS);
}

namespace {

void window_set_title(const char* title, int32_t len) {
    auto* copy = static_cast<char*>(std::malloc(size_t(len) + 1));
    if (copy == nullptr) return;  // the window keeps its title
    if (len > 0) std::memcpy(copy, title, size_t(len));
    copy[len] = 0;
    std::free(pending_title.exchange(copy));
}

void window_show(bool visible) {
    // Before the window exists there is nothing to show or hide: it is
    // created shown.
    if (rt_control.window_created.load()) visibility_request.store(visible ? VISIBILITY_SHOW : VISIBILITY_HIDE);
}

void window_fullscreen(int32_t request, bool smooth) {
    WindowState& ws = rt_window;
    ws.fullscreen_smooth.store(smooth ? 1 : 0);
    if (request == FULLSCREEN_NO_REQUEST) return;
    while (ws.fullscreen_request.load() != FULLSCREEN_NO_REQUEST && !rt_control.stopping.load()) plat_sleep_ms(1);
    // The display callback sizes the full screen from the newest frame, so
    // make sure there is one.
    compose_frame_now();
    ws.fullscreen_request.store(request);
}

void window_resize_mode(int32_t kind, int32_t value) {
    if (kind == 1)
        rt_window.follow_frame.store(0);
    else if (kind == 2)
        rt_window.follow_frame.store(1);
    rt_window.stretch_mode.store(value);
}

const char* window_open() {
    plat_gl_draw_on_calling_thread();
    if (plat_display_available()) return nullptr;
    return "tolmerand: cannot open the X display; the game needs a graphical session (is DISPLAY set?)\n";
}

}  // namespace

const RtFrontEnd rt_window_front_end = {
    .open = window_open,
    .message_box = plat_message_box,
    .key_state = plat_read_key_state,
    .run = rt_window_run,
    .set_title = window_set_title,
    .show = window_show,
    .fullscreen = window_fullscreen,
    .resize_mode = window_resize_mode,
};
