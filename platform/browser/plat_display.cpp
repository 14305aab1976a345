// The display probe in the browser: there is no X display to open.
#include "platform/plat_process.h"

bool plat_display_available() { return false; }
