// The worker threads of the runtime: the program thread's start, the frame
// thread's loop with the exit sequence, and the event thread's loop (their
// hold-still words are in threads_internal.h).
#pragma once
#include <atomic>
#include <cstdint>
#include "runtime/lifecycle/runtime.h"

// The event thread's passes, and 1 while it sleeps for want of work (for tests).
extern std::atomic<uint64_t> rt_event_passes;
extern std::atomic<int32_t> rt_event_thread_asleep;

// The emulated vertical-retrace flags the frame thread raises on every pass.
extern std::atomic<int32_t> rt_retrace_flags[2];

// The program the program thread runs (set by start-up before the threads start).
extern ProgramEntry rt_program_entry;

// Runs body on the calling thread with a floating-point fault reported as
// error 11 once the thread has left the signal handler (installs the SIGFPE
// handler on first use). Every thread of the runtime runs inside it.
void rt_run_fpe_guarded(void (*body)());

// Thread bodies (start-up starts them with plat_start_thread).
void rt_program_thread_main();
void rt_event_thread_main();
void rt_frame_thread_main();

// One pass of the frame thread's tick update: the BIOS tick count at
// rt_conv_memory 0x46C..0x46E from the time of day.
void rt_update_bios_ticks();

// The single orderly shutdown, run by the frame thread: stopping, wait until
// the program thread has parked and the event thread finished, close the
// files, exit with status 0.
[[noreturn]] void rt_exit_sequence();
