// Set-up shared by the benchmarks (see bench_support.h).
#include "bench/bench_support.h"

#include "runtime/core/conv_memory.h"
#include "runtime/display/frame_composer.h"
#include "runtime/display/frame_taking.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/strings/rt_string.h"

namespace {

// Clears the emulated memory, then brings up the string spaces, the image table and the fonts, in
// that order, once per process; later calls return at once.
void init_once() {
    static bool done = false;
    if (done) return;
    done = true;
    conv_memory_clear();
    rts_init();
    img_table_init();
    fonts_palettes_init();
}

}  // namespace

ScreenImage* bench_screen(int32_t mode) {
    init_once();
    rt_screen(mode, 0, 0, 1);
    return rt_pages.write;
}

void bench_fresh_strings() {
    init_once();
    // Clears the memory and starts the string spaces again, so each strings benchmark begins from
    // empty string space.
    conv_memory_clear();
    rts_init();
}

void bench_consume_frame() {
    // The presenter is static so it lives across calls; a frame is marked presented only when
    // frame_take gave pixels.
    static FramePresenter presenter;
    const FrameView view = frame_take(presenter);
    if (view.pixels != nullptr) frame_presented(presenter, view);
}
