// The parts of the runtime the targets bring up, once per process in
// LLVMFuzzerInitialize, and the fresh start of each input's screen. Inline,
// so that a target links only the libraries of what it calls.
#pragma once
#include "fuzz/fuzz_support.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/strings/rt_string.h"

constexpr int32_t FUZZ_SCREEN_COLUMNS = 80, FUZZ_SCREEN_ROWS = 25;

// A quiet platform, the emulated memory and the string spaces.
inline void fuzz_strings_set_up(void (*on_sleep)() = nullptr) {
    fuzz_quiet_platform(on_sleep);
    conv_memory_clear();
    rts_init();
}

// The same, with the image table, the fonts and the start-up text screen.
inline void fuzz_screen_set_up(void (*on_sleep)() = nullptr) {
    fuzz_strings_set_up(on_sleep);
    img_table_init();
    fonts_palettes_init();
    rt_screen(0, 0, 0, SCREEN_MODE_GIVEN);
}

// An 80x25 text screen built anew (a width statement always builds it, even
// in the mode it is in), with no error pending.
inline void fuzz_fresh_text_screen() {
    rt_control.error_pending = 0;
    rt_width(FUZZ_SCREEN_COLUMNS, FUZZ_SCREEN_ROWS);
    rt_control.error_pending = 0;
}
