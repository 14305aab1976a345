// The one RuntimeControl record of the process, the key-wake word, the
// hand-over to the last automatic frame and the program thread's parking.
#include "runtime/core/control.h"

#include "platform/plat_time.h"

RuntimeControl rt_control;
std::atomic<int32_t> rt_key_wake{0};

void rt_park_program_thread() {
    rt_control.parked.fetch_or(RT_PARKED_PROGRAM);
    for (;;) plat_sleep_ms(16);  // before and after stopping alike: the process ends around it
}

bool rt_auto_display_last_frame() {
    rt_control.auto_display.store(RT_AUTO_DISPLAY_LAST_FRAME);
    while (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) {
        if (rt_control.stopping.load() != 0) return false;
        plat_sleep_ms(1);
    }
    return true;
}

void rt_auto_display_last_frame_done() {
    int32_t expected = RT_AUTO_DISPLAY_LAST_FRAME;
    rt_control.auto_display.compare_exchange_strong(expected, RT_AUTO_DISPLAY_OFF);
}
