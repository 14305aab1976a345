// The window's callbacks in a real freeglut window of the test process:
// nothing drawn before the first frame, the snap to the frame size before
// drawing, no swap while paused, the stretch modes' aspect rule, full screen
// with the letterbox and the mouse mapping, the title, hiding and showing.
// The test pumps freeglut's events itself and composes frames on its own
// thread, so every step is under its control.
#include <gtest/gtest.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include "runtime/core/pacing.h"
#include "runtime/window/glut_events.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/display/display_statements.h"
#include "runtime/display/frame_composer.h"
#include "runtime/window/window.h"
#include "runtime/window/window_callbacks.h"
#include "platform/x11/plat_window.h"
#include "runtime/input/mouse.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/strings/rt_string.h"
#include "tests/support/presented_frames.h"
#include "tests/support/run_command.h"
#include "tests/support/runtime_harness.h"

namespace {

class WindowCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
        conv_memory_clear();
        rts_init();
        img_table_init();
        fonts_palettes_init();
        rt_screen(12, 0, 0, 1);
        rt_control.auto_display.store(0);
        rt_set_front_end(&rt_window_front_end);
    }

    PresentedFrames presented;

    // The page pixel the mouse queue reports for a pointer at window pixel
    // (x, y), through the mapping the last presentation recorded.
    static std::pair<int32_t, int32_t> page_point(int x, int y) {
        window_mouse_motion(x, y);
        while (rt_mouse_input() != 0) {
        }
        return {rt_mouse_x(), rt_mouse_y()};
    }

    void create_window() {
        char name[] = "window_callbacks_test";
        char* argv[] = {name, nullptr};
        rt_window_create(1, argv);
    }

    // The redisplay work of the window's tick, at the event loop's pace
    // (the test runs no event loop of its own).
    std::chrono::steady_clock::time_point next_tick = std::chrono::steady_clock::now();
    void tick_when_due() {
        const auto now = std::chrono::steady_clock::now();
        if (now < next_tick) return;
        next_tick = now + std::chrono::milliseconds(RT_DISPLAY_TICK_MS);
        on_redisplay_timer(0);
    }

    // Runs freeglut's events, and the window's ticks, until condition holds;
    // false after timeout_ms (the hang guard of every test wait).
    template <class F>
    bool pump_until(F condition, int timeout_ms = HANG_GUARD_MS) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            tick_when_due();
            glutMainLoopEvent();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    // Pumps until the display callback has run `calls` more times.
    void pump_calls(uint64_t calls) {
        const uint64_t target = rt_window.display_calls.load() + calls;
        ASSERT_TRUE(pump_until([&] { return rt_window.display_calls.load() >= target; }));
    }

    // Changes the picture and publishes it.
    void new_frame() {
        ScreenImage* page = rt_pages.display.load();
        page->data[0] = uint8_t((page->data[0] + 1) & 15);
        const int32_t before = display_frame_ring.newest_slot.load();
        compose_frame();
        ASSERT_NE(display_frame_ring.newest_slot.load(), before);
    }

    // The colour the window shows at x, y (0xRRGGBB), read back from the X
    // server: what the player sees, not what was drawn into the back buffer.
    // It is read from the root window at the window's place, as a
    // screenshot would take it.
    static uint32_t shown_pixel(int x, int y) {
        Display* display = glXGetCurrentDisplay();
        GLXDrawable window = glXGetCurrentDrawable();
        if (!display || !window) return 0xFF000000u;
        const Window root = DefaultRootWindow(display);
        int root_x = 0, root_y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, window, root, x, y, &root_x, &root_y, &child)) return 0xFF000000u;
        XImage* image = XGetImage(display, root, root_x, root_y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFF000000u;
        const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

    // A pixel of the display page away from the window's edge (the window
    // may lie partly off the screen), and its colour; next_probe_colour
    // changes it for the next frame.
    static constexpr int PROBE_X = 8, PROBE_Y = 8;
    static uint8_t& probe_pixel() {
        ScreenImage* page = rt_pages.display.load();
        return page->data[PROBE_Y * page->width + PROBE_X];
    }
    static uint32_t probe_colour() {
        const ScreenImage* page = rt_pages.display.load();
        return page->palette[probe_pixel()] & 0xFFFFFFu;
    }
    static void next_probe_colour() { probe_pixel() = uint8_t((probe_pixel() + 1) & 15); }

    bool window_is(int32_t w, int32_t h) {
        return rt_window.window_size[0] == w && rt_window.window_size[1] == h;
    }
};

TEST_F(WindowCallbacks, NothingIsDrawnBeforeTheFirstFrame) {
    create_window();
    pump_calls(20);
    EXPECT_EQ(rt_window.draws.load(), 0u);
    EXPECT_EQ(rt_window.swaps.load(), 0u);
}

TEST_F(WindowCallbacks, FirstFrameSnapsTheWindowAndDrawsAtItsSize) {
    create_window();
    ASSERT_TRUE(pump_until([&] { return window_is(1024, 552); }));
    new_frame();
    bool drawn_too_early = false;
    ASSERT_TRUE(pump_until([&] {
        if (rt_window.draws.load() > 0 && !window_is(640, 480)) drawn_too_early = true;
        return rt_window.draws.load() > 0;
    }));
    EXPECT_FALSE(drawn_too_early) << "drawn before the window had the frame's size";
    EXPECT_TRUE(window_is(640, 480));
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 640);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 480);
    EXPECT_EQ(page_point(5000, 5000), std::make_pair(639, 479)) << "clamped to the frame";
    EXPECT_TRUE(presented_frame_in_slot(display_frame_ring.newest_slot.load()));
}

TEST_F(WindowCallbacks, OnlyNewFramesAreDrawn) {
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return rt_window.draws.load() > 0; }));
    pump_calls(10);  // the redraws that follow the reshape
    const uint64_t draws = rt_window.draws.load();
    pump_calls(30);
    EXPECT_EQ(rt_window.draws.load(), draws);
    new_frame();
    pump_calls(5);
    EXPECT_EQ(rt_window.draws.load(), draws + 1);
}

TEST_F(WindowCallbacks, PausedProgramKeepsThePictureWithoutSwapping) {
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return rt_window.draws.load() > 0; }));
    pump_calls(10);
    const uint32_t before = probe_colour();
    ASSERT_EQ(shown_pixel(PROBE_X, PROBE_Y), before) << "the first frame is shown";
    const uint64_t swaps = rt_window.swaps.load();
    rt_control.paused.store(1);
    next_probe_colour();
    new_frame();
    ASSERT_NE(probe_colour(), before);
    // While paused no frame is handed to the window: the display callback
    // runs on, and neither draws nor swaps.
    const uint64_t draws = rt_window.draws.load();
    const uint64_t calls = rt_window.display_calls.load();
    ASSERT_TRUE(pump_until([&] { return rt_window.display_calls.load() > calls + 10; }));
    EXPECT_EQ(rt_window.draws.load(), draws);
    EXPECT_EQ(rt_window.swaps.load(), swaps);
    EXPECT_EQ(shown_pixel(PROBE_X, PROBE_Y), before) << "the window keeps the picture from before the pause";
    rt_control.paused.store(0);
    next_probe_colour();
    new_frame();
    EXPECT_TRUE(pump_until([&] { return rt_window.swaps.load() > swaps; }));
    const uint32_t after = probe_colour();
    EXPECT_TRUE(pump_until([&] { return shown_pixel(PROBE_X, PROBE_Y) == after; }))
        << "the newest frame is shown once the program goes on";
}

TEST_F(WindowCallbacks, StretchModeKeepsTheFrameAspectOfAResizedWindow) {
    rt_resize_mode(1, 1);  // the user may resize; frames are stretched
    create_window();
    new_frame();
    // The created 1024x552 window takes the frame's aspect ratio, keeping
    // the width that changed more than the height since the initial 640x400.
    ASSERT_TRUE(pump_until([&] { return window_is(1024, 768) && rt_window.draws.load() > 0; }))
        << "window is " << rt_window.window_size[0] << "x" << rt_window.window_size[1];
    // The size the user gives the window, and the size it then gets.
    struct Case {
        int32_t w, h, expect_w, expect_h;
    };
    for (const Case c : {Case{800, 480, 800, 600}, Case{640, 600, 800, 600},
                         Case{700, 700, 933, 700}, Case{1000, 500, 1000, 750}}) {
        glutReshapeWindow(640, 480);
        ASSERT_TRUE(pump_until([&] { return window_is(640, 480); }));
        pump_calls(3);
        glutReshapeWindow(c.w, c.h);
        EXPECT_TRUE(pump_until([&] { return window_is(c.expect_w, c.expect_h); }))
            << "resized to " << c.w << "x" << c.h << ", window is " << rt_window.window_size[0]
            << "x" << rt_window.window_size[1];
        pump_calls(3);
        EXPECT_TRUE(window_is(c.expect_w, c.expect_h));
        EXPECT_EQ(page_point(c.expect_w - 1, 0).first, 639) << "the window's width maps to the frame's";
    }
}

TEST_F(WindowCallbacks, FollowingTheFrameUndoesAResize) {
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return window_is(640, 480) && rt_window.draws.load() > 0; }));
    glutReshapeWindow(900, 700);
    ASSERT_TRUE(pump_until([&] { return window_is(900, 700); }));
    EXPECT_TRUE(pump_until([&] { return window_is(640, 480); }));
}

TEST_F(WindowCallbacks, FullScreenWithSquarePixelsLetterboxesTheFrame) {
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return window_is(640, 480) && rt_window.draws.load() > 0; }));
    const int32_t sw = glutGet(GLUT_SCREEN_WIDTH), sh = glutGet(GLUT_SCREEN_HEIGHT);
    ASSERT_EQ(sw, 1280);  // the Xvfb screen of tools/with-xvfb
    ASSERT_EQ(sh, 1024);
    rt_fullscreen(3, 0);
    EXPECT_EQ(rt_window.fullscreen_request.load(), 2);
    ASSERT_TRUE(pump_until([&] { return rt_window.fullscreen_state.load() == 2 && window_is(sw, sh); }))
        << "window is " << rt_window.window_size[0] << "x" << rt_window.window_size[1];
    const uint64_t draws = rt_window.draws.load();
    ASSERT_TRUE(pump_until([&] { return rt_window.draws.load() > draws; }));
    // 1280x1024 is narrower than 4:3: the picture is 1280x960, 32 rows down.
    // Half a page pixel per screen pixel, from the picture's top left: the
    // centre of the picture is the centre of the 640x480 page.
    EXPECT_EQ(page_point(0, 32), std::make_pair(0, 0));
    EXPECT_EQ(page_point(3, 32 + 5), std::make_pair(1, 2));
    EXPECT_EQ(page_point(640, 32 + 480), std::make_pair(320, 240));

    rt_fullscreen(1, 0);  // leave
    EXPECT_TRUE(pump_until([&] { return rt_window.fullscreen_state.load() == 0 && window_is(640, 480); }))
        << "window is " << rt_window.window_size[0] << "x" << rt_window.window_size[1];
    EXPECT_EQ(rt_window.fullscreen_request.load(), -1);
}

TEST_F(WindowCallbacks, StretchedFullScreenFillsTheScreen) {
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return window_is(640, 480) && rt_window.draws.load() > 0; }));
    rt_fullscreen(2, 1);
    ASSERT_TRUE(pump_until([&] { return rt_window.fullscreen_state.load() == 1 && window_is(1280, 1024); }));
    const uint64_t draws = rt_window.draws.load();
    ASSERT_TRUE(pump_until([&] { return rt_window.draws.load() > draws; }));
    // Half a page pixel across, 480/1024 down, from the screen's top left.
    EXPECT_EQ(page_point(0, 0), std::make_pair(0, 0));
    EXPECT_EQ(page_point(640, 512), std::make_pair(320, 240));
    EXPECT_EQ(page_point(1279, 1023), std::make_pair(639, 479));
    EXPECT_EQ(rt_window.fullscreen_smooth.load(), 1);
}

TEST_F(WindowCallbacks, TitleBeforeAndAfterTheWindowExists) {
    rt_title(rts_from_cstring("Before the window"));
    create_window();
    EXPECT_TRUE(pump_until([&] { return !run_command("xdotool search --name '^Before the window$'").empty(); }));
    rt_title(rts_from_cstring("After the window"));
    EXPECT_TRUE(pump_until([&] { return !run_command("xdotool search --name '^After the window$'").empty(); }));
}

TEST_F(WindowCallbacks, HiddenScreenIsUnmappedAndComposesNothing) {
    rt_title(rts_from_cstring("Hide and show"));
    create_window();
    new_frame();
    ASSERT_TRUE(pump_until([&] { return rt_window.draws.load() > 0; }));
    const std::string visible = "xdotool search --onlyvisible --name '^Hide and show$'";
    ASSERT_FALSE(run_command(visible).empty());
    rt_screen_hide();
    EXPECT_TRUE(pump_until([&] { return run_command(visible).empty(); }));
    rt_pages.display.load()->data[5] = 9;
    const int32_t newest = display_frame_ring.newest_slot.load();
    compose_frame();
    EXPECT_EQ(display_frame_ring.newest_slot.load(), newest);
    rt_screen_show();
    EXPECT_TRUE(pump_until([&] { return !run_command(visible).empty(); }));
    compose_frame();
    EXPECT_NE(display_frame_ring.newest_slot.load(), newest);
}

}  // namespace
