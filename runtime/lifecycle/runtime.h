// Start-up, the four threads, the END statement and the single orderly
// shutdown path run by the frame thread.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/core/control.h"  // rt_park_program_thread
#include "runtime/core/front_end.h"
#include "runtime/display/display_statements.h"  // rt_display, rt_auto_display

using ProgramEntry = void (*)();

// Process entry of an executable: start-up steps 1 to 16 with the given
// front end; the calling thread becomes the display thread and the call
// returns only when the front end lacks a service or cannot run (status 1,
// after printing the reason its `open` gave).
int rt_main(int argc, char** argv, ProgramEntry program, const RtFrontEnd& front);

// An executable, as its entry file hands it to rt_run_executable: the name
// --version prints, what --help says of it between the usage line and the
// options (null: the executable answers no options, as the page's, which has
// no command line), the program it runs and its front end.
struct RtExecutable {
    const char* name;
    const char* about;
    ProgramEntry program;
    const RtFrontEnd* front;
};

// The whole of an entry file's main: answers --help and --version when the
// executable has an about text, else starts it (rt_main).
int rt_run_executable(int argc, char** argv, const RtExecutable& executable);

// Start-up steps 1 to 13 (no front end): tables, clock base, keyboard seeding,
// palettes and fonts, mode 0, then the program, event and frame threads.
// The shipped executable reaches it only through rt_main; tests call it directly.
void rt_start_runtime(int argc, char** argv, ProgramEntry program);

// --help or --version as the only argument: print the help (the usage line,
// about, the options) or the name and version to standard output and return
// true (the caller then ends with status 0 without starting anything); false
// for any other arguments.
bool rt_answer_help_or_version(int argc, char** argv, const char* name, const char* about);

// The END statement: "Press any key to continue" on the last row, a key, exit.
[[noreturn]] void rt_end();

// The command-line string: the arguments after the program name joined by spaces.
const char* rt_command_line();

// Start-up pieces, exposed for tests.
// The directory part of an executable's path (everything before the last
// '/'; "/" for a file in the root; the whole path when it has no '/').
std::string rt_executable_directory(const std::string& path);
// Change to the executable's directory; a failure leaves it unchanged.
void rt_set_working_directory();
// Fix rt_clock_base: wait for the calendar second to change, then record the
// millisecond clock and the local time of day of the new second (0 when the
// calendar time is invalid or cannot be converted).
void rt_fix_clock_base();
// Join the arguments after the program name with single spaces.
void rt_build_command_line(int argc, char** argv);

// Number of environment strings, counted at start-up.
extern int32_t rt_environment_count;
