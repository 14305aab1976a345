// The controlling terminal through termios, poll, read and write, and its
// signal handlers. The handlers only set bits, except those of the crash
// signals, which put the terminal back and then let the signal take its
// default course.
#include "platform/plat_term.h"
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include "platform/plat_process.h"

namespace {

constexpr int IN_FD = 0;
constexpr int OUT_FD = 1;
constexpr size_t RESTORE_MAX = 256;

termios saved_modes;
char restore_text[RESTORE_MAX];
size_t restore_size = 0;
std::atomic<int> opened{0};
std::atomic<int> restored{0};
std::atomic<uint32_t> signal_bits{0};

void write_all(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(OUT_FD, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

void on_signal(int sig) {
    int saved = errno;
    uint32_t bit = sig == SIGWINCH ? PLAT_TERM_RESIZED : sig == SIGHUP ? PLAT_TERM_HANGUP : PLAT_TERM_CLOSE;
    signal_bits.fetch_or(bit);
    errno = saved;
}

void on_crash(int sig) {
    plat_term_restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a signal ends the wait in poll at once.
    sa.sa_flags = handler == on_crash ? static_cast<int>(SA_RESETHAND) : 0;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

bool plat_term_open(const char* restore_bytes) {
    if (!isatty(IN_FD) || !isatty(OUT_FD)) return false;
    if (tcgetattr(IN_FD, &saved_modes) != 0) return false;
    restore_size = std::min(std::strlen(restore_bytes), RESTORE_MAX);
    std::memcpy(restore_text, restore_bytes, restore_size);

    termios raw = saved_modes;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(IN_FD, TCSAFLUSH, &raw) != 0) return false;
    opened.store(1);

    install(SIGWINCH, on_signal);
    install(SIGHUP, on_signal);
    install(SIGTERM, on_signal);
    install(SIGINT, on_signal);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGQUIT, SIGTRAP})
        install(sig, on_crash);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);
    return true;
}

void plat_term_restore() {
    if (opened.load() == 0 || restored.exchange(1) != 0) return;
    write_all(restore_text, restore_size);
    tcsetattr(IN_FD, TCSAFLUSH, &saved_modes);
}

bool plat_term_size(int32_t* columns, int32_t* rows) {
    winsize ws{};
    if (ioctl(OUT_FD, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    *columns = ws.ws_col;
    *rows = ws.ws_row;
    return true;
}

bool plat_term_write(const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t w = ::write(OUT_FD, bytes, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        size -= size_t(w);
    }
    return true;
}

int plat_term_read(uint8_t* buf, size_t size, int32_t timeout_ms) {
    pollfd p{IN_FD, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    if (p.revents & POLLIN) {
        ssize_t n = ::read(IN_FD, buf, size);
        if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
        return n == 0 ? -1 : int(n);
    }
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
}

uint32_t plat_term_take_signals() { return signal_bits.exchange(0); }
