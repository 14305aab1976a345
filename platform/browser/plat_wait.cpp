// Waiting on a word until another thread wakes it, in the browser: the
// futex of emscripten (Atomics.wait and Atomics.notify).
#include <emscripten/threading.h>
#include <cmath>
#include "platform/plat_thread.h"

void plat_wait_word(std::atomic<uint32_t>* word, uint32_t expected) { emscripten_futex_wait(word, expected, INFINITY); }

void plat_wake_word(std::atomic<uint32_t>* word) { emscripten_futex_wake(word, INT32_MAX); }
