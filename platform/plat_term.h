// The controlling terminal at the operating-system level: raw mode through
// termios, its size, reading and writing its bytes without ever blocking, and
// leaving and re-entering it around a stop. What the bytes mean is the
// terminal backend's business; the signals are in plat_term_signals.h.
#pragma once
#include <cstddef>
#include <cstdint>

// The longest the bytes that give the terminal back may be.
constexpr size_t PLAT_TERM_RESTORE_MAX = 256;

// Take standard input and output as the terminal: both must be terminals.
// Saves their modes and opens a descriptor of its own on the terminal for
// output that never blocks (standard output's, shared with the shell, is
// left as it is). Nothing is changed yet; plat_term_enter does that. False
// when either is not a terminal.
bool plat_term_open();

// The bytes that give the terminal back (written by plat_term_leave and
// plat_term_restore); may be changed at any time from one thread, the
// terminal's size being one reason.
void plat_term_set_restore(const char* bytes, size_t size);

// Raw input: no echo, no line editing, no signal or flow-control keys, 8-bit.
// Again after a plat_term_leave.
bool plat_term_enter();

// Give the terminal back for a while (a stop): the restore bytes, then the
// saved modes. Waits for a stalled terminal only a moment.
void plat_term_leave();

// Give the terminal back for good (once; later calls do nothing), after which
// nothing more is written. Safe to call from a signal handler.
void plat_term_restore();

// The terminal's size in cells; false when it cannot be asked or reports 0x0.
bool plat_term_size(int32_t* columns, int32_t* rows);

// Readiness bits of plat_term_wait.
constexpr uint32_t PLAT_TERM_READABLE = 1;
constexpr uint32_t PLAT_TERM_WRITABLE = 2;
constexpr uint32_t PLAT_TERM_GONE = 4;

// Wait up to timeout_ms until input is there or, with want_write, output
// would be taken; a signal or plat_term_wake ends the wait early (0 is
// returned then).
uint32_t plat_term_wait(int32_t timeout_ms, bool want_write);

// Ends the plat_term_wait in progress at once, or the next one when none is:
// from any thread, and from a signal handler. Wakes made before a wait ends
// count as one.
void plat_term_wake();

// Read what input is there without waiting: the number of bytes, 0 when
// none, -1 when the terminal is gone (end of file or an error).
int plat_term_read(uint8_t* buf, size_t size);

// Write as much as the terminal takes now without waiting: the number of
// bytes taken (0 when it takes none now), -1 when it is gone or has been
// given back for good.
long plat_term_write(const char* bytes, size_t size);
