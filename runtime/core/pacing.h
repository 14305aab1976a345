// The game's pacing: how long each thread sleeps between its checks while
// the game waits at the prompt. The pacing floor (tools/perf) keeps the same
// schedule, so the cost of these wake-ups is measured against them.
#pragma once
#include <cstdint>

// The program thread's waits (rt_sleep, rt_delay, rt_limit) sleep in slices
// of this length, with the per-statement check between two slices: a pause,
// the shutdown or an error is served within one slice.
constexpr int32_t RT_PROGRAM_SLICE_MS = 9;
// The frame thread sleeps this long before it raises the retrace flags...
constexpr int32_t RT_FRAME_PASS_MS = 15;
// ...and this long with the flags raised, before it composes a frame (every
// second pass) and lowers them.
constexpr int32_t RT_FRAME_RETRACE_MS = 1;
// The window's display thread takes a frame and serves the program thread's
// requests on a redisplay tick of this period.
constexpr int32_t RT_DISPLAY_TICK_MS = 8;
