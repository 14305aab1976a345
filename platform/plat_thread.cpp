// Threads: detached POSIX threads that run a function with no arguments
// under a name (plat_thread_name.cpp).
#include "platform/plat_thread.h"

#include <cstdio>
#include <new>
#include <pthread.h>

namespace {

// Owned by plat_start_thread until pthread_create succeeds, then by the new thread, which frees
// it.
struct ThreadStart {
    PlatThreadFunc func;
    char name[16];
};

void* thread_trampoline(void* arg) {
    // Copied out and freed before the function runs, so the block never outlives the thread's
    // start.
    ThreadStart start = *static_cast<ThreadStart*>(arg);
    delete static_cast<ThreadStart*>(arg);
    plat_set_thread_name(start.name);
    start.func();
    return nullptr;
}

}  // namespace

bool plat_start_thread(PlatThreadFunc func, const char* name) {
    auto* start = new (std::nothrow) ThreadStart{func, {}};
    if (start == nullptr) return false;
    // A null name becomes empty; longer names are cut to 15 characters and a terminator.
    std::snprintf(start->name, sizeof start->name, "%s", name ? name : "");

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete start;
        return false;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, thread_trampoline, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // The thread never started, so nothing else will free the block.
        delete start;
        return false;
    }
    return true;
}
