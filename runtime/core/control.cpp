// The one RuntimeControl record of the process, the key-wake word and the
// program thread's parking.
#include "runtime/core/control.h"

#include "platform/plat_time.h"

RuntimeControl rt_control;
std::atomic<int32_t> rt_key_wake{0};

void rt_park_program_thread() {
    rt_control.parked.fetch_or(RT_PARKED_PROGRAM);
    for (;;) plat_sleep_ms(16);  // before and after stopping alike: the process ends around it
}
