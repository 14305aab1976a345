// The real game in its real window under an X server: xdotool types, and
// screenshots of the window (ImageMagick's import) are read back as text.
// Each of the three endings and a quit command end the process with status
// 0, as do the window's close button and Break during play.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "game/game_text.h"
#include "tests/support/frame_text.h"
#include "tests/support/game_screens.h"
#include "tests/support/run_command.h"
#include "tests/support/x_close_request.h"
#include "tests/support/x_window_resize.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_harness.h"

extern char** environ;

using namespace game_expect;

namespace {

const std::string kGame = std::string(TOL_BINARY_DIR) + "/tolmerand";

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
        args.push_back(kGame);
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

    FrameText screen() {
        FrameText text;
        run_command("import -window " + window_ + " '" + shot_ + "'");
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

    bool wait_rows(const std::vector<std::string>& rows, int timeout_ms = HANG_GUARD_MS) {
        return wait_screen([&](const FrameText& s) { return all_rows(s) == rows; }, timeout_ms);
    }

    // The prompt of a room, with the countdown running: the command editor
    // is reading keys (what is typed before it starts is thrown away).
    bool wait_room(int room) {
        return wait_screen(
            [&](const FrameText& s) { return rows_without_countdown(s) == room_screen(room) && shows_countdown(s); });
    }

    void type(const std::string& text) { run_command("xdotool type --delay 60 '" + text + "'"); }
    void key(const std::string& name) { run_command("xdotool key " + name); }
    // A key that answers a page or the end prompt. Those throw away the keys
    // already waiting right after they are drawn; the pause keeps the answer
    // from arriving in the same instant on a busy machine.
    void answer() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        key("space");
    }
    void command(const std::string& line) {
        type(line);
        key("Return");
    }

    // Start, dismiss the introduction and wait for the first prompt.
    void start_playing(bool fast = false) {
        start(fast);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(7, true) == "The trees watch."; }))
            << last_.dump();
        key("space");
        ASSERT_TRUE(wait_room(1)) << last_.dump();
    }

    // The process's exit status, or -1 when it has not ended within the time.
    int wait_exit(int timeout_ms = HANG_GUARD_MS) { return wait_child_exit(pid_, timeout_ms); }

    bool running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }

    pid_t pid_ = 0;
    std::string window_;
    std::string dir_, shot_;
    FrameText last_;
};

TEST_F(GameWindow, LeavingTolmerandEndsAfterOneKeyUnderTheEndPrompt) {
    start_playing();
    command("leave tolmerand");
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_leaving), end_prompt))) << last_.dump();
    EXPECT_EQ(last_.cell(1, 1).fg, GREEN);
    EXPECT_TRUE(running());
    answer();
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, TheKnifeInTheMansRoomEndsAfterThreeKeys) {
    start_playing();
    for (auto [line, room] : path_to_the_man) {
        command(line);
        ASSERT_TRUE(wait_room(room)) << line << "\n" << last_.dump();
    }
    command("use knife");
    ASSERT_TRUE(wait_rows(page({"On what?"}))) << last_.dump();
    answer();
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_the_knife), ""))) << last_.dump();
    answer();
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_the_knife), end_prompt))) << last_.dump();
    EXPECT_TRUE(running());
    answer();
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, QuitLeavesTheRoomUnderTheEndPromptAndEndsAfterAKey) {
    start_playing();
    command("quit");
    std::vector<std::string> expected = room_screen(1, "QUIT");
    expected[29] = end_prompt;
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return rows_without_countdown(s) == expected; }))
        << last_.dump();
    answer();
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, TheTimeRunsOutAfterTenMinutes) {
    start_playing(true);  // ten minutes in twenty seconds
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_time), end_prompt))) << last_.dump();
    EXPECT_EQ(last_.cell(1, 1).fg, LIGHT_GREY);
    answer();
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, TheCloseButtonEndsAGameInPlay) {
    start_playing();
    ASSERT_TRUE(send_close_request(std::stoul(window_)));
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, BreakEndsAGameInPlay) {
    start_playing();
    command("west");
    ASSERT_TRUE(wait_room(2)) << last_.dump();
    key("ctrl+Pause");
    EXPECT_EQ(wait_exit(), 0);
}

// A user's resize is undone at the next presentation, however often the
// window is dragged to the same size.
TEST_F(GameWindow, EveryOneOfTwoHundredIdenticalResizesIsUndone) {
    start_playing();
    EXPECT_EQ(resize_rounds_undone(std::stoul(window_), 800, 600, 640, 480, 200, 10000), 200);
    ASSERT_TRUE(wait_room(1)) << "the game goes on in its window\n" << last_.dump();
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
