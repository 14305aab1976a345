// The display callback: presents the newest frame of the FrameRing with
// OpenGL, keeps the window the size of the frame, and enters or leaves full
// screen on request. Nothing is drawn or swapped when the newest frame was
// presented already, so an unchanged screen costs no drawing; where the
// window can take rows put straight into it (a software OpenGL), or the
// OpenGL can copy part of the back buffer to the window, a frame that
// differs from the picture shown in a few rows (the rows frame_take names)
// sends only those rows. Rows put straight into the window need neither
// OpenGL nor freeglut, so a tick of the event loop's clock presents such a
// frame itself (presentation_put_tick_rows) without pumping freeglut.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <cstdlib>
#include "platform/x11/plat_glx.h"
#include "platform/x11/plat_window.h"
#include "platform/x11/plat_x11_rows.h"
#include "runtime/display/frame_bands.h"
#include "runtime/display/frame_taking.h"
#include "runtime/input/mouse.h"
#include "runtime/window/window.h"
#include "runtime/window/window_callbacks.h"

namespace {

// The window's record of the frame it presented last.
FramePresenter presenter;

// Whether the window shows the presented frame one pixel per frame pixel
// from its top left corner, in a window of this size, so that the next frame
// may be presented by its changed rows alone.
bool rows_shown = false;
int32_t rows_shown_window[2] = {0, 0};

// How the changed rows are sent: bands closer than 16 rows are sent as one
// (a request each costs more than a few rows of pixels), and more than 8
// bands as one from the first to the last.
constexpr FrameBandRule WINDOW_BANDS = {16, 8};

// A window manager may refuse the size we ask for. After this many display
// calls (about a second of redisplays) without the window reaching the frame
// size, the frame is drawn in the window as it is instead of never. Every
// snap that succeeds starts the count again, so a user who resizes the
// window over and over has each resize undone.
constexpr int32_t SNAP_ATTEMPT_LIMIT = 125;
int32_t snap_target[2] = {0, 0};
int32_t snap_window[2] = {0, 0};
int32_t snap_attempts = 0;

bool snap_refused(int32_t fw, int32_t fh) {
    const WindowState& ws = rt_window;
    if (snap_target[0] != fw || snap_target[1] != fh || snap_window[0] != ws.window_size[0] ||
        snap_window[1] != ws.window_size[1]) {
        snap_target[0] = fw;
        snap_target[1] = fh;
        snap_window[0] = ws.window_size[0];
        snap_window[1] = ws.window_size[1];
        snap_attempts = 0;
    }
    return ++snap_attempts > SNAP_ATTEMPT_LIMIT;
}

void request_window_size(int32_t w, int32_t h) {
    glutReshapeWindow(w, h);
    glutPostRedisplay();
    plat_window_work_posted();
    rt_window.resized_by_us = 1;
}

// Keeps a window of the frame's aspect ratio (stretch modes) or of the
// frame's size. Returns false when drawing waits for the reshape report.
bool fit_window(int32_t fw, int32_t fh) {
    WindowState& ws = rt_window;
    const bool size_changed = fw != ws.shown_frame_size[0] || fh != ws.shown_frame_size[1];
    ws.shown_frame_size[0] = fw;
    ws.shown_frame_size[1] = fh;
    ws.frame_aspect = float(fw) / float(fh);
    const int32_t ww = ws.window_size[0];
    const int32_t wh = ws.window_size[1];

    if (ws.stretch_mode.load() != STRETCH_NONE && wh > 0) {
        const float window_aspect = float(ww) / float(wh);
        if (window_aspect != ws.set_aspect && window_aspect != ws.frame_aspect) {
            // Keep the dimension the user changed (the one that changed more).
            const int32_t dw = std::abs(ww - ws.prev_window_size[0]);
            const int32_t dh = std::abs(wh - ws.prev_window_size[1]);
            bool keep_height;
            if (dw == 0)
                keep_height = true;
            else if (dh == 0)
                keep_height = false;
            else
                keep_height = !(dh < dw);
            int32_t nw = ww, nh = wh;
            if (keep_height)
                nw = int32_t(float(wh) * ws.frame_aspect);
            else
                nh = int32_t(float(ww) / ws.frame_aspect);
            if (nw < 1) nw = 1;
            if (nh < 1) nh = 1;
            ws.set_aspect = float(nw) / float(nh);
            request_window_size(nw, nh);
            return true;
        }
    }
    if ((fw == ww && fh == wh) || ws.frame_size_reported != 0) snap_attempts = 0;
    ws.frame_size_reported = 0;
    if ((fw != ww || fh != wh) && (ws.follow_frame.load() == 1 || size_changed)) {
        if (snap_refused(fw, fh)) return true;
        request_window_size(fw, fh);
        return false;
    }
    return true;
}

// Full screen is a full-screen window at the desktop size; the frame is
// stretched over it (request 1) or letterboxed with square pixels (2).
// Returns true when the request was carried out.
bool change_fullscreen(int32_t request) {
    WindowState& ws = rt_window;
    if (request == FULLSCREEN_WINDOWED) {
        if (ws.fullscreen_state.load() != FULLSCREEN_WINDOWED) glutLeaveFullScreen();
        plat_window_work_posted();
        ws.fullscreen_state.store(FULLSCREEN_WINDOWED);
        ws.desktop_fullscreen_kind = FULLSCREEN_WINDOWED;
        ws.fullscreen_request.store(FULLSCREEN_NO_REQUEST);
        ws.redraw_request = 1;
        return true;
    }
    const int32_t sw = glutGet(GLUT_SCREEN_WIDTH);
    const int32_t sh = glutGet(GLUT_SCREEN_HEIGHT);
    if (sw <= 0 || sh <= 0) {
        ws.fullscreen_state.store(FULLSCREEN_WINDOWED);
        ws.fullscreen_request.store(FULLSCREEN_NO_REQUEST);
        return false;
    }
    if (ws.fullscreen_state.load() == FULLSCREEN_WINDOWED) ws.saved_window = glutGetWindow();
    glutFullScreen();
    plat_window_work_posted();
    ws.output_size[0] = sw;
    ws.output_size[1] = sh;
    ws.desktop_fullscreen_kind = request;
    ws.fullscreen_state.store(request);
    ws.fullscreen_request.store(FULLSCREEN_NO_REQUEST);
    ws.redraw_request = 1;
    return true;
}

void reset_state_for_pass() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

void blend_over() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void set_mouse_mapping(int32_t ox, int32_t oy, float sx, float sy, int32_t fw, int32_t fh) {
    // The mouse queue's position queries map window pixels with these figures.
    rt_mouse_set_mapping(float(ox), float(oy), sx, sy, fw - 1, fh - 1);
}

// Window coordinates for pixel copies: one unit per pixel, y down from the top.
void set_pixel_copy_projection() {
    const WindowState& ws = rt_window;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, ws.window_size[0], ws.window_size[1]);
    glOrtho(0, ws.window_size[0], ws.window_size[1], 0, -1, 1);
    glPixelZoom(1, -1);
}

// Rows top to bottom - 1 of the frame, at the same rows of the window.
void draw_frame_rows(const FrameView& slot, int32_t top, int32_t bottom) {
    glRasterPos2f(0, float(top));
    glDrawPixels(slot.width, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE, slot.pixels + size_t(top) * size_t(slot.width));
}

// The frame one window pixel per frame pixel, first row at the top.
void draw_pixel_copy(const FrameView& slot, bool blended) {
    set_pixel_copy_projection();
    if (blended) blend_over();
    draw_frame_rows(slot, 0, slot.height);
    set_mouse_mapping(0, 0, 1.0f, 1.0f, slot.width, slot.height);
}

struct Rect {
    int32_t x0, y0, x1, y1;
};

// The area of the output the frame covers: all of it, or with square pixels
// in full screen the centred rectangle of the frame's aspect ratio.
Rect picture_rect(int32_t ow, int32_t oh, float frame_aspect) {
    Rect r{0, 0, ow, oh};
    if (rt_window.desktop_fullscreen_kind != FULLSCREEN_SQUARE_PIXELS || oh <= 0) return r;
    const float output_aspect = float(ow) / float(oh);
    if (output_aspect > frame_aspect) {
        const int32_t pw = int32_t(float(oh) * frame_aspect);
        r.x0 = ow / 2 - pw / 2;
        r.x1 = r.x0 + pw;
    } else if (output_aspect < frame_aspect) {
        const int32_t ph = int32_t(float(ow) / frame_aspect);
        r.y0 = oh / 2 - ph / 2;
        r.y1 = r.y0 + ph;
    }
    return r;
}

// The frame as a texture stretched over the picture rectangle.
void draw_texture(const FrameView& slot, bool blended, const Rect& pic) {
    WindowState& ws = rt_window;
    const bool windowed = ws.fullscreen_state.load() == FULLSCREEN_WINDOWED;
    if (windowed) {
        ws.output_size[0] = ws.window_size[0];
        ws.output_size[1] = ws.window_size[1];
    }
    const int32_t ow = ws.output_size[0];
    const int32_t oh = ws.output_size[1];
    glBindTexture(GL_TEXTURE_2D, 0xFFFFFFFFu);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, slot.width, slot.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, slot.pixels);
    glViewport(0, 0, ow, oh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, ow, 0, oh);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, -1, 1);
    glTranslatef(0, float(-oh), 0);
    glEnable(GL_TEXTURE_2D);
    const bool smooth = windowed ? ws.stretch_mode.load() == STRETCH_SMOOTH : ws.fullscreen_smooth.load() != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (blended) blend_over();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(pic.x0, pic.y0);
    glTexCoord2f(1, 0);
    glVertex2i(pic.x1, pic.y0);
    glTexCoord2f(1, 1);
    glVertex2i(pic.x1, pic.y1);
    glTexCoord2f(0, 1);
    glVertex2i(pic.x0, pic.y1);
    glEnd();
    const int32_t pw = pic.x1 - pic.x0;
    const int32_t ph = pic.y1 - pic.y0;
    set_mouse_mapping(pic.x0, pic.y0, pw > 0 ? float(slot.width) / float(pw) : 1.0f,
                      ph > 0 ? float(slot.height) / float(ph) : 1.0f, slot.width, slot.height);
}

// The letterbox bars beside or above and below the picture, in black.
void draw_bars(const Rect& pic) {
    const int32_t ow = rt_window.output_size[0];
    const int32_t oh = rt_window.output_size[1];
    glColor3f(0, 0, 0);
    if (pic.x0 > 0 || pic.x1 < ow) {
        glRecti(0, 0, pic.x0, oh);
        glRecti(pic.x1, 0, ow, oh);
    }
    if (pic.y0 > 0 || pic.y1 < oh) {
        glRecti(0, 0, ow, pic.y0);
        glRecti(0, pic.y1, ow, oh);
    }
    glColor3f(1, 1, 1);
}

// Four drawing passes; the frame is drawn in the first, or blended over the
// passes before it in the third.
void draw_passes(const FrameView& slot) {
    WindowState& ws = rt_window;
    const int32_t frame_pass = ws.layer_order == LAYER_FRAME_BLENDED ? 3 : 1;
    const bool pixel_copy = ws.stretch_mode.load() == STRETCH_NONE && ws.desktop_fullscreen_kind == FULLSCREEN_WINDOWED;
    const float frame_aspect = float(slot.width) / float(slot.height);
    Rect pic{};
    bool texture_drawn = false;
    for (int pass = 1; pass <= 4; ++pass) {
        reset_state_for_pass();
        if (pass == 1) glClear(GL_COLOR_BUFFER_BIT);
        if (pass == frame_pass) {
            glClear(GL_DEPTH_BUFFER_BIT);
            if (pixel_copy) {
                draw_pixel_copy(slot, pass == 3);
            } else {
                const bool windowed = ws.fullscreen_state.load() == FULLSCREEN_WINDOWED;
                const int32_t ow = windowed ? ws.window_size[0] : ws.output_size[0];
                const int32_t oh = windowed ? ws.window_size[1] : ws.output_size[1];
                pic = picture_rect(ow, oh, frame_aspect);
                draw_texture(slot, pass == 3, pic);
                texture_drawn = true;
            }
        }
        if (pass == 4 && texture_drawn && ws.desktop_fullscreen_kind == FULLSCREEN_SQUARE_PIXELS) draw_bars(pic);
    }
}

// Whether presentations are plain pixel copies of the frame into an
// unblended window, the layout in which the picture shown is the frame at
// the window's top left.
bool plain_pixel_copy() {
    const WindowState& ws = rt_window;
    return ws.stretch_mode.load() == STRETCH_NONE && ws.desktop_fullscreen_kind == FULLSCREEN_WINDOWED &&
           ws.fullscreen_state.load() == FULLSCREEN_WINDOWED && ws.layer_order == LAYER_FRAME_FIRST;
}

// Whether the window shows the last frame presented one pixel per pixel at
// its top left, at its present size, and may take the next by its rows.
bool rows_presentable() {
    const WindowState& ws = rt_window;
    return ws.partial_allowed.load() != 0 && plain_pixel_copy() && rows_shown &&
           rows_shown_window[0] == ws.window_size[0] && rows_shown_window[1] == ws.window_size[1];
}

// Presents the frame by drawing only the rows in which it differs from the
// picture shown and copying them from the back buffer to the window. False
// when that is not possible and the whole frame must be presented.
bool present_changed_rows(const FrameView& view) {
    WindowState& ws = rt_window;
    const int32_t wh = ws.window_size[1];
    if (!rows_presentable() || view.since == 0) return false;
    const bool put_rows = plat_put_rows_available();
    if (!put_rows && !plat_copy_sub_buffer_available()) return false;
    const FrameBands bands = frame_changed_bands(view, WINDOW_BANDS);
    set_mouse_mapping(0, 0, 1.0f, 1.0f, view.width, view.height);
    if (bands.count == 0) return true;
    const FrameBand* const end = bands.band + bands.count;
    if (put_rows) {
        // Straight into the window: the back buffer keeps older rows, which
        // no later presentation shows, as each one draws the whole frame.
        for (const FrameBand* b = bands.band; b != end; ++b) plat_put_rows(view.pixels, view.width, b->first, b->count);
    } else {
        reset_state_for_pass();
        set_pixel_copy_projection();
        for (const FrameBand* b = bands.band; b != end; ++b) draw_frame_rows(view, b->first, b->first + b->count);
        for (const FrameBand* b = bands.band; b != end; ++b)
            plat_copy_sub_buffer(0, wh - (b->first + b->count), view.width, b->count);
    }
    ws.swaps.fetch_add(1, std::memory_order_relaxed);
    ws.partial_presents.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

namespace {

// The frame presentation_tick_frame found for a tick to put by its rows.
FrameView tick_view;

}  // namespace

WindowTickFrame presentation_tick_frame() {
    const WindowState& ws = rt_window;
    tick_view = FrameView{};
    // Frames the tick passes over are released all the same, so that they
    // do not fill the ring while nothing takes them.
    frame_release_older(presenter);
    if (!frame_waiting(presenter)) return WINDOW_TICK_NO_FRAME;
    if (!rows_presentable() || !plat_put_rows_available()) return WINDOW_TICK_FRAME_DRAW;
    const FrameView view = frame_take(presenter);
    if (view.pixels == nullptr) return WINDOW_TICK_NO_FRAME;
    if (view.since == 0 || view.width != ws.window_size[0] || view.height != ws.window_size[1])
        return WINDOW_TICK_FRAME_DRAW;
    tick_view = view;
    return WINDOW_TICK_FRAME_ROWS;
}

void presentation_put_tick_rows() {
    WindowState& ws = rt_window;
    const FrameView view = tick_view;
    tick_view = FrameView{};
    if (view.pixels == nullptr) return;
    ws.display_calls.fetch_add(1, std::memory_order_relaxed);
    fit_window(view.width, view.height);  // the window has the frame's size: nothing to ask for
    frame_presented(presenter, view);
    ws.draws.fetch_add(1, std::memory_order_relaxed);
    present_changed_rows(view);
}

void on_display() {
    WindowState& ws = rt_window;
    ws.display_calls.fetch_add(1, std::memory_order_relaxed);
    const int32_t request = ws.fullscreen_request.load();
    // The window lost part of its picture: present the whole frame again.
    if (plat_window_take_exposed()) {
        rows_shown = false;
        if (ws.redraw_request == 0) ws.redraw_request = 1;
    }
    // A redraw or a full-screen change presents the newest frame even when
    // it was presented already.
    if (request != FULLSCREEN_NO_REQUEST || ws.redraw_request > 0) frame_presenter_forget(presenter);
    const FrameView view = frame_take(presenter);
    if (view.pixels == nullptr) return;
    const bool redraw = ws.redraw_request > 0;
    if (ws.redraw_request > 0) --ws.redraw_request;

    if (ws.fullscreen_state.load() == FULLSCREEN_WINDOWED && request == FULLSCREEN_NO_REQUEST) {
        if (!fit_window(view.width, view.height)) return;
    }
    if (ws.resized_by_us == 0 && request != FULLSCREEN_NO_REQUEST) {
        if (change_fullscreen(request)) return;
    }

    frame_presented(presenter, view);
    ws.draws.fetch_add(1, std::memory_order_relaxed);
    if (!redraw && present_changed_rows(view)) return;
    draw_passes(view);
    rows_shown = plain_pixel_copy();
    rows_shown_window[0] = ws.window_size[0];
    rows_shown_window[1] = ws.window_size[1];
    glutSwapBuffers();
    ws.swaps.fetch_add(1, std::memory_order_relaxed);
}
