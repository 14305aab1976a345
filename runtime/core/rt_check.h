// RT_CHECK: the runtime's assertions on its own invariants, on in checked builds.
#pragma once

// A checked build (the sanitizer builds define TOL_CHECKED) tests every
// RT_CHECK; any other build compiles the condition, so that it cannot rot,
// but never evaluates it. A condition must have no effect the code relies on.
#ifdef TOL_CHECKED
inline constexpr bool RT_CHECKED = true;
#else
inline constexpr bool RT_CHECKED = false;
#endif

// Writes "file:line: runtime invariant broken: what" to standard error, the
// stack when a sanitizer can show it, and aborts.
[[noreturn]] void rt_check_failed(const char* file, int line, const char* what);

// In a checked build, ends the process through rt_check_failed unless cond
// holds; `what` says which rule broke. Compiled out of other builds.
#define RT_CHECK(cond, what)                                                         \
    do {                                                                             \
        if constexpr (RT_CHECKED) {                                                  \
            if (!static_cast<bool>(cond)) rt_check_failed(__FILE__, __LINE__, what); \
        }                                                                            \
    } while (false)
