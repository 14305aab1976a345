// The program, event and frame threads and the exit sequence.
#include "runtime/lifecycle/threads.h"
#include "runtime/lifecycle/threads_internal.h"

#include "platform/plat_builtins.h"
#include "platform/plat_process.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/core/errors.h"
#include "runtime/core/files.h"
#include "runtime/core/pacing.h"
#include "runtime/core/timing.h"
#include "runtime/core/traps.h"
#include "runtime/display/frame_composer.h"
#include "runtime/input/keyboard.h"

std::atomic<int32_t> rt_frame_hold{HOLD_RELEASED};
std::atomic<int32_t> rt_event_hold{HOLD_RELEASED};
std::atomic<int32_t> rt_retrace_flags[2];
ProgramEntry rt_program_entry = nullptr;
std::atomic<int32_t> rt_event_thread_asleep{0};
std::atomic<uint64_t> rt_event_passes{0};

namespace {

void on_floating_point_fault() { rt_error(ERR_DIVISION_BY_ZERO); }

void event_loop() {
    uint32_t pass = 0;
    while (rt_control.stopping.load() == 0) {
        // Taken before the pass, so that a trap armed during it is not missed.
        const uint32_t wake = rt_event_wake.load();
        if (rt_event_hold.load() == HOLD_REQUESTED) {
            rt_event_hold.store(HOLD_HOLDING);
        } else if (rt_event_hold.load() == HOLD_RELEASED) {
            rt_scan_timers(static_cast<double>(rt_clock_ms()) * 0.001);
        }
        rt_event_passes.fetch_add(1, std::memory_order_relaxed);
        if (rt_event_hold.load() == HOLD_RELEASED && !rt_events_armed()) {
            // Nothing to scan for: sleep until a trap is armed, a hold is
            // asked for or shutdown begins.
            rt_event_thread_asleep.store(1);
            plat_wait_word(&rt_event_wake, wake);
            rt_event_thread_asleep.store(0);
            continue;
        }
        ++pass;
        plat_sleep_ms((pass & 3) == 0 ? 1 : 0);
    }
    rt_control.parked.fetch_or(RT_PARKED_EVENT);
}

void run_program() {
    if (rt_program_entry) rt_program_entry();
    // A program that runs off its end without the END statement ends the
    // process quietly through the same orderly exit.
    rt_control.exit_requested.store(1);
    rt_park_program_thread();
}

}  // namespace

void rt_run_fpe_guarded(void (*body)()) {
    static std::atomic<int> installed{0};
    if (installed.exchange(1) == 0) plat_install_fpe_handler(on_floating_point_fault);
    plat_run_fpe_guarded(body, on_floating_point_fault);
}

void rt_program_thread_main() {
    static std::atomic<int> prepared{0};
    if (prepared.exchange(1) == 0) plat_set_extended_precision();
    rt_run_fpe_guarded(run_program);
}

void rt_event_thread_main() { rt_run_fpe_guarded(event_loop); }

void rt_update_bios_ticks() {
    auto ticks = static_cast<uint32_t>(static_cast<double>(rt_time_of_day_ms()) * 0.0182);
    // The program thread may read these bytes while they are written.
    for (uint32_t i = 0; i < 3; ++i) {
        PlatAtomicRef<uint8_t>(rt_conv_memory[BIOS_TICKS + i])
            .store(static_cast<uint8_t>(ticks >> (8 * i)), std::memory_order_relaxed);
    }
}

void rt_exit_sequence() {
    rt_control.stopping.store(1);
    rt_control.check_requested.store(1);
    rt_wake_event_thread();
    while (rt_control.parked.load() != RT_PARKED_ALL) plat_sleep_ms(16);
    rt_close_all_files();
    plat_exit(0);
}

// The frame thread's passes; the exit sequence ends the process from here.
static void frame_loop() {
    uint32_t parity = 0;
    for (;;) {
        if (rt_frame_hold.load() == HOLD_REQUESTED) {
            rt_frame_hold.store(HOLD_HOLDING);
            while (rt_frame_hold.load() == HOLD_HOLDING) plat_sleep_ms(1);
        }
        if (rt_control.close_requests.load() != 0 && rt_control.exit_trap.load() == 0) rt_exit_sequence();
        rt_update_bios_ticks();

        plat_sleep_ms(RT_FRAME_PASS_MS);
        rt_retrace_flags[0].store(1);
        rt_retrace_flags[1].store(1);
        plat_sleep_ms(RT_FRAME_RETRACE_MS);
        if (rt_control.exit_requested.load() != 0) rt_exit_sequence();

        parity ^= 1;
        if (parity) {
            if (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) compose_frame();
            frame_count_tick();
        }
        rt_retrace_flags[1].store(0);
        if (!parity) rt_poll_lock_keys();
    }
}

void rt_frame_thread_main() { rt_run_fpe_guarded(frame_loop); }
