// The printing, key-test and subroutine-call helpers of the statement
// convention (see statements.h).
#include "game/statements.h"
#include "runtime/input/key_reading.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/string_ops.h"

void print_string(RtString* text, bool line_end) {
    RtString* copy = rts_new(0, 0);
    rts_assign(copy, text);
    // Checked after the copy, which can itself raise an error; the copy is freed whether or not
    // anything was printed.
    if (!rt_error_pending()) {
        rt_print_fit(copy);
        rt_print(copy, PRINT_NO_LINE_END);
        if (line_end) rt_print(rts_empty_string, PRINT_LINE_END);
    }
    rts_free(copy);
}

void print_blank() {
    if (!rt_error_pending()) rt_print(rts_empty_string, PRINT_LINE_END);
}

int32_t no_key_waiting() { return rts_equal(rt_inkey(), lit("")); }

int32_t key_waiting() { return rts_not_equal(rt_inkey(), lit("")); }

void gosub_push(int32_t point) {
    ReturnStack& stack = rt_return_stack;
    // Only a stack whose start-up allocation failed is full before the store.
    if (stack.depth >= stack.capacity) rt_grow_return_stack();
    stack.entries[stack.depth] = point;
    stack.depth++;
    // Growing as soon as the depth reaches capacity keeps a free slot for the next push: with
    // capacity 4 and depth 3, the point is stored at entries[3], the depth becomes 4 and the stack
    // grows.
    if (stack.depth >= stack.capacity) rt_grow_return_stack();
}

int32_t gosub_pop(int32_t highest_point) {
    ReturnStack& stack = rt_return_stack;
    if (stack.depth <= 0) {
        rt_error(ERR_RETURN_WITHOUT_GOSUB);
        return -1;
    }
    // The entry is popped before it is checked, so a return point out of range is dropped and not
    // seen again.
    stack.depth--;
    int32_t point = stack.entries[stack.depth];
    if (point < 0 || point > highest_point) {
        rt_error(ERR_RETURN_WITHOUT_GOSUB);
        return -1;
    }
    return point;
}
