// Helper of tools/perf-report: runs tolmerand-term on a pseudo-terminal of
// 80x30 with no X display, plays up to the first prompt, then counts the
// bytes the game writes to its terminal while only the countdown changes,
// for a number of seconds, and ends the game with Ctrl+C.
//   tol_term_pty GAME SECONDS
// Prints one JSON object a line: {"pid": N} when the game is at its prompt
// and the count starts (the report measures the game's CPU meanwhile; the
// game is ended only once a line or the end of the standard input says the
// measuring is done), and at the end {"bytes_per_second", "total_bytes",
// "seconds", "exit_status", "restored"}.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "tol_term_pty: %s\n", what);
    std::exit(1);
}

// Read what the game writes for up to `ms` milliseconds; appended to `seen`
// when given; returns the byte count.
size_t drain(int fd, int ms, std::string* seen) {
    size_t total = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        total += size_t(n);
        if (seen) seen->append(buf, size_t(n));
    }
    return total;
}

// Read until `text` has been written (a hang guard of 30 s).
void wait_for(int fd, const char* text, std::string& seen) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (seen.find(text) == std::string::npos) {
        if (Clock::now() > end) fail("the game did not show what was expected");
        drain(fd, 50, &seen);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: tol_term_pty GAME SECONDS");
    const double seconds = std::atof(argv[2]);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 30;
    int fd = -1;
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid < 0) fail("forkpty failed");
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("COLORTERM");
        setenv("TERM", "xterm", 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    wait_for(fd, "watch.", seen);  // the introduction
    drain(fd, 300, nullptr);
    if (write(fd, " ", 1) != 1) fail("cannot type");
    wait_for(fd, "HELP.", seen);  // the first room and its prompt
    drain(fd, 1000, nullptr);

    std::printf("{\"pid\": %d}\n", int(pid));
    std::fflush(stdout);
    const auto start = Clock::now();
    const size_t total = drain(fd, int(seconds * 1000), nullptr);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (;;) {
        pollfd done{0, POLLIN, 0};
        if (poll(&done, 1, 0) > 0) break;
        drain(fd, 50, nullptr);
    }

    if (write(fd, "\x03", 1) != 1) fail("cannot type");
    std::string tail;
    drain(fd, 2000, &tail);
    int status = 0;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            fail("the game did not end on Ctrl+C");
        }
        drain(fd, 50, &tail);
    }
    const bool restored = tail.find("\x1b[?1049l") != std::string::npos && tail.find("\x1b[?25h") != std::string::npos;
    std::printf(
        "{\"bytes_per_second\": %.0f, \"total_bytes\": %zu, \"seconds\": %.1f, \"exit_status\": %d, \"restored\": "
        "%s}\n",
        double(total) / elapsed, total, elapsed, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
        restored ? "true" : "false");
    return 0;
}
