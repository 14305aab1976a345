// Inside the lifecycle folder only: the hold-still hand-shake words through
// which another thread can make the frame or event thread pause (1 = please
// hold, 2 = holding; the requester writes 0 to release it). The event thread
// sleeps while no timer or trap is armed: a requester of event_hold wakes it
// with rt_wake_event_thread.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> frame_hold;
extern std::atomic<int32_t> event_hold;
