// pacing_floor: the least a process can cost while keeping the game's
// wake-up schedule at the command prompt, the yardstick tools/perf-report
// measures each front end against. Three threads that only sleep, on the
// game's own pacing (runtime/core/pacing.h):
//   - "program" in program slices, as the program thread waits for a key;
//   - "frame" a frame pass plus the retrace, as the frame thread paces them;
//   - the first thread (the display thread's place) on the display tick.
// No frames, no output: what is left is the kernel's cost of the wake-ups.
//   tol_pacing_floor [SECONDS]   runs for SECONDS (600 by default), or until
//                                a signal ends it
#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "runtime/core/pacing.h"

namespace {

constexpr double DEFAULT_SECONDS = 600;  // a hang guard: a forgotten floor ends on its own

void sleep_ms(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1'000'000};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

[[noreturn]] void program_thread() {
    pthread_setname_np(pthread_self(), "program");
    for (;;) sleep_ms(RT_PROGRAM_SLICE_MS);
}

[[noreturn]] void frame_thread() {
    pthread_setname_np(pthread_self(), "frame");
    for (;;) {
        sleep_ms(RT_FRAME_PASS_MS);
        sleep_ms(RT_FRAME_RETRACE_MS);
    }
}

int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : DEFAULT_SECONDS;
    std::thread(program_thread).detach();
    std::thread(frame_thread).detach();
    // The display thread's tick is kept on the clock, not relative to the
    // last wake-up, as the window's redisplay timer is.
    const int64_t tick_ns = int64_t(RT_DISPLAY_TICK_MS) * 1'000'000;
    const int64_t end_ns = monotonic_ns() + int64_t(seconds * 1e9);
    for (int64_t due = monotonic_ns() + tick_ns; due < end_ns; due += tick_ns) {
        timespec at{time_t(due / 1'000'000'000), long(due % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
    return 0;
}
