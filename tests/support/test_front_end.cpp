// The test front end: replaceable message box and key state, recorded
// window statements, no display.
#include "tests/support/test_front_end.h"
#include <atomic>
#include <mutex>
#include <unistd.h>
#include "runtime/input/keyboard.h"

namespace {

// Atomics let any thread swap the hooks while runtime threads call them.
std::atomic<PlatMsgBoxFunc> message_box_func{nullptr};
std::atomic<PlatKeyStateFunc> key_state_func{nullptr};
std::mutex calls_mutex;
// Shared by the window statements below; always read or changed under calls_mutex.
TestWindowCalls calls;

const char* open_front() { return nullptr; }

// Like the window's box, it writes the caption and text to standard error.
PlatMsgBoxResult message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    plat_msgbox_to_stderr(text, caption);
    // With no function set, the box fails instead of asking anyone.
    if (PlatMsgBoxFunc f = message_box_func.load()) return f(text, caption, buttons);
    return PLAT_MB_FAILED;
}

PlatKeyState key_state(PlatKeyParts parts) {
    if (PlatKeyStateFunc f = key_state_func.load()) return f(parts);
    // Without a test function, the key state falls back to rt_key_state_unknown.
    return rt_key_state_unknown(parts);
}

// The display thread of a test front end has nothing to show.
void run(int, char**) {
    // pause() returns only after a signal handler runs, so the loop keeps this thread parked for
    // good.
    for (;;) pause();
}

void set_title(const char* title, int32_t len) {
    std::lock_guard<std::mutex> lock(calls_mutex);
    // Exactly len bytes are copied, so the title need not end in a terminator.
    calls.title.assign(title, size_t(len));
    ++calls.titles;
}

void show(bool visible) {
    std::lock_guard<std::mutex> lock(calls_mutex);
    ++(visible ? calls.shows : calls.hides);
}

void fullscreen(int32_t request, bool smooth) {
    std::lock_guard<std::mutex> lock(calls_mutex);
    calls.fullscreen_request = request;
    calls.fullscreen_smooth = smooth;
    // Only the latest request and smooth flag are kept; fullscreens counts them all.
    ++calls.fullscreens;
}

void resize_mode(int32_t kind, int32_t value) {
    std::lock_guard<std::mutex> lock(calls_mutex);
    calls.resize_kind = kind;
    // Only the latest kind and value are kept; there is no counter.
    calls.resize_value = value;
}

}  // namespace

const RtFrontEnd test_front_end = {
    .open = open_front,
    .message_box = message_box,
    .key_state = key_state,
    .run = run,
    .set_title = set_title,
    .show = show,
    .fullscreen = fullscreen,
    .resize_mode = resize_mode,
};

void test_front_end_install() { rt_set_front_end(&test_front_end); }

void test_set_message_box(PlatMsgBoxFunc f) {
    // The function is stored before install, so the front end never runs with a stale hook once it
    // is in use.
    message_box_func.store(f);
    test_front_end_install();
}

void test_set_key_state(PlatKeyStateFunc f) {
    key_state_func.store(f);
    test_front_end_install();
}

TestWindowCalls test_window_calls() {
    std::lock_guard<std::mutex> lock(calls_mutex);
    // Returns a copy, so the caller reads a consistent snapshot while runtime threads go on
    // recording.
    return calls;
}

void test_window_calls_clear() {
    std::lock_guard<std::mutex> lock(calls_mutex);
    // Resets to the struct's defaults, including FULLSCREEN_NO_REQUEST.
    calls = TestWindowCalls{};
}
