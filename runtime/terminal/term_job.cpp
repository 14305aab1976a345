// Stop and continue around the output queue and the terminal's modes.
#include "runtime/terminal/term_job.h"
#include "platform/plat_term_signals.h"
#include "runtime/terminal/term_output.h"
#include "runtime/terminal/term_render.h"

void term_job_stop(const TermCaps& caps, bool whole_group) {
    term_output_leave();
    plat_term_stop(whole_group);
    term_job_continue(caps);
}

void term_job_continue(const TermCaps& caps) { term_output_enter(term_enter_bytes(caps)); }
