// The real window under an X server: its title, its snapping to the frame
// size, its pixels read back from the screen, no drawing while nothing
// changes, a user's resize undone, the picture staying the frame when only
// changed rows are sent, after a resize, an expose, full screen and a mode
// change too, and the paused picture shown again after an expose and a
// resize. Each test starts the window probe
// (tests/e2e/probe) and drives it with xdotool and ImageMagick's import.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>
#include "tests/support/run_command.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_harness.h"

extern char** environ;

namespace {

const std::string PROBE = std::string(TOL_BINARY_DIR) + "/tests/e2e/window_probe";

// Polls condition every 50 ms (it runs xdotool or reads the probe's files);
// false after timeout_ms. A guard against hangs, not a timing assertion.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = HANG_GUARD_MS) {
    return harness_wait_until(condition, timeout_ms, 50);
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// A binary PPM (P6, maxval 255), as the probe and import write them.
Image read_ppm(const std::string& path) {
    Image img;
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> img.width >> img.height >> maxval;
    f.get();
    if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0) return Image{};
    img.rgb.resize(size_t(img.width) * img.height * 3);
    f.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()));
    if (!f) return Image{};
    return img;
}

::testing::AssertionResult same_image(const Image& actual, const Image& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "image " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x"
                                             << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (actual.at(x, y) != expected.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.at(x, y)
                       << ", expected " << expected.at(x, y);
    return ::testing::AssertionSuccess();
}

struct Stats {
    unsigned long long calls = 0, draws = 0, swaps = 0, partials = 0;
    long serial = 0;  // the last command the probe carried out
    unsigned long long quiet_ticks = 0;
    int paused = 0;  // the program is paused
    long keys = 0;   // keys the program has read
    // Ticks of the redisplay timer: each one called the display callback,
    // or was passed over because there was nothing to present.
    unsigned long long ticks() const { return calls + quiet_ticks; }
};

class WindowProbe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
        dir_ = make_scratch_dir("window_test");
        ASSERT_FALSE(dir_.empty());
        expected_path_ = dir_ + "/expected.ppm";
        stats_path_ = dir_ + "/stats.txt";
        commands_path_ = dir_ + "/commands.txt";
        std::vector<char*> argv = {const_cast<char*>(PROBE.c_str()),
                                   const_cast<char*>(expected_path_.c_str()),
                                   const_cast<char*>(stats_path_.c_str()),
                                   const_cast<char*>(commands_path_.c_str()),
                                   const_cast<char*>(full_only_ ? "full" : "partial"), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, PROBE.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        ASSERT_TRUE(wait_until([&] {
            window_ = run_command("xdotool search --name '^Untitled$' | head -n 1");
            return !window_.empty();
        })) << "the probe's window did not appear";
        ASSERT_TRUE(wait_until([&] { return read_ppm(expected_path_).width == 640; }))
            << "the probe did not draw its screen";
        expected_ = read_ppm(expected_path_);
    }

    void TearDown() override {
        stop_child(pid_);
        remove_scratch_dir(dir_);
    }

    std::pair<int, int> geometry() {
        std::istringstream in(run_command("xdotool getwindowgeometry --shell " + window_));
        std::string line;
        int w = 0, h = 0;
        while (std::getline(in, line)) {
            if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
        }
        return {w, h};
    }

    Stats stats() {
        Stats s;
        std::ifstream f(stats_path_);
        f >> s.calls >> s.draws >> s.swaps >> s.partials >> s.serial >> s.quiet_ticks >> s.paused >> s.keys;
        return s;
    }

    // Has the probe carry out a command (see the probe) and waits until it
    // has; the expected picture is then the command's.
    void command(const std::string& verb, int arg) {
        const long serial = ++serial_;
        {
            std::ofstream f(commands_path_ + ".tmp");
            f << serial << " " << verb << " " << arg << "\n";
        }
        std::rename((commands_path_ + ".tmp").c_str(), commands_path_.c_str());
        ASSERT_TRUE(wait_until([&] { return stats().serial >= serial; }))
            << "the probe did not carry out " << verb << " " << arg;
        expected_ = read_ppm(expected_path_);
        ASSERT_GT(expected_.width, 0);
    }

    // Waits until the window shows the expected picture at the top left;
    // true when it does.
    ::testing::AssertionResult shows_expected() {
        Image shot;
        wait_until([&] {
            shot = screenshot();
            return same_image(shot, expected_);
        });
        return same_image(shot, expected_);
    }

    // Unmaps the window and maps it again, which loses its picture (an
    // expose); true once the window has been presented again.
    bool remapped_and_presented() {
        const Stats before = stats();
        run_command("xdotool windowunmap --sync " + window_);
        run_command("xdotool windowmap --sync " + window_);
        return wait_until([&] { return stats().swaps > before.swaps; });
    }

    // Waits for 40 ticks of the redisplay timer in a row without a draw or a
    // swap; *quiet_since is the stats at the start of them. False when the
    // window keeps drawing.
    bool wait_quiet(Stats* quiet_since) {
        *quiet_since = stats();
        return wait_until([&] {
            const Stats now = stats();
            if (now.draws != quiet_since->draws || now.swaps != quiet_since->swaps) {
                *quiet_since = now;
                return false;
            }
            return now.ticks() >= quiet_since->ticks() + 40;
        });
    }

    // Gives the window the keyboard (a window just mapped again has lost it)
    // and presses the keys (xdotool key syntax).
    void press(const std::string& keys) {
        ASSERT_TRUE(wait_until([&] {
            run_command("xdotool windowfocus --sync " + window_);
            return run_command("xdotool getwindowfocus") == window_;
        })) << "the window did not take the focus";
        run_command("xdotool key " + keys);
    }

    Image screenshot() {
        const std::string path = dir_ + "/shot.ppm";
        run_command("import -window " + window_ + " -depth 8 ppm:" + path);
        return read_ppm(path);
    }

    // Waits until the window is 640x480 at the top left of the screen and
    // shows the expected picture; returns the last screenshot.
    Image settled_screenshot() {
        Image shot;
        wait_until([&] { return geometry() == std::make_pair(640, 480); });
        run_command("xdotool windowmove --sync " + window_ + " 0 0");
        wait_until([&] {
            shot = screenshot();
            return same_image(shot, expected_);
        });
        return shot;
    }

    pid_t pid_ = 0;
    bool full_only_ = false;
    long serial_ = 0;
    std::string dir_, expected_path_, stats_path_, commands_path_, window_;
    Image expected_;
};

// The same probe with the partial presentation switched off.
class WindowProbeFullFrames : public WindowProbe {
protected:
    WindowProbeFullFrames() { full_only_ = true; }
};

TEST_F(WindowProbe, WindowIsTitledUntitledAndSnapsToTheFrame) {
    EXPECT_EQ(run_command("xdotool getwindowname " + window_), "Untitled");
    EXPECT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }))
        << "window is " << geometry().first << "x" << geometry().second;
}

TEST_F(WindowProbe, WindowShowsTheFramePixelForPixel) {
    const Image shot = settled_screenshot();
    EXPECT_TRUE(same_image(shot, expected_));
    // The stripe band, checked against the 16 colours themselves.
    static const uint32_t colours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
                                         0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                         0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    ASSERT_EQ(shot.width, 640);
    for (int y = 448; y < 480; y += 3)
        for (int x = 0; x < 640; x += 5)
            ASSERT_EQ(shot.at(x, y), colours[(x / 8 + y / 4) % 16]) << x << "," << y;
    // Text in its colours: the yellow-on-blue line has both colours in it.
    int yellow = 0, blue = 0;
    for (int y = 32; y < 48; ++y)
        for (int x = 32; x < 32 + 14 * 8; ++x) {
            yellow += shot.at(x, y) == 0xFFFF55;
            blue += shot.at(x, y) == 0x0000AA;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(blue, 100);
}

// Start-up's last frames may still land; after them the redisplay timer goes
// on ticking, but the unchanged screen is neither drawn nor swapped again.
// The test waits for 40 ticks in a row without a draw or a swap, which a
// window that keeps redrawing the same screen never reaches.
TEST_F(WindowProbe, UnchangedScreenIsNotDrawnAgain) {
    settled_screenshot();
    Stats quiet_since;
    EXPECT_TRUE(wait_quiet(&quiet_since)) << "the unchanged screen is drawn again and again";
    EXPECT_GT(quiet_since.draws, 0u);
}

TEST_F(WindowProbe, UserResizeIsUndone) {
    settled_screenshot();
    const Stats before = stats();
    run_command("xdotool windowsize " + window_ + " 800 600");
    EXPECT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }))
        << "window stays " << geometry().first << "x" << geometry().second;
    EXPECT_TRUE(wait_until([&] { return stats().draws > before.draws; }))
        << "the frame was not drawn again after the reshape";
    EXPECT_TRUE(same_image(settled_screenshot(), expected_));
}

TEST_F(WindowProbe, ChangedRowsAloneKeepThePictureTheFrame) {
    settled_screenshot();
    const Stats before = stats();
    for (int n = 1; n <= 3; ++n) {
        command("text", n);
        EXPECT_TRUE(shows_expected()) << "after change " << n;
    }
    // This X server's OpenGL copies parts of the back buffer, so the changes
    // went as rows, not whole frames.
    EXPECT_TRUE(wait_until([&] { return stats().partials >= before.partials + 3; }))
        << "partials " << stats().partials << ", before " << before.partials;
}

TEST_F(WindowProbe, ChangedRowsAfterAResizeAndAnExpose) {
    settled_screenshot();
    command("text", 1);
    ASSERT_TRUE(shows_expected());

    // A user's resize, undone: the whole frame again, then rows again.
    run_command("xdotool windowsize --sync " + window_ + " 800 600");
    ASSERT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }));
    EXPECT_TRUE(shows_expected()) << "after the resize";
    command("text", 2);
    EXPECT_TRUE(shows_expected()) << "a change after the resize";

    // Unmapped and mapped again, the window loses its picture (an expose).
    ASSERT_TRUE(remapped_and_presented()) << "the exposed window was not presented again";
    EXPECT_TRUE(shows_expected()) << "after the expose";
    const Stats before = stats();
    command("text", 3);
    EXPECT_TRUE(shows_expected()) << "a change after the expose";
    EXPECT_TRUE(wait_until([&] { return stats().partials > before.partials; }));
}

TEST_F(WindowProbe, ChangedRowsAfterFullScreenAndAModeChange) {
    settled_screenshot();
    command("text", 1);
    ASSERT_TRUE(shows_expected());

    // Full screen with square pixels: the frame doubled and centred between
    // black bars, presented whole.
    command("fullscreen", 3);
    int sw = 0, sh = 0;
    ASSERT_TRUE(wait_until([&] {
        std::tie(sw, sh) = geometry();
        return sw > 640 && sh > 480;
    })) << "the window did not go full screen";
    command("text", 2);
    const Stats in_full_screen = stats();
    ASSERT_EQ(sw, 1280);
    ASSERT_EQ(sh, 1024);
    Image doubled;
    doubled.width = sw;
    doubled.height = sh;
    doubled.rgb.assign(size_t(sw) * sh * 3, 0);
    const int top = (sh - 2 * expected_.height) / 2;
    for (int y = 0; y < 2 * expected_.height; ++y)
        for (int x = 0; x < sw; ++x) {
            const uint32_t c = expected_.at(x / 2, y / 2);
            uint8_t* p = &doubled.rgb[(size_t(y + top) * sw + x) * 3];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    Image shot;
    wait_until([&] {
        shot = screenshot();
        return same_image(shot, doubled);
    });
    EXPECT_TRUE(same_image(shot, doubled)) << "in full screen";

    // Back in the window, changes go as rows again and the picture stays.
    command("fullscreen", 1);
    ASSERT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }));
    run_command("xdotool windowmove --sync " + window_ + " 0 0");
    EXPECT_TRUE(shows_expected()) << "after leaving full screen";
    EXPECT_EQ(stats().partials, in_full_screen.partials) << "rows were sent in full screen";
    command("text", 3);
    EXPECT_TRUE(shows_expected()) << "a change after leaving full screen";

    // The 80x25 text screen (640x400) and back.
    command("mode", 0);
    ASSERT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 400); }));
    EXPECT_TRUE(shows_expected()) << "the text screen";
    command("text", 4);
    EXPECT_TRUE(shows_expected()) << "a change on the text screen";
    command("mode", 12);
    ASSERT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }));
    EXPECT_TRUE(shows_expected()) << "back on the probe screen";
    const Stats before = stats();
    command("text", 5);
    EXPECT_TRUE(shows_expected()) << "a change after the mode change";
    EXPECT_TRUE(wait_until([&] { return stats().partials > before.partials; }));
}

// A paused window that loses its picture (unmapped and mapped again, or
// resized by the user and snapped back) shows the picture it had when the
// pause began, though the probe composed a newer one meanwhile; the pause
// holds through it, and the next key only ends it.
TEST_F(WindowProbe, APausedWindowShowsThePausedPictureAgainAfterAnExposeAndAResize) {
    settled_screenshot();
    const Image paused_picture = expected_;
    press("Pause");
    ASSERT_TRUE(wait_until([&] { return stats().paused == 1; })) << "Pause did not pause the program";
    command("text", 1);
    const Image newer_picture = expected_;
    expected_ = paused_picture;
    // Ten ticks of the redisplay timer after it, the newer picture is not shown.
    const Stats composed = stats();
    ASSERT_TRUE(wait_until([&] { return stats().ticks() >= composed.ticks() + 10; }));
    EXPECT_TRUE(same_image(screenshot(), expected_)) << "the newer picture was shown while paused";

    ASSERT_TRUE(remapped_and_presented()) << "the mapped window was not presented again while paused";
    EXPECT_TRUE(shows_expected()) << "after the unmap and map";

    // Once the window is quiet, a swap is the answer to the resize.
    Stats before_resize;
    ASSERT_TRUE(wait_quiet(&before_resize)) << "the paused window is drawn again and again";
    run_command("xdotool windowsize " + window_ + " 800 600");
    ASSERT_TRUE(wait_until([&] { return stats().swaps > before_resize.swaps; }))
        << "the resized window was not presented again while paused";
    ASSERT_TRUE(wait_until([&] { return geometry() == std::make_pair(640, 480); }));
    EXPECT_TRUE(shows_expected()) << "after the resize";

    const Stats held = stats();
    EXPECT_EQ(held.paused, 1) << "the pause ended without a key";
    EXPECT_EQ(held.keys, 0);
    // The next key ends the pause without reaching the program; the one
    // after it does reach it.
    press("a");
    ASSERT_TRUE(wait_until([&] { return stats().paused == 0; })) << "a key did not end the pause";
    expected_ = newer_picture;
    EXPECT_TRUE(shows_expected()) << "the newest picture once the pause ended";
    press("b");
    ASSERT_TRUE(wait_until([&] { return stats().keys > 0; }));
    EXPECT_EQ(stats().keys, 1) << "the key that ended the pause reached the program";
}

TEST_F(WindowProbeFullFrames, WholeFramesWhenRowsAreNotSent) {
    settled_screenshot();
    const Stats before = stats();
    for (int n = 1; n <= 2; ++n) {
        command("text", n);
        EXPECT_TRUE(shows_expected()) << "after change " << n;
    }
    EXPECT_GE(stats().swaps, before.swaps + 2);
    EXPECT_EQ(stats().partials, 0u);
}

}  // namespace
