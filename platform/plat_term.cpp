// The controlling terminal through termios, poll, read and write. Output goes
// through a non-blocking descriptor of the terminal's own, so a stalled
// terminal never holds up the thread that writes, and a terminal left
// non-blocking by another program changes nothing.
#include "platform/plat_term.h"
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int IN_FD = 0;
constexpr int OUT_FD = 1;
// How long leaving waits for a terminal that takes no output.
constexpr int LEAVE_WAIT_MS = 100;

termios saved_modes;
int out_fd = OUT_FD;
// Two buffers for the restore bytes: one is read by a signal handler while
// the other is written.
char restore_text[2][PLAT_TERM_RESTORE_MAX];
std::atomic<size_t> restore_size[2];
std::atomic<int> restore_current{0};
std::atomic<int> opened{0};
std::atomic<int> closed{0};  // given back for good
// Readable while a wake is pending (an eventfd: a counter, read to zero).
int wake_fd = -1;

// Write all of the bytes, waiting for a terminal that is slow to take them
// at most LEAVE_WAIT_MS in all. Signal-safe.
void write_bounded(const char* p, size_t n) {
    int waited = 0;
    while (n > 0) {
        ssize_t w = ::write(out_fd, p, n);
        if (w > 0) {
            p += w;
            n -= size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN && waited < LEAVE_WAIT_MS) {
            pollfd pf{out_fd, POLLOUT, 0};
            poll(&pf, 1, 10);
            waited += 10;
            continue;
        }
        return;
    }
}

void write_restore() {
    const int i = restore_current.load();
    write_bounded(restore_text[i], restore_size[i].load());
}

}  // namespace

bool plat_term_open() {
    if (!isatty(IN_FD) || !isatty(OUT_FD)) return false;
    if (tcgetattr(IN_FD, &saved_modes) != 0) return false;
    // A descriptor of our own, so O_NONBLOCK does not reach the shell's.
    const char* name = ttyname(OUT_FD);
    int fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
        // No name (a terminal in another namespace): the shared descriptor,
        // whose writes may then block on a stalled terminal.
        fd = OUT_FD;
    }
    out_fd = fd;
    // Without it a wait ends only at its timeout, input or a signal.
    wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    opened.store(1);
    return true;
}

void plat_term_set_restore(const char* bytes, size_t size) {
    const int next = 1 - restore_current.load();
    size = std::min(size, PLAT_TERM_RESTORE_MAX);
    std::memcpy(restore_text[next], bytes, size);
    restore_size[next].store(size);
    restore_current.store(next);
}

bool plat_term_enter() {
    if (opened.load() == 0 || closed.load() != 0) return false;
    termios raw = saved_modes;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW: waiting for output to drain would wait for ever on a stalled terminal.
    return tcsetattr(IN_FD, TCSANOW, &raw) == 0;
}

void plat_term_leave() {
    if (opened.load() == 0 || closed.load() != 0) return;
    write_restore();
    tcsetattr(IN_FD, TCSANOW, &saved_modes);
}

void plat_term_restore() {
    if (opened.load() == 0 || closed.exchange(1) != 0) return;
    write_restore();
    tcflush(IN_FD, TCIFLUSH);  // keys typed at the game do not reach the shell
    tcsetattr(IN_FD, TCSANOW, &saved_modes);
}

bool plat_term_size(int32_t* columns, int32_t* rows) {
    winsize ws{};
    if (ioctl(OUT_FD, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    *columns = ws.ws_col;
    *rows = ws.ws_row;
    return true;
}

uint32_t plat_term_wait(int32_t timeout_ms, bool want_write) {
    // The wake descriptor is polled first; a negative one is ignored by poll.
    pollfd p[3] = {{wake_fd, POLLIN, 0}, {IN_FD, POLLIN, 0}, {out_fd, POLLOUT, 0}};
    const int r = poll(p, want_write ? 3 : 2, timeout_ms);
    if (r <= 0) return r < 0 && errno != EINTR && errno != EAGAIN ? PLAT_TERM_GONE : 0;
    if (p[0].revents & POLLIN) {
        uint64_t wakes = 0;
        (void)!::read(wake_fd, &wakes, sizeof wakes);
    }
    uint32_t bits = 0;
    if (p[1].revents & POLLIN)
        bits |= PLAT_TERM_READABLE;
    else if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL))
        bits |= PLAT_TERM_GONE;
    if (want_write && (p[2].revents & POLLOUT)) bits |= PLAT_TERM_WRITABLE;
    if (want_write && (p[2].revents & (POLLERR | POLLNVAL))) bits |= PLAT_TERM_GONE;
    return bits;
}

void plat_term_wake() {
    if (wake_fd < 0) return;
    const int saved = errno;
    const uint64_t one = 1;
    (void)!::write(wake_fd, &one, sizeof one);
    errno = saved;
}

int plat_term_read(uint8_t* buf, size_t size) {
    pollfd p{IN_FD, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    if (!(p.revents & POLLIN)) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
    const ssize_t n = ::read(IN_FD, buf, size);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
    return n == 0 ? -1 : int(n);
}

long plat_term_write(const char* bytes, size_t size) {
    if (closed.load() != 0) return -1;
    for (;;) {
        const ssize_t w = ::write(out_fd, bytes, size);
        if (w >= 0) return long(w);
        if (errno == EINTR) continue;
        // The terminal takes nothing now: the caller waits with plat_term_wait.
        if (errno == EAGAIN) return 0;
        return -1;
    }
}
