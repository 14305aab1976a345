// The END statement: its prompt, a key, the orderly exit.
#include "runtime/core/control.h"
#include "runtime/core/files.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/input/key_reading.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_image.h"
#include "runtime/screen/screen_statements.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"

void rt_end() {
    rt_close_all_files();
    rt_control.exit_trap.store(0);

    // The prompt goes on the last text row of the visible page.
    uint32_t mark = rts_temp_mark();
    if (ScreenImage* page = page_write_to_display()) {
        int32_t rows = img_text_rows(page);
        rt_view_print(rows, rows, VIEW_PRINT_ROWS_GIVEN);
        rt_print(rts_empty_string, PRINT_LINE_END);
        rt_print(rts_from_cstring("Press any key to continue"), PRINT_NO_LINE_END);
    }
    rts_release_temps(mark, 0);

    // Shown even if the program had switched automatic display off.
    rt_control.auto_display.store(RT_AUTO_DISPLAY_ON);

    // Drop the keys typed before the prompt, then wait for a new one (parks
    // the thread if the shutdown starts meanwhile).
    rt_wait_any_key();

    rt_control.exit_requested.store(1);
    rt_park_program_thread();
}
