// Process services on Linux: the executable's path from /proc, the working
// directory, the environment and the process exit (with a test hook and exit
// callbacks).
#include "platform/plat_process.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

extern char** environ;

namespace {

std::atomic<PlatExitHook> exit_hook{nullptr};

constexpr int MAX_EXIT_CALLBACKS = 8;
std::atomic<void (*)()> exit_callbacks[MAX_EXIT_CALLBACKS];
std::atomic<int> exit_callback_count{0};

}  // namespace

size_t plat_executable_path(char* buf, size_t size) {
    if (buf == nullptr || size < 2) return 0;
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    if (n <= 0 || static_cast<size_t>(n) >= size - 1) {
        buf[0] = '\0';
        return 0;
    }
    buf[n] = '\0';
    return static_cast<size_t>(n);
}

bool plat_change_directory(const char* path) { return path != nullptr && chdir(path) == 0; }

int plat_environment_count() {
    int count = 0;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) ++count;
    return count;
}

void plat_set_exit_hook(PlatExitHook hook) { exit_hook.store(hook); }

bool plat_at_exit(void (*callback)()) {
    int slot = exit_callback_count.fetch_add(1);
    if (slot >= MAX_EXIT_CALLBACKS) return false;
    exit_callbacks[slot].store(callback);
    return true;
}

void plat_exit(int status) {
    if (PlatExitHook hook = exit_hook.load()) hook(status);
    static std::atomic<int> exiting{0};
    if (exiting.exchange(1) != 0) {
        // Another thread is already ending the process; wait for it.
        for (;;) pause();
    }
    int count = exit_callback_count.load();
    if (count > MAX_EXIT_CALLBACKS) count = MAX_EXIT_CALLBACKS;
    for (int i = 0; i < count; ++i) {
        if (void (*callback)() = exit_callbacks[i].load()) callback();
    }
    // The other threads are still running (the display thread inside its
    // front end's loop, a window library's perhaps): the process ends here
    // without running static destructors or library teardown underneath them.
    std::fflush(nullptr);
    _exit(status);
}
