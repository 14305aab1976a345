// Threads: start a detached thread running a function with no arguments,
// name the calling thread, and wait on a word until another thread wakes it.
#pragma once
#include <atomic>
#include <cstdint>

using PlatThreadFunc = void (*)();

// Start a detached thread; false when the thread could not be created.
bool plat_start_thread(PlatThreadFunc func, const char* name);

// Name the calling thread (at most 15 characters are kept).
void plat_set_thread_name(const char* name);

// Sleep while the word still holds `expected`, until plat_wake_word is
// called on it (or a spurious wake-up: callers check again). The native
// build uses std::atomic's wait (a futex); the browser's C++ library only
// polls there, every 8 ms, so the web build waits on the futex itself.
void plat_wait_word(std::atomic<uint32_t>* word, uint32_t expected);
// Wake every thread waiting on the word.
void plat_wake_word(std::atomic<uint32_t>* word);
