// Terminal signal handlers. The handlers of the signals the display loop
// answers only set bits; those of the fatal signals put the terminal back
// and then let the signal take its default course.
#include "platform/plat_term_signals.h"
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include "platform/plat_term.h"

namespace {

std::atomic<uint32_t> signal_bits{0};

// Signals the display loop answers, and the asynchronous fatal ones: these
// are taken by the display thread only.
constexpr int ANSWERED[] = {SIGWINCH, SIGHUP, SIGTERM, SIGINT, SIGTSTP, SIGCONT};
// Fatal by default and raised from outside.
constexpr int FATAL_ASYNC[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                               SIGXFSZ, SIGSYS,  SIGIO,   SIGPWR,    SIGSTKFLT};
// Fatal by default and raised by a fault of the thread that takes them.
constexpr int CRASHES[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGQUIT, SIGTRAP};

uint32_t bit_of(int sig) {
    switch (sig) {
        case SIGWINCH: return PLAT_TERM_RESIZED;
        case SIGHUP: return PLAT_TERM_HANGUP;
        case SIGTSTP: return PLAT_TERM_STOP;
        case SIGCONT: return PLAT_TERM_CONTINUED;
        default: return PLAT_TERM_CLOSE;
    }
}

void on_signal(int sig) {
    const int saved = errno;
    signal_bits.fetch_or(bit_of(sig));
    // A signal taken outside the wait in poll would otherwise wait for the
    // next one to end.
    plat_term_wake();
    errno = saved;
}

void on_fatal(int sig) {
    plat_term_restore();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a signal ends the wait in poll at once.
    sa.sa_flags = handler == on_fatal ? static_cast<int>(SA_RESETHAND) : 0;
    sigaction(sig, &sa, nullptr);
}

void async_set(sigset_t* set) {
    sigemptyset(set);
    for (int sig : ANSWERED) sigaddset(set, sig);
    for (int sig : FATAL_ASYNC) sigaddset(set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(set, sig);
}

}  // namespace

void plat_term_install_signals() {
    for (int sig : ANSWERED) install(sig, on_signal);
    for (int sig : FATAL_ASYNC) install(sig, on_fatal);
    for (int sig : CRASHES) install(sig, on_fatal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_fatal);
    signal(SIGPIPE, SIG_IGN);  // a closed terminal shows as a failed write
    signal(SIGTTOU, SIG_IGN);  // modes may be set from the background
    sigset_t set;
    async_set(&set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void plat_term_take_signals_here() {
    sigset_t set;
    async_set(&set);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

uint32_t plat_term_take_signals() { return signal_bits.exchange(0); }

void plat_term_stop(bool whole_group) {
    // The default action of SIGTSTP stops every thread; the kernel discards
    // it for a process group that no shell could continue.
    signal(SIGTSTP, SIG_DFL);
    if (whole_group)
        kill(0, SIGTSTP);
    else
        raise(SIGTSTP);
    install(SIGTSTP, on_signal);
}
