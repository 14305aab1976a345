// Output to the terminal that never holds up the display loop: bytes wait
// in a queue and are written as fast as the terminal takes them (a stalled
// or non-blocking terminal only delays them), and nothing is written once the
// terminal has been given back.
#pragma once
#include <string>

// Queue bytes; they are written by term_output_flush.
void term_output_queue(const std::string& bytes);

// Whether queued bytes wait for the terminal to take them.
bool term_output_pending();

// Write what the terminal takes now. A failed write marks the terminal gone.
void term_output_flush();

// The terminal has gone (hang-up, end of input, a failed write).
bool term_output_gone();
void term_output_set_gone();

// Give the terminal back for a stop, dropping what waits; and take it again
// after one, with the bytes that take it over first in the queue.
void term_output_leave();
void term_output_enter(const std::string& enter_bytes);

// Give the terminal back for good at exit (after a write in progress).
void term_output_restore_at_exit();
