// RuntimeControl: the process-wide record of control flags through which the
// four threads (display, program, frame, event) signal one another.
// Every field is atomic; the default sequentially consistent ordering is at
// least the acquire/release ordering the protocols need.
#pragma once
#include <atomic>
#include <cstdint>

// RuntimeControl::paused: the bit set while the program is held at the next
// statement boundary (Pause).
constexpr uint8_t RT_PAUSED = 1;

// RuntimeControl::parked: who has stopped for shutdown.
constexpr int32_t RT_PARKED_PROGRAM = 1;  // the program thread has parked
constexpr int32_t RT_PARKED_EVENT = 2;    // the event thread has finished
constexpr int32_t RT_PARKED_ALL = RT_PARKED_PROGRAM | RT_PARKED_EVENT;

// RuntimeControl::close_requests: why the process is asked to close.
constexpr int32_t RT_CLOSE_BUTTON = 1;  // the window's close button, or the terminal going away
constexpr int32_t RT_CLOSE_BREAK = 2;   // Break while the program has an exit trap

// RuntimeControl::auto_display.
constexpr int32_t RT_AUTO_DISPLAY_OFF = 0;          // frames only on rt_display
constexpr int32_t RT_AUTO_DISPLAY_ON = 1;           // the frame thread composes every other pass
constexpr int32_t RT_AUTO_DISPLAY_LAST_FRAME = -1;  // one last automatic frame, then off

struct RuntimeControl {
    std::atomic<int32_t> check_requested{0};                // program thread must call rt_check_statement
    std::atomic<int32_t> error_pending{0};                  // first ErrorCode raised since the last check
    std::atomic<uint32_t> error_line{0};                    // line of the statement reporting the error
    std::atomic<uint8_t> exit_requested{0};                 // somebody asked for the process to end
    std::atomic<uint8_t> paused{0};                         // RT_PAUSED: held at the next statement boundary
    std::atomic<uint8_t> stopping{0};                       // shutdown has begun (frame thread only)
    std::atomic<int32_t> parked{0};                         // RT_PARKED_* bits
    std::atomic<int32_t> close_requests{0};                 // RT_CLOSE_* bits
    std::atomic<int32_t> exit_trap{0};                      // close requests left to the program
    std::atomic<int32_t> auto_display{RT_AUTO_DISPLAY_ON};  // RT_AUTO_DISPLAY_*
    std::atomic<int32_t> threads_started{0};                // worker threads exist
    std::atomic<int32_t> window_created{0};                 // the window exists
};

extern RuntimeControl rt_control;

// True while the program is held by Pause.
inline bool rt_paused() { return (rt_control.paused.load() & RT_PAUSED) != 0; }

// True while an error raised by a statement waits for the statement check;
// statements and waits do nothing then. Sequentially consistent, like every
// other access to the control record.
inline bool rt_error_pending() { return rt_control.error_pending.load() != 0; }

// Set at the end of every key press (input) and by a timer event (traps);
// cleared by rt_sleep, which returns early once it is set.
extern std::atomic<int32_t> rt_key_wake;

// The hand-over from automatic display to the program's own frames, in
// two halves. The program thread asks the frame thread for one last
// automatic frame and waits until the frame thread has composed it and
// switched automatic display off: true then, false when the shutdown began
// first (the frame thread composes no more).
bool rt_auto_display_last_frame();
// The frame thread, at the end of each composing call: when one last
// automatic frame was asked for, it was this one, and automatic display
// goes off.
void rt_auto_display_last_frame_done();

// Program thread only: mark parked and sleep for ever (the shutdown, run by
// the frame thread, waits for the mark).
[[noreturn]] void rt_park_program_thread();
