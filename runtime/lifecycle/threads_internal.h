// Inside the lifecycle folder only: the hold-still hand-shake words through
// which another thread can make the frame or event thread pause (the
// HOLD_* states below). The event thread sleeps while no timer or trap is
// armed: a requester of rt_event_hold wakes it with rt_wake_event_thread.
#pragma once
#include <atomic>
#include <cstdint>

// The states of a hold word.
constexpr int32_t HOLD_RELEASED = 0;   // the thread runs (the requester writes it to release)
constexpr int32_t HOLD_REQUESTED = 1;  // another thread asks it to hold still
constexpr int32_t HOLD_HOLDING = 2;    // the thread has seen the request and holds

extern std::atomic<int32_t> rt_frame_hold;
extern std::atomic<int32_t> rt_event_hold;
