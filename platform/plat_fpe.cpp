// The floating-point side of the process on Linux: x87 precision control
// and the SIGFPE handler, with the guard that turns a fault on a runtime
// thread into a call from ordinary code.
#include "platform/plat_process.h"

#include <atomic>
#include <csetjmp>
#include <csignal>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace {

std::atomic<void (*)()> fpe_handler{nullptr};

// Where a SIGFPE on a thread inside plat_run_fpe_guarded jumps to.
thread_local sigjmp_buf* fpe_jump = nullptr;

void on_sigfpe(int) {
    // The guarded thread leaves the signal handler at once and deals with
    // the fault in ordinary code.
    if (sigjmp_buf* jump = fpe_jump) siglongjmp(*jump, 1);
    void (*handler)() = fpe_handler.load();
    if (handler) handler();
    // A handler that returns would re-run the faulting instruction for ever.
    std::signal(SIGFPE, SIG_DFL);
    std::raise(SIGFPE);
}

}  // namespace

void plat_set_extended_precision() {
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(cw);
#endif
}

int plat_x87_precision_bits() {
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    return static_cast<int>(cw & _FPU_EXTENDED);
#else
    return -1;
#endif
}

void plat_install_fpe_handler(void (*handler)()) {
    fpe_handler.store(handler);
    struct sigaction action {};
    action.sa_handler = on_sigfpe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGFPE, &action, nullptr);
}

void plat_run_fpe_guarded(void (*body)(), void (*on_fault)()) {
    sigjmp_buf jump;
    if (sigsetjmp(jump, 1) == 0) {
        fpe_jump = &jump;
        body();
        fpe_jump = nullptr;
    } else {
        // The signal mask saved by sigsetjmp is back: SIGFPE is unblocked.
        fpe_jump = nullptr;
        on_fault();
    }
}
