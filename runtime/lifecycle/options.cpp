// The two options every executable answers before anything starts.
#include <cstdio>
#include <cstring>
#include "runtime/lifecycle/runtime.h"

bool rt_answer_help_or_version(int argc, char** argv, const char* name, const char* about) {
    // Only a single argument is examined; any other count returns false, so the executable starts
    // normally.
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: %s [--help | --version]\n%s\n", name, about);
        std::fputs(
            "  --help     show this text and exit\n"
            "  --version  show the version and exit\n",
            stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", name, TOL_VERSION);
    } else {
        return false;
    }
    // The answer counts as given only when standard output flushes; a failed flush returns false.
    return std::fflush(stdout) == 0;
}
