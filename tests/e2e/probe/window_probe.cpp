// The window probe, started by the window tests: the runtime and its window
// with a program that shows a known mode-12 screen (coloured lines of text
// and a band of colour stripes written straight into the page), then stays
// and carries out the commands the test writes to COMMANDS.txt.
//
//   window_probe EXPECTED.ppm STATS.txt [COMMANDS.txt [full]]
//
// EXPECTED.ppm receives the picture the window must show (the page through
// its palette, or on a text page the composed frame; binary PPM). STATS.txt
// is rewritten every 20 ms with the display callback's counters, the
// serial of the last command carried out, the redisplay timer's quiet
// ticks, whether the program is paused, and the number of keys it has
// read: "calls draws swaps partials serial quiet paused keys". The probe
// reads every key but never stops at a statement boundary, so a pause
// holds back only the window's frames: its commands go on composing. With
// "full" every presentation sends the whole frame.
//
// A command is one line "SERIAL VERB ARGUMENT", carried out once when its
// serial is new; the expected picture is written before the serial shows:
//   text N        change two lines of text far apart (a few rows change)
//   mode 0 | 12   switch to the 80x25 text screen / back to the probe screen
//   fullscreen K  rt_fullscreen(K, 0): 3 full screen with square pixels, 1 leave
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/display/display_statements.h"
#include "runtime/display/frame_composer.h"
#include "runtime/input/key_reading.h"
#include "runtime/window/window.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_statements.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"

namespace {

std::string expected_path;
std::string stats_path;
std::string commands_path;
long done_serial = 0;
long keys_read = 0;

// The stripe band: rows 448 to 479, colour ((x / 8) + (y / 4)) % 16.
void draw_stripes(ScreenImage* page) {
    for (int y = 448; y < 480; ++y)
        for (int x = 0; x < 640; ++x) page->data[y * 640 + x] = uint8_t((x / 8 + y / 4) % 16);
}

void print_line(int row, int col, uint32_t fg, uint32_t bg, const char* text) {
    rt_color(fg, bg, 0, 3);
    rt_locate(row, col, 0, 0, 0, 3);
    rt_print(rts_from_cstring(text), 1);
}

void write_ppm(int width, int height, const std::vector<uint32_t>& pixels) {
    const std::string tmp = expected_path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (const uint32_t c : pixels) {
        const unsigned char rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    std::rename(tmp.c_str(), expected_path.c_str());
}

void write_expected(const ScreenImage* page) {
    std::vector<uint32_t> pixels(size_t(page->width) * page->height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = page->palette[page->data[i]];
    write_ppm(page->width, page->height, pixels);
}

// The newest composed frame (after rt_display, with nothing composing behind it).
void write_expected_frame() {
    const FrameSlot& slot = display_frame_ring.slots[display_frame_ring.newest_slot.load()];
    write_ppm(slot.frame_width, slot.frame_height,
              std::vector<uint32_t>(slot.pixels, slot.pixels + size_t(slot.frame_width) * slot.frame_height));
}

void draw_probe_screen() {
    rt_screen(12, 0, 0, 1);
    print_line(1, 1, 15, 0, "Tolmerand window probe");
    print_line(3, 5, 14, 1, "Yellow on blue");
    print_line(4, 5, 12, 0, "Light red on black");
    print_line(5, 5, 10, 4, "Light green on red");
    print_line(10, 70, 11, 5, "edge cyan!");
    draw_stripes(rt_pages.write);
}

// Carries out the command in COMMANDS.txt if its serial is new. Every
// command composes its frame at once (rt_display), so that the newest frame
// is the command's picture when the expected picture is written.
void run_command_file() {
    if (commands_path.empty()) return;
    FILE* f = std::fopen(commands_path.c_str(), "r");
    if (!f) return;
    long serial = 0;
    char verb[32] = {};
    int arg = 0;
    const int n = std::fscanf(f, "%ld %31s %d", &serial, verb, &arg);
    std::fclose(f);
    if (n != 3 || serial <= done_serial) return;
    if (std::strcmp(verb, "text") == 0) {
        char line[40];
        std::snprintf(line, sizeof line, "Change %d", arg);
        print_line(20, 10 + arg % 7, uint32_t(1 + arg % 15), uint32_t(arg % 8), line);
        print_line(24, 40, uint32_t(15 - arg % 15), 0, line);
    } else if (std::strcmp(verb, "mode") == 0 && arg == 0) {
        rt_screen(0, 0, 0, 1);
        rt_pages.write->cursor_visible = 0;
        print_line(2, 3, 14, 1, "Text screen");
    } else if (std::strcmp(verb, "mode") == 0) {
        draw_probe_screen();
    } else if (std::strcmp(verb, "fullscreen") == 0) {
        rt_fullscreen(arg, 0);
    }
    rt_display();
    const ScreenImage* shown = rt_pages.display.load();
    if (shown->mode == 0) write_expected_frame();
    else write_expected(shown);
    done_serial = serial;
}

void write_stats() {
    const std::string tmp = stats_path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "%llu %llu %llu %llu %ld %llu %d %ld\n", (unsigned long long)rt_window.display_calls.load(),
                 (unsigned long long)rt_window.draws.load(), (unsigned long long)rt_window.swaps.load(),
                 (unsigned long long)rt_window.partial_presents.load(), done_serial,
                 (unsigned long long)rt_window.quiet_ticks.load(), rt_paused() ? 1 : 0, keys_read);
    std::fclose(f);
    std::rename(tmp.c_str(), stats_path.c_str());
}

void probe_program() {
    draw_probe_screen();
    write_expected(rt_pages.write);
    for (;;) {
        if (rt_control.stopping.load()) rt_park_program_thread();
        run_command_file();
        const uint32_t mark = rts_temp_mark();
        while (rt_inkey()->len > 0) ++keys_read;
        rts_release_temps(mark, 0);
        write_stats();
        plat_sleep_ms(20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe EXPECTED.ppm STATS.txt [COMMANDS.txt [full]]\n");
        return 2;
    }
    expected_path = argv[1];
    stats_path = argv[2];
    if (argc > 3) commands_path = argv[3];
    if (argc > 4 && std::strcmp(argv[4], "full") == 0) rt_window.partial_allowed.store(0);
    return rt_main(argc, argv, probe_program, rt_window_front_end);
}
