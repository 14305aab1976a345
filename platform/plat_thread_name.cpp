// The calling thread's name, as ps, top and debuggers show it.
#include <cstdio>
#include <pthread.h>
#include "platform/plat_thread.h"

void plat_set_thread_name(const char* name) {
    // The kernel keeps at most 15 characters and refuses longer names.
    char short_name[16];
    std::snprintf(short_name, sizeof short_name, "%s", name ? name : "");
    pthread_setname_np(pthread_self(), short_name);
}
