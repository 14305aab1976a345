// The terminal front end: the game's screen drawn in the terminal the
// program was started from, keys read from it, the message boxes as boxes in
// it. No X display is opened.
#pragma once
#include "runtime/core/front_end.h"

extern const RtFrontEnd rt_term_front_end;
