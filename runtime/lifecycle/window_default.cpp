// rt_main with the window as the front end, for the programs that take the
// default (the window's probes and tests); not part of the web build.
#include "runtime/display/window.h"
#include "runtime/lifecycle/runtime.h"

int rt_main(int argc, char** argv, ProgramEntry program) { return rt_main(argc, argv, program, rt_window_front_end); }
