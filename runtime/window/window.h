// The window front end: WindowState, its start-up, and its servicing of the
// statements that act on the window.
#pragma once
#include <atomic>
#include <cstdint>
#include "runtime/core/front_end.h"

// Stretch modes of the resize statement (WindowState::stretch_mode).
constexpr int32_t STRETCH_NONE = 0;    // the frame copied one pixel per pixel
constexpr int32_t STRETCH_SHARP = 1;   // stretched over the window
constexpr int32_t STRETCH_SMOOTH = 2;  // stretched, smoothly magnified

// Where the frame is drawn among the window's four drawing passes
// (WindowState::layer_order).
constexpr int32_t LAYER_FRAME_BLENDED = 1;  // blended over the passes before it, in pass 3
constexpr int32_t LAYER_FRAME_FIRST = 2;    // drawn in pass 1

// The window's part of start-up: initialise freeglut, create the window
// (1024x552, "Untitled" unless a title was set), register the callbacks,
// run the event loop on the calling thread. Never returns.
[[noreturn]] void rt_window_run(int argc, char** argv);

// The window as the front end: needs an X display, shows the X message box,
// reads the lock and modifier keys from the X server, runs rt_window_run.
extern const RtFrontEnd rt_window_front_end;

// The window and its callbacks alone, without entering the event loop
// (rt_window_run does both).
void rt_window_create(int argc, char** argv);

// The display thread's window and full-screen state. Fields the program
// thread writes or reads are atomic; the others belong to the display thread.
struct WindowState {
    int32_t window_size[2] = {640, 400};       // client size from the last reshape report
    int32_t prev_window_size[2] = {640, 400};  // the size before that report
    int32_t shown_frame_size[2] = {640, 400};  // frame last examined by the display callback
    float frame_aspect = 1.6f;                 // width / height of that frame
    float set_aspect = 1.6f;                   // aspect ratio last imposed on the window
    int32_t resized_by_us = 1;                 // 1 after we asked for a size, 0 after a report
    int32_t frame_size_reported = 0;           // 1 after a report of the examined frame's size
    std::atomic<int32_t> follow_frame{1};      // 1: always bring the window back to the frame size
    std::atomic<int32_t> stretch_mode{STRETCH_NONE};
    int32_t redraw_request = 0;                   // presentations due even of a presented frame
    std::atomic<int32_t> user_resize_pending{0};  // -1 after every reshape report
    std::atomic<int32_t> resize_event_width{0};   // size of that report, for the resize event
    std::atomic<int32_t> resize_event_height{0};
    std::atomic<int32_t> fullscreen_request{FULLSCREEN_NO_REQUEST};  // FULLSCREEN_*
    std::atomic<int32_t> fullscreen_state{FULLSCREEN_WINDOWED};      // the FULLSCREEN_* in force
    std::atomic<int32_t> fullscreen_smooth{0};                       // smooth magnification in full screen
    int32_t output_size[2] = {640, 400};                             // area the frame is mapped to
    int32_t desktop_fullscreen_kind = FULLSCREEN_WINDOWED;           // request of a desktop-size full screen
    int32_t layer_order = LAYER_FRAME_FIRST;
    int32_t saved_window = 0;  // window to return to from full screen

    // Counters of the display callback: calls, frames drawn, presentations
    // to the window (buffer swaps and copies of changed rows), and those of
    // them that sent only the changed rows.
    std::atomic<uint64_t> display_calls{0};
    std::atomic<uint64_t> draws{0};
    std::atomic<uint64_t> swaps{0};
    std::atomic<uint64_t> partial_presents{0};
    // Ticks of the event loop's clock that found nothing to do: nothing to
    // apply and no frame to present.
    std::atomic<uint64_t> quiet_ticks{0};
    // 1: present only the changed rows where the OpenGL can; 0: always the
    // whole frame (a test seam; the game leaves it 1).
    std::atomic<int32_t> partial_allowed{1};
};

extern WindowState rt_window;

// The title the window has or will get (a copy; "Untitled" until rt_title).
// Display thread only.
const char* rt_window_title();
