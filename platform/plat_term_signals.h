// The signals a terminal program must answer: window size changes, hang-up,
// termination, stop and continue, and the signals whose default is to end
// the process, which must give the terminal back first.
#pragma once
#include <cstdint>

// Signals seen since the last plat_term_take_signals, as bits.
constexpr uint32_t PLAT_TERM_RESIZED = 1;     // SIGWINCH
constexpr uint32_t PLAT_TERM_HANGUP = 2;      // SIGHUP: the terminal is gone
constexpr uint32_t PLAT_TERM_CLOSE = 4;       // SIGTERM or SIGINT: asked to end
constexpr uint32_t PLAT_TERM_STOP = 8;        // SIGTSTP: asked to stop
constexpr uint32_t PLAT_TERM_CONTINUED = 16;  // SIGCONT: going on after a stop of any kind

// Install the handlers. The handlers of the signals above only set bits.
// Every other signal whose default ends the process (crashes, SIGQUIT,
// SIGUSR1, timers, resource limits, the real-time signals) puts the terminal
// back with plat_term_restore and then takes its default course. The
// asynchronous signals are blocked on the calling thread, so the threads it
// starts afterwards never take them; plat_term_take_signals_here then makes
// the calling thread of that function the one that does.
void plat_term_install_signals();

// Unblock the signals on the calling thread: they interrupt its waits.
void plat_term_take_signals_here();

// The signal bits raised since the last call, cleared.
uint32_t plat_term_take_signals();

// Stop the process as a terminal's stop key would. With whole_group, the
// whole process group stops (a shell running the program from a script stops
// with it, and the job control of the shell above sees the stop); otherwise
// only this process. Returns once continued, or at once when the system
// refuses the stop (a process group with no shell to continue it).
void plat_term_stop(bool whole_group);
