// Job control: the stop key (Ctrl+Z) and a stop from outside give the
// terminal back before the process stops; going on after any stop (SIGCONT)
// takes the terminal over again. The caller then draws everything again.
#pragma once
#include "runtime/terminal/term_caps.h"

// Ctrl+Z, or SIGTSTP from outside (`whole_group` false: only this process
// was asked to stop). Returns once the process goes on, with the terminal
// taken over again.
void term_job_stop(const TermCaps& caps, bool whole_group);

// Going on after a stop that could not give the terminal back first
// (SIGSTOP, a debugger, a freezer) or after term_job_stop: raw mode, the
// alternate screen and the hidden cursor again.
void term_job_continue(const TermCaps& caps);
