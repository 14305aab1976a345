// The calling thread's name in the browser: shown by the browser's profiler.
#include <emscripten/threading.h>
#include <pthread.h>
#include "platform/plat_thread.h"

void plat_set_thread_name(const char* name) { emscripten_set_thread_name(pthread_self(), name ? name : ""); }
