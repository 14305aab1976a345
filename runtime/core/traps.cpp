// Event traps and timers: the tables, the event thread's timer scan and the
// servicing of due traps at the per-statement check.
#include "runtime/core/traps.h"

#include "platform/plat_builtins.h"
#include "platform/plat_thread.h"
#include "platform/plat_key_codes.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"

KeyTrap rt_key_traps[KEY_TRAP_COUNT];
TimerRecord rt_timers[TIMER_COUNT];
std::atomic<uint32_t> rt_event_wake{0};

void rt_traps_init() {
    // Indexed by trap number: traps 0 and 15 to 29 get no key (0).
    static const int32_t default_keys[KEY_TRAP_COUNT] = {
        0,
        KEY_F1,
        KEY_F1 + KEY_F_STEP,
        KEY_F1 + 2 * KEY_F_STEP,
        KEY_F1 + 3 * KEY_F_STEP,
        KEY_F1 + 4 * KEY_F_STEP,
        KEY_F1 + 5 * KEY_F_STEP,
        KEY_F1 + 6 * KEY_F_STEP,
        KEY_F1 + 7 * KEY_F_STEP,
        KEY_F1 + 8 * KEY_F_STEP,
        KEY_F10,
        KEY_UP,
        KEY_LEFT,
        KEY_RIGHT,
        KEY_DOWN,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        KEY_F11,
        KEY_F12,
    };
    for (int32_t i = 0; i < KEY_TRAP_COUNT; ++i) {
        rt_key_traps[i].key = default_keys[i];
        rt_key_traps[i].state = TRAP_OFF;
        rt_key_traps[i].pending.store(0);
        rt_key_traps[i].handler = nullptr;
    }
}

void rt_timers_init() {
    for (TimerRecord& t : rt_timers) {
        t.present = 1;
        t.state = TRAP_OFF;
        t.interval = 1.0;
        // A negative value marks a timer that never fired, so its first scan starts the interval
        // instead of firing.
        t.last_fired = -1.0;
        t.waiting.store(0);
        t.serviced.store(0);
        t.handler = nullptr;
    }
}

void rt_scan_timers(double now) {
    for (TimerRecord& t : rt_timers) {
        // A timer that is already waiting is skipped, so only one due event is held until the
        // program thread services it, however many intervals pass.
        if (!t.present || t.handler == nullptr || PlatAtomicRef<TrapState>(t.state).load() != TRAP_ON ||
            t.waiting.load() != 0)
            continue;
        if (t.last_fired < 0) {
            t.last_fired = now;  // the first interval starts now
            continue;
        }
        if (now - t.last_fired <= t.interval) continue;
        // Advancing by one interval keeps the schedule. With interval 1.0 and last_fired 5.0, now
        // 6.2 moves it to 6.0. At now 7.5 the remaining gap of 1.5 is still a whole interval, so
        // it restarts at 7.5 instead of firing a burst.
        t.last_fired += t.interval;
        if (now - t.last_fired >= t.interval) t.last_fired = now;  // fell behind: restart from now
        t.waiting.store(1);
        // This brings the program thread to its per-statement check.
        rt_control.check_requested.store(1);
    }
}

void rt_wake_event_thread() {
    // The count rises before the wake, so a waiter comparing the word sees that it changed.
    rt_event_wake.fetch_add(1);
    plat_wake_word(&rt_event_wake);
}

void rt_set_timer_state(int32_t index, TrapState state) {
    if (index < 0 || index >= TIMER_COUNT) return;
    PlatAtomicRef<TrapState>(rt_timers[index].state).store(state);
    rt_wake_event_thread();
}

void rt_set_key_trap_state(int32_t index, TrapState state) {
    // Only traps 1 to 31 are accepted. Trap 0 and any other index are ignored without an error.
    if (index < 1 || index >= KEY_TRAP_COUNT) return;
    PlatAtomicRef<TrapState>(rt_key_traps[index].state).store(state);
    rt_wake_event_thread();
}

bool rt_events_armed() {
    // The states are written by the program thread while the event thread reads them.
    for (TimerRecord& t : rt_timers)
        if (PlatAtomicRef<TrapState>(t.state).load() == TRAP_ON) return true;
    for (int32_t i = 1; i < KEY_TRAP_COUNT; ++i)
        if (PlatAtomicRef<TrapState>(rt_key_traps[i].state).load() == TRAP_ON) return true;
    return false;
}

void rt_dispatch_events() {
    // A trap's pending count drops by one per call, so further presses stay counted for later
    // checks.
    for (int32_t i = 1; i < KEY_TRAP_COUNT; ++i) {
        KeyTrap& trap = rt_key_traps[i];
        if (trap.state != TRAP_ON || trap.pending.load() <= 0) continue;
        trap.pending.fetch_sub(1);
        if (trap.handler) trap.handler();
    }
    for (TimerRecord& t : rt_timers) {
        if (t.state != TRAP_ON || t.waiting.load() == 0) continue;
        // The flag is cleared before the handler runs, so the event thread can mark the timer due
        // again meanwhile.
        t.waiting.store(0);
        t.serviced.fetch_add(1);
        rt_key_wake.store(1);  // a timer event ends a pending rt_sleep
        if (t.handler) t.handler();
    }
}
