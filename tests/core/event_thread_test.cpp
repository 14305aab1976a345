// The event thread: it sleeps while no timer or trap is armed, wakes at once
// when one is armed and then scans as before, and finishes on shutdown even
// while asleep.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include "core_fixture.h"
#include "runtime/lifecycle/threads_internal.h"  // rt_event_hold
#include "runtime/lifecycle/threads.h"
#include "runtime/core/traps.h"

namespace {

std::atomic<pid_t> event_tid{0};

// The system call the thread is blocked in, or -1 while it runs.
long blocked_in_syscall(pid_t tid) {
    std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string first;
    f >> first;
    if (!f || first == "running") return -1;
    return std::strtol(first.c_str(), nullptr, 10);
}

class EventThread : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        rt_traps_init();
        rt_timers_init();
        fake_clock_set(100'000);
        event_tid = 0;
        thread_ = std::thread([] {
            pthread_setname_np(pthread_self(), "event");
            event_tid = static_cast<pid_t>(gettid());
            rt_event_thread_main();
        });
    }
    void TearDown() override {
        // Shutdown as the exit sequence begins it.
        rt_control.stopping.store(1);
        rt_wake_event_thread();
        if (thread_.joinable()) thread_.join();
        rt_set_timer_state(0, TRAP_OFF);
        rt_timers[0].handler = nullptr;
        CoreTest::TearDown();
    }

    // Waits until the thread is asleep, blocked in a futex wait (not a
    // timed sleep or a yield); returns its pass count then.
    static uint64_t passes_once_asleep() {
        EXPECT_TRUE(harness_wait_until([] {
            return rt_event_thread_asleep.load() == 1 && event_tid.load() != 0 &&
                   blocked_in_syscall(event_tid.load()) == SYS_futex;
        })) << "the event thread does not block";
        return rt_event_passes.load();
    }

    std::thread thread_;
};

TEST_F(EventThread, SleepsWhileNothingIsArmedAndEndsOnShutdown) {
    const uint64_t asleep = passes_once_asleep();
    // The clock moving on is no reason to wake: nothing is armed.
    fake_clock_advance(5'000);
    EXPECT_EQ(blocked_in_syscall(event_tid.load()), SYS_futex);
    EXPECT_EQ(rt_event_passes.load(), asleep);
    rt_control.stopping.store(1);
    rt_wake_event_thread();
    ASSERT_TRUE(harness_wait_until([] { return (rt_control.parked.load() & 2) != 0; }))
        << "the sleeping event thread did not finish on shutdown";
}

std::atomic<int> handled{0};

TEST_F(EventThread, ArmingATimerWakesItAndTheTimerFires) {
    const uint64_t asleep = passes_once_asleep();
    rt_timers[0].interval = 1.0;
    rt_timers[0].handler = [] { handled.fetch_add(1); };
    rt_set_timer_state(0, TRAP_ON);
    // The first scan starts the interval (a pass counts after its scan); once
    // the clock is past the interval the timer is due.
    ASSERT_TRUE(harness_wait_until([&] { return rt_event_passes.load() > asleep; }));
    fake_clock_advance(1'500);
    ASSERT_TRUE(harness_wait_until([] { return rt_timers[0].waiting.load() == 1; }))
        << "the armed timer never fell due";
    EXPECT_EQ(rt_control.check_requested.load(), 1);
    // While armed it keeps scanning, without sleeping.
    const uint64_t passes = rt_event_passes.load();
    ASSERT_TRUE(harness_wait_until([&] { return rt_event_passes.load() > passes + 20; }));

    // Disarmed, it goes back to sleep.
    rt_set_timer_state(0, TRAP_OFF);
    passes_once_asleep();
}

TEST_F(EventThread, AnArmedKeyTrapKeepsItAwakeAndAHoldIsAnswered) {
    passes_once_asleep();
    rt_set_key_trap_state(5, TRAP_ON);
    ASSERT_TRUE(harness_wait_until([] { return rt_event_thread_asleep.load() == 0; }));
    rt_set_key_trap_state(5, TRAP_OFF);
    passes_once_asleep();
    // A hold asked of the sleeping thread is answered once it is woken.
    rt_event_hold.store(1);
    rt_wake_event_thread();
    EXPECT_TRUE(harness_wait_until([] { return rt_event_hold.load() == 2; }));
    rt_event_hold.store(0);
    rt_wake_event_thread();
    passes_once_asleep();
}

}  // namespace
