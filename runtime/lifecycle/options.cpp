// The two options every executable answers before anything starts.
#include <cstdio>
#include <cstring>
#include "runtime/lifecycle/runtime.h"

bool rt_answer_help_or_version(int argc, char** argv, const char* name, const char* usage) {
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", name, TOL_VERSION);
    } else {
        return false;
    }
    return std::fflush(stdout) == 0;
}
