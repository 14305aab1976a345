// The floating-point side of the process in the browser: WebAssembly has no
// x87 unit and no floating-point signal (an integer division by zero traps
// and ends the page, so the runtime checks its divisions itself instead).
#include "platform/plat_process.h"

void plat_set_extended_precision() {}

int plat_x87_precision_bits() { return -1; }

void plat_install_fpe_handler(void (*)()) {}

void plat_run_fpe_guarded(void (*body)(), void (*)()) { body(); }
