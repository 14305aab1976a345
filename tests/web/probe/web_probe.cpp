// A probe of the web front end's message boxes: a small program on the real
// runtime in the page that prints a line, raises error 9 on line 54, prints
// "continued" when the dialog lets it go on, then divides by zero (the
// critical box, then the end).
#include "runtime/core/errors.h"
#include "runtime/core/integer_division.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"
#include "runtime/web/web_front_end.h"

namespace {

volatile int32_t zero = 0;

void probe_program() {
    rt_print(rts_from_cstring("probe ready"), 1);
    rt_error(9);
    rt_check_statement(54);
    rt_print(rts_from_cstring("continued"), 1);
    rt_int_divide(1, zero);
    rt_print(rts_from_cstring("not reached"), 1);
    rt_end();
}

}  // namespace

int main(int argc, char** argv) {
    return rt_main(argc, argv, probe_program, rt_web_front_end);
}
