// A probe of the terminal front end's message boxes: a small program on the
// real runtime in the terminal that prints a line, then raises error 9 on
// line 54 (or, given "critical", the critical error 257), prints
// "continued" when the dialog lets it go on, and ends with END.
#include <cstring>
#include "runtime/core/errors.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"
#include "runtime/terminal/term_front_end.h"

namespace {

bool critical = false;

void probe_program() {
    rt_print(rts_from_cstring("probe ready"), 1);
    rt_error(critical ? 257 : 9);
    rt_check_statement(54);
    rt_print(rts_from_cstring("continued"), 1);
    rt_end();
}

}  // namespace

int main(int argc, char** argv) {
    critical = argc > 1 && std::strcmp(argv[1], "critical") == 0;
    return rt_main(argc, argv, probe_program, rt_term_front_end);
}
