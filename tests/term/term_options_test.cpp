// --help and --version of both executables: usage or version on standard
// output and status 0 without starting (no terminal, no X display needed);
// any other arguments start the program as before.
#include <gtest/gtest.h>
#include <string>
#include "tests/support/child_process.h"
#include "tests/support/run_command.h"

namespace {

const std::string BIN = TOL_BINARY_DIR;

// Standard output and the status of a command run without a terminal or
// an X display.
std::string run(const std::string& args, int* status) {
    const std::string out = run_command("env -u DISPLAY " + args + " </dev/null; echo \"[$?]\"");
    const size_t open = out.rfind('[');
    *status = std::stoi(out.substr(open + 1));
    return out.substr(0, open);
}

TEST(ExecutableOptions, HelpAndVersionAnswerWithoutStarting) {
    for (const char* program : {"tolmerand", "tolmerand-term"}) {
        const std::string path = BIN + "/" + program;
        int status = -1;
        const std::string help = run(path + " --help", &status);
        EXPECT_EQ(status, 0) << program;
        EXPECT_EQ(help.rfind(std::string("Usage: ") + program + " [--help | --version]\n", 0), 0u) << help;
        EXPECT_NE(help.find("--version  show the version and exit"), std::string::npos) << help;
        const std::string version = run(path + " --version", &status);
        EXPECT_EQ(status, 0) << program;
        EXPECT_EQ(version, std::string(program) + " " + TOL_VERSION + "\n");
    }
}

TEST(ExecutableOptions, OtherArgumentsStartTheProgramAsBefore) {
    // Not a terminal: the terminal program refuses to start, as it did.
    int status = -1;
    for (const char* args : {" --help --version", " --verbose", " help"}) {
        run(BIN + "/tolmerand-term" + args + " 2>/dev/null", &status);
        EXPECT_EQ(status, 1) << args;
    }
}

}  // namespace
