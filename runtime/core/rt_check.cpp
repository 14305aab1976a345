// The failure of an RT_CHECK: the message, the stack, and the end.
#include "runtime/core/rt_check.h"
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC marks an address or thread sanitizer build with these macros, and clang marks it through
// __has_feature.
#define RT_CHECK_SANITIZER_STACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RT_CHECK_SANITIZER_STACK 1
#endif
#endif

#ifdef RT_CHECK_SANITIZER_STACK
#include <sanitizer/common_interface_defs.h>
#endif

void rt_check_failed(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: runtime invariant broken: %s\n", file, line, what);
#ifdef RT_CHECK_SANITIZER_STACK
    __sanitizer_print_stack_trace();
#endif
    // abort need not flush streams, so the message is pushed out before the process ends.
    std::fflush(stderr);
    std::abort();
}
