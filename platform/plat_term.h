// The controlling terminal at the operating-system level: raw mode through
// termios, its size, reading and writing its bytes, and the signals a
// terminal program must answer (window size changes, hang-up, termination,
// crashes). What the bytes mean is the terminal backend's business.
#pragma once
#include <cstddef>
#include <cstdint>

// Signals seen since the last plat_term_take_signals, as bits.
constexpr uint32_t PLAT_TERM_RESIZED = 1;   // SIGWINCH
constexpr uint32_t PLAT_TERM_HANGUP = 2;    // SIGHUP: the terminal is gone
constexpr uint32_t PLAT_TERM_CLOSE = 4;     // SIGTERM or SIGINT: asked to end

// Take standard input and output as the terminal: both must be terminals.
// Saves their modes, switches to raw input (no echo, no line editing, no
// signal or flow-control keys, 8-bit) and installs the signal handlers: a
// crash signal puts the terminal back (writes `restore_bytes`, restores the
// modes) before the process dies of it. The caller registers
// plat_term_restore (or its own wrapper) with plat_at_exit for the orderly
// ways out. False (and nothing changed) when either is not a terminal.
bool plat_term_open(const char* restore_bytes);

// Put the saved modes back and write the restore bytes (once; later calls
// do nothing). Safe to call from a signal handler.
void plat_term_restore();

// The terminal's size in cells; false when it cannot be asked.
bool plat_term_size(int32_t* columns, int32_t* rows);

// Write all of the bytes; false when the terminal is gone.
bool plat_term_write(const char* bytes, size_t size);

// Wait up to timeout_ms for input and read what is there. Returns the
// number of bytes, 0 on timeout or an interrupting signal, -1 when the
// terminal is gone (end of file or an error).
int plat_term_read(uint8_t* buf, size_t size, int32_t timeout_ms);

// The signal bits raised since the last call, cleared.
uint32_t plat_term_take_signals();
