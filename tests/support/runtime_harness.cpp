// The runtime harness: the fake clock, the message-box, exit and key-state
// hooks, and the headless start of the runtime (see runtime_harness.h).
#include "tests/support/runtime_harness.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include "platform/plat_keys.h"
#include "platform/plat_process.h"
#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/input/keyboard.h"
#include "tests/support/test_front_end.h"

namespace {

// Harness state lives on the heap and is never destroyed: runtime threads
// still sleep through it while the test process ends.
struct FakeClockState {
    // Starts well above 0 so that a previous-pass time of 0 never collides with a real clock
    // reading; fake_clock_install overwrites it anyway.
    std::atomic<int64_t> now_ms{1000000};
    std::atomic<int64_t> wall_offset_ms{0};  // wall clock = now_ms + offset
    std::atomic<int> mode{FAKE_SLEEP_ADVANCES};
    std::atomic<bool> calendar_invalid{false};
    std::atomic<bool> local_time_fails{false};
    std::atomic<int64_t> last_calendar{INT64_MIN};  // the second the previous read returned
    // INT64_MIN means no read yet, so the first read after fake_clock_set_wall never moves the
    // clock.
    std::mutex log_mutex;
    // Grows only up to one million entries (see fake_sleep_ms), and only until
    // fake_clock_clear_sleeps empties it.
    std::vector<FakeSleep> log;
};

FakeClockState& fake() {
    static auto* state = new FakeClockState();
    return *state;
}

struct HarnessState {
    std::mutex mutex;
    // Taken front first; a nullopt entry still marks the box as expected but keeps the default
    // answer.
    std::vector<std::optional<PlatMsgBoxResult>> answers;  // expected boxes; none: the default answer
    std::vector<MsgBoxCall> calls;
    std::atomic<bool> exited{false};
    // -1 until the first plat_exit; only that first status is kept.
    std::atomic<int> status{-1};
    ProgramEntry program = nullptr;
    std::vector<std::string> args;
    std::vector<char*> argv;
};

HarnessState& harness() {
    static auto* state = new HarnessState();
    return *state;
}

// Set by program_trampoline; thread_local, so only the thread that ran the program reads true.
thread_local bool on_program_thread = false;

constexpr int64_t DAY_SECONDS = 86400;
constexpr int64_t DEFAULT_DAY = 19000;

// Rounds towards negative infinity, unlike plain division: floor_div(-1, 1000) gives 0 - 1 = -1,
// so a wall time just before zero falls into second -1, not 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

const std::string& thread_name() {
    // The name is read once per thread and cached, so a thread renamed after its first sleep keeps
    // its old name here.
    thread_local std::string name = [] {
        char buf[16] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        return std::string(buf);
    }();
    return name;
}

bool is_worker_thread() {
    const std::string& name = thread_name();
    return name == "frame" || name == "event";
}

// On Linux the main thread's thread id equals the process id; every other thread's differs.
bool is_main_thread() { return getpid() == static_cast<pid_t>(gettid()); }

int64_t fake_clock_ms() { return fake().now_ms.load(); }

int64_t fake_calendar_time() {
    FakeClockState& f = fake();
    if (f.calendar_invalid.load()) return -1;
    // Polling the calendar takes time: a read that would see the same second
    // as the previous read first moves the clock on by 1 ms. So start-up's
    // busy wait for the next second ends exactly at its start.
    int64_t second = floor_div(f.now_ms.load() + f.wall_offset_ms.load(), 1000);
    // Example: wall 5,999 ms gives second 5; if the previous read also gave 5, the clock moves to
    // 6,000 and this read gives 6.
    if (second == f.last_calendar.load()) {
        f.now_ms.fetch_add(1);
        second = floor_div(f.now_ms.load() + f.wall_offset_ms.load(), 1000);
    }
    f.last_calendar.store(second);
    return second;
}

bool fake_local_time_of_day(int64_t calendar_time, int* hours, int* minutes, int* seconds) {
    if (fake().local_time_fails.load() || calendar_time < 0) return false;
    // Safe from negative remainders because negative times returned above; e.g. 1,641,636,000 %
    // 86,400 = 36,000, read as 10:00:00.
    int64_t s = calendar_time % DAY_SECONDS;
    *hours = static_cast<int>(s / 3600);
    *minutes = static_cast<int>(s / 60 % 60);
    *seconds = static_cast<int>(s % 60);
    return true;
}

void fake_sleep_ms(int32_t ms) {
    // Frame and event threads are neither logged nor allowed to move the clock, so their timing
    // cannot disturb what the program thread sees.
    if (is_worker_thread()) {
        plat_real_sleep_ms(ms);
        return;
    }
    FakeClockState& f = fake();
    {
        std::lock_guard<std::mutex> lock(f.log_mutex);
        if (f.log.size() < 1000000) f.log.push_back({f.now_ms.load(), ms, thread_name()});
    }
    // A parked program thread sleeps for ever: really, not by running the
    // clock. A thread that once slept parked stays so, even if a later test
    // in the same process clears the flags.
    thread_local bool slept_parked = false;
    // The main thread is exempt from parking, so a test waiting on its own thread keeps the fake
    // clock running.
    if ((rt_control.parked.load() & 1) != 0 && !is_main_thread()) slept_parked = true;
    bool parked = slept_parked;
    if (f.mode.load() == FAKE_SLEEP_ADVANCES && !parked) {
        if (ms > 0) f.now_ms.fetch_add(ms);
        // A zero-length real sleep yields, so other threads get to run while time jumps.
        plat_real_sleep_ms(0);
    } else if (parked) {
        plat_real_sleep_ms(ms);
    } else {
        // Manual mode caps each real sleep at 1 ms so a waiting loop soon sees a clock the test
        // moved.
        plat_real_sleep_ms(ms > 0 ? 1 : 0);
    }
}

void harness_exit_hook(int status) {
    HarnessState& h = harness();
    int expected = -1;
    // Only a -1 status is replaced, so a second exit from another thread cannot overwrite the
    // first status.
    h.status.compare_exchange_strong(expected, status);
    h.exited.store(true);
    // Blocks the exiting thread so that neither it nor the process goes on past plat_exit.
    for (;;) plat_real_sleep_ms(1000);  // the process goes on for the test
}

PlatMsgBoxResult harness_msgbox_hook(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    HarnessState& h = harness();
    PlatMsgBoxResult answer = buttons == PLAT_MB_YES_NO ? PLAT_MB_RESULT_YES : PLAT_MB_RESULT_OK;
    bool expected = false;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        if (!h.answers.empty()) {
            expected = true;
            // FIFO: each box consumes the oldest queued answer.
            answer = h.answers.front().value_or(answer);
            h.answers.erase(h.answers.begin());
        }
        // Unexpected boxes are recorded too, so a test can inspect them after the failure.
        h.calls.push_back({text, caption, buttons, answer});
    }
    // Any thread may raise the box; the failure goes to the running test.
    if (!expected)
        ADD_FAILURE() << "a dialog the test did not expect: caption \"" << caption << "\", text \"" << text << "\"";
    return answer;
}

void program_trampoline() {
    on_program_thread = true;
    // With no program set, the thread simply returns.
    if (ProgramEntry program = harness().program) program();
}

}  // namespace

void fake_clock_install(int64_t start_ms, FakeSleepMode mode) {
    FakeClockState& f = fake();
    // now_ms must be set before the time of day, because fake_clock_set_wall derives its offset
    // from it.
    f.now_ms.store(start_ms);
    f.mode.store(mode);
    f.calendar_invalid.store(false);
    f.local_time_fails.store(false);
    fake_clock_set_time_of_day(10, 0, 0, 0);
    fake_clock_clear_sleeps();
    // Static so the pointer handed to plat_set_clock_hooks stays valid after this function
    // returns.
    static const PlatClockHooks hooks{fake_clock_ms, fake_calendar_time, fake_local_time_of_day, fake_sleep_ms};
    plat_set_clock_hooks(&hooks);
}

void fake_clock_uninstall() { plat_set_clock_hooks(nullptr); }

void fake_clock_set_mode(FakeSleepMode mode) { fake().mode.store(mode); }

int64_t fake_clock_now() { return fake().now_ms.load(); }

// Only the millisecond clock moves; the offset stays, so the wall clock moves by the same amount.
void fake_clock_set(int64_t ms) { fake().now_ms.store(ms); }

void fake_clock_advance(int64_t ms) { fake().now_ms.fetch_add(ms); }

void fake_clock_set_wall(int64_t calendar_seconds, int32_t ms_into_second) {
    fake().last_calendar.store(INT64_MIN);
    // Example: at now 1,000,000 ms, calendar 100 s and 250 ms give offset 100,250 - 1,000,000 =
    // -899,750.
    fake().wall_offset_ms.store(calendar_seconds * 1000 + ms_into_second - fake().now_ms.load());
}

void fake_clock_set_time_of_day(int hours, int minutes, int seconds, int ms) {
    fake_clock_set_wall(DEFAULT_DAY * DAY_SECONDS + hours * 3600 + minutes * 60 + seconds, ms);
}

void fake_clock_set_calendar_invalid(bool invalid) { fake().calendar_invalid.store(invalid); }

void fake_clock_set_local_time_fails(bool fails) { fake().local_time_fails.store(fails); }

std::vector<FakeSleep> fake_clock_sleeps() {
    std::lock_guard<std::mutex> lock(fake().log_mutex);
    return fake().log;
}

std::vector<int32_t> fake_clock_sleep_lengths() {
    std::vector<int32_t> lengths;
    for (const FakeSleep& s : fake_clock_sleeps()) lengths.push_back(s.ms);
    return lengths;
}

void fake_clock_clear_sleeps() {
    std::lock_guard<std::mutex> lock(fake().log_mutex);
    fake().log.clear();
}

void harness_install_hooks() {
    plat_set_exit_hook(harness_exit_hook);
    test_set_message_box(harness_msgbox_hook);
    test_set_key_state(rt_key_state_unknown);
}

void harness_queue_msgbox_answer(PlatMsgBoxResult answer) {
    std::lock_guard<std::mutex> lock(harness().mutex);
    harness().answers.push_back(answer);
}

void harness_expect_msgbox() {
    std::lock_guard<std::mutex> lock(harness().mutex);
    harness().answers.push_back(std::nullopt);
}

std::vector<MsgBoxCall> harness_msgbox_calls() {
    std::lock_guard<std::mutex> lock(harness().mutex);
    return harness().calls;
}

bool harness_exited() { return harness().exited.load(); }

int harness_wait_exit(int timeout_ms) {
    // The wait runs on the real steady clock, not the fake one, so a stopped fake clock cannot
    // stall it.
    if (!harness_wait_until([] { return harness_exited(); }, timeout_ms)) return -1;
    return harness().status.load();
}

void harness_run_detached(std::function<void()> fn, const char* name) {
    // The name is copied because the caller's pointer need not outlive the detached thread.
    std::string thread_name_copy = name ? name : "detached";
    std::thread([fn = std::move(fn), thread_name_copy] {
        // Linux thread names hold at most 15 characters plus the terminator, hence the cut.
        pthread_setname_np(pthread_self(), thread_name_copy.substr(0, 15).c_str());
        fn();
    }).detach();
}

void harness_start_runtime(ProgramEntry program, const std::vector<std::string>& args) {
    harness_install_hooks();
    harness().program = program;
    // argv lives for the whole run, like a process's own.
    HarnessState& h = harness();
    // args[0] is a fixed program name; the caller's args follow it.
    h.args.assign(1, "tolmerand-test");
    h.args.insert(h.args.end(), args.begin(), args.end());
    // argv is rebuilt only after all args are in place, because growing h.args can move the
    // strings' buffers.
    h.argv.clear();
    for (std::string& arg : h.args) h.argv.push_back(arg.data());
    // Terminated by null, as a process's own argv is.
    h.argv.push_back(nullptr);
    rt_start_runtime(static_cast<int>(h.args.size()), h.argv.data(), program_trampoline);
}

bool harness_on_program_thread() { return on_program_thread; }

void harness_request_exit() { rt_control.exit_requested.store(1); }

bool harness_wait_until(const std::function<bool()>& condition, int timeout_ms, int poll_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return true;
}
