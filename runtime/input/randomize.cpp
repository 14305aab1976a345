// The seed statement of the random generator; without a seed it asks the
// user for one through line input.
#include "runtime/input/randomize.h"

#include "runtime/core/control.h"
#include "runtime/core/timing.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"

void rt_randomize(double seed, int32_t mode) {
    if (rt_error_pending()) return;
    if (mode == 3) {
        rt_rnd_state = (rt_rnd_seed_bits(seed) << 8) | (rt_rnd_reset_value & 0xFF);
        return;
    }
    if (mode == 1) {
        rt_rnd_state = (rt_rnd_seed_bits(seed) << 8) | (rt_rnd_state & 0xFF);
        return;
    }
    uint32_t mark = rts_temp_mark();
    rt_print(rts_from_cstring("Random-number seed (-32768 to 32767)? "), PRINT_NO_LINE_END);
    int16_t value = 0;
    rt_input_targets[0] = InputTarget{INPUT_TYPE_INT16, &value};
    rt_input(1, 1);
    rts_release_temps(mark, 0);
    rt_rnd_state = ((static_cast<uint32_t>(value) & 0xFFFF) << 8) | (rt_rnd_state & 0xFF);
}
