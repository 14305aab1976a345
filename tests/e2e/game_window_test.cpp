// The real game in its real window under an X server: xdotool types, and
// screenshots of the window (ImageMagick's import) are read back as text.
// The game's scenarios (tests/support/game_scenarios.h) play through this
// driver; the window's own: a resize undone, and a window lost to another
// program or with its display connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "game/game_text.h"
#include "tests/support/frame_text.h"
#include "tests/support/game_scenarios.h"
#include "tests/support/game_screens.h"
#include "tests/support/run_command.h"
#include "tests/support/x_close_request.h"
#include "tests/support/x_window_resize.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_harness.h"

extern char** environ;

using namespace game_expect;

namespace {

const std::string GAME_EXECUTABLE = std::string(TOL_BINARY_DIR) + "/tolmerand";

// Polls condition every 100 ms; false after timeout_ms. A guard against
// hangs, not a timing assertion.
// Conditions here take screenshots or run xdotool: poll every 100 ms.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = HANG_GUARD_MS) {
    return harness_wait_until(condition, timeout_ms, 100);
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
        dir_ = make_scratch_dir("game_window");
        ASSERT_FALSE(dir_.empty());
        shot_ = dir_ + "/shot.png";
    }

    void TearDown() override {
        stop_child(pid_);
        remove_scratch_dir(dir_);
    }

    // Start the game (with its clocks thirty times faster under faketime
    // when `fast`), find its window and give it the keyboard.
    void start(bool fast = false) {
        std::vector<std::string> args;
        // faketime preloads its library ahead of the AddressSanitizer
        // runtime, which then refuses to start unless told the order is
        // intended.
#ifdef __SANITIZE_ADDRESS__
        if (fast) args = {"env", "ASAN_OPTIONS=verify_asan_link_order=0", "faketime", "-f", "+0 x30"};
#else
        if (fast) args = {"faketime", "-f", "+0 x30"};
#endif
        args.push_back(GAME_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Standard error goes to a file, for the tests of what the game says there.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, stderr_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = posix_spawnp(&pid_, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(spawned, 0);
        // The window is named before it is mapped, and a window not yet
        // viewable cannot take the focus: the keys would go to the root.
        ASSERT_TRUE(wait_until([&] {
            window_ = run_command("xdotool search --onlyvisible --name '^Untitled$' | head -n 1");
            return !window_.empty();
        })) << "the game's window did not appear";
        run_command("xdotool windowmove " + window_ + " 0 0");
        run_command("xdotool windowfocus --sync " + window_);
    }

    std::string stderr_path() const { return dir_ + "/stderr.txt"; }

    // The lines the game wrote on standard error.
    std::vector<std::string> stderr_lines() const {
        std::vector<std::string> out;
        std::ifstream f(stderr_path());
        for (std::string line; std::getline(f, line);) out.push_back(line);
        return out;
    }

    // A screenshot read back. import never returns when the window goes
    // while it reads it (as when the game ends after a key): the hang guard
    // of SCREENSHOT_GUARD_S ends it then, and the screen reads as empty.
    FrameText screen() {
        FrameText text;
        std::remove(shot_.c_str());
        run_command("timeout " + std::to_string(SCREENSHOT_GUARD_S) + " import -window " + window_ + " '" + shot_ +
                    "'");
        frame_text_from_file(shot_, &text);
        return text;
    }

    // Waits for a screenshot that satisfies pred; keeps the last one read.
    bool wait_screen(const std::function<bool(const FrameText&)>& pred, int timeout_ms = HANG_GUARD_MS) {
        return wait_until(
            [&] {
                last_ = screen();
                return pred(last_);
            },
            timeout_ms);
    }

    void type(const std::string& text) { run_command("xdotool type --delay 60 '" + text + "'"); }
    void key(const std::string& name) { run_command("xdotool key " + name); }

    // xdotool's names of Enter, Backspace, Pause and Break.
    static constexpr GameKeyNames KEY_NAMES = {"Return", "BackSpace", "Pause", "ctrl+Pause"};

    // The window as the game's scenarios play it.
    GameDriver driver() {
        GameDriver d;
        d.start = [this](bool fast_clock) { start(fast_clock); };
        d.type = [this](std::string_view text) { type(std::string(text)); };
        d.press = [this](GameKey k) { key(key_name(KEY_NAMES, k)); };
        d.answer = [this] {
            return answer_until_changed([this] { key("space"); }, [this] { return screen(); },
                                        [this] { return running(); });
        };
        d.close = [this] { EXPECT_TRUE(send_close_request(std::stoul(window_))); };
        d.wait_screen = [this](const ScreenTest& test) { return wait_screen(test); };
        d.last = [this] { return last_; };
        d.read = [this] { return screen(); };
        d.running = [this] { return running(); };
        d.wait_exit = [this] { return wait_exit(); };
        return d;
    }

    // Start, dismiss the introduction and wait for the first prompt.
    void start_playing() {
        driver_ = driver();
        game_play::start_playing(driver_);
    }

    // The process's exit status, or -1 when it has not ended within the time.
    int wait_exit(int timeout_ms = HANG_GUARD_MS) { return wait_child_exit(pid_, timeout_ms); }

    // True while the game has not ended; an ended game is left for wait_exit
    // to collect.
    bool running() {
        siginfo_t info{};
        return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    static constexpr int SCREENSHOT_GUARD_S = 20;

    pid_t pid_ = 0;
    std::string window_;
    std::string dir_, shot_;
    FrameText last_;
    GameDriver driver_;
};

class WindowScenario : public GameWindow, public ::testing::WithParamInterface<GameScenario> {};

TEST_P(WindowScenario, Plays) {
    driver_ = driver();
    GetParam().run(driver_);
}

INSTANTIATE_TEST_SUITE_P(Game, WindowScenario, ::testing::ValuesIn(game_scenarios()), game_scenario_name);

// A user's resize is undone at the next presentation, however often the
// window is dragged to the same size.
TEST_F(GameWindow, EveryOneOfTwoHundredIdenticalResizesIsUndone) {
    start_playing();
    EXPECT_EQ(resize_rounds_undone(std::stoul(window_), 800, 600, 640, 480, 200, 10000), 200);
    ASSERT_TRUE(game_play::wait_room(driver_, 1)) << "the game goes on in its window\n" << last_.dump();
}

// Losing the window in any way ends the game through the orderly exit,
// status 0, with one line on standard error saying why.
TEST_F(GameWindow, AWindowDestroyedByAnotherProgramEndsTheGame) {
    start_playing();
    run_command("xdotool windowclose " + window_);  // destroys the window
    EXPECT_EQ(wait_exit(), 0);
    const std::vector<std::string> lines = stderr_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("window"), std::string::npos) << lines[0];
}

TEST_F(GameWindow, ALostConnectionToTheDisplayEndsTheGame) {
    start_playing();
    run_command("xdotool windowkill " + window_);  // the server drops the game's connection
    EXPECT_EQ(wait_exit(), 0);
    const std::vector<std::string> lines = stderr_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("display"), std::string::npos) << lines[0];
}

}  // namespace
