// The terminal executable played in a tmux pane: the fixture that starts
// tolmerand-term (or a probe) in a detached pane with no X display, types
// into it, reads the pane back as FrameText and waits for the exit status.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "runtime/terminal/term_charset.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_text.h"
#include "tests/support/game_scenarios.h"
#include "tests/support/game_screens.h"
#include "tests/support/run_command.h"
#include "tests/support/runtime_harness.h"

namespace term_pane {

using namespace game_expect;

inline const std::string GAME_EXECUTABLE = std::string(TOL_BINARY_DIR) + "/tolmerand-term";
inline const std::string PROBE = std::string(TOL_BINARY_DIR) + "/tests/term/term_probe";

// The console colour a terminal colour number shows (tmux reports what the
// program set: 30-37, 90-97 and their backgrounds).
inline constexpr uint32_t TERMINAL_RGB[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                       0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                       0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

inline std::string read_command(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline void apply_sgr(const std::string& params, uint32_t* fg, uint32_t* bg) {
    std::vector<int> p;
    std::stringstream ss(params);
    std::string item;
    while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::stoi(item));
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) *fg = LIGHT_GREY, *bg = BLACK;
        else if (v >= 30 && v <= 37) *fg = TERMINAL_RGB[v - 30];
        else if (v >= 90 && v <= 97) *fg = TERMINAL_RGB[v - 90 + 8];
        else if (v >= 40 && v <= 47) *bg = TERMINAL_RGB[v - 40];
        else if (v >= 100 && v <= 107) *bg = TERMINAL_RGB[v - 100 + 8];
        else if (v == 39) *fg = LIGHT_GREY;
        else if (v == 49) *bg = BLACK;
        else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            const uint32_t rgb = uint32_t(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
            (v == 38 ? *fg : *bg) = rgb;
            i += 4;
        }
    }
}

// The pane as FrameText: characters back to code page 437, colours from the
// SGR sequences capture-pane -e writes.
inline FrameText parse_pane(const std::string& capture, int columns = 80, int rows = 30) {
    FrameText text;
    text.columns = columns;
    text.rows = rows;
    FrameCell blank;
    blank.ch = ' ';
    blank.known = true;
    text.cells.assign(size_t(columns) * rows, blank);
    uint32_t fg = LIGHT_GREY, bg = BLACK;
    int row = 0, col = 0;
    for (size_t i = 0; i < capture.size() && row < rows;) {
        const unsigned char b = static_cast<unsigned char>(capture[i]);
        if (b == '\n') {
            ++row;
            col = 0;
            ++i;
            continue;
        }
        if (b == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
            size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            if (end == std::string::npos) break;
            if (capture[end] == 'm') apply_sgr(capture.substr(i + 2, end - i - 2), &fg, &bg);
            i = end + 1;
            continue;
        }
        uint32_t cp = b;
        size_t len = 1;
        if (b >= 0xF0) cp = b & 0x07, len = 4;
        else if (b >= 0xE0) cp = b & 0x0F, len = 3;
        else if (b >= 0xC0) cp = b & 0x1F, len = 2;
        for (size_t k = 1; k < len && i + k < capture.size(); ++k) cp = (cp << 6) | (capture[i + k] & 0x3F);
        i += len;
        if (col < columns) {
            FrameCell& cell = text.cells[size_t(row) * columns + col];
            const int32_t ch = term_unicode_to_cp437(cp);
            cell.ch = ch < 0 ? '?' : uint8_t(ch);
            cell.known = ch >= 0;
            cell.fg_known = cp != ' ';
            cell.fg = fg;
            cell.bg = bg;
        }
        ++col;
    }
    return text;
}

// faketime preloads its library ahead of the AddressSanitizer runtime, which
// then refuses to start unless told the order is intended.
#ifdef __SANITIZE_ADDRESS__
inline const std::string FAST_CLOCK =
    std::string("ASAN_OPTIONS=verify_asan_link_order=0 faketime -f '") + FAST_CLOCK_SPEC + "' ";
#else
inline const std::string FAST_CLOCK = std::string("faketime -f '") + FAST_CLOCK_SPEC + "' ";
#endif

class TermGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (run_command("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        dir_ = make_scratch_dir("term_game");
        ASSERT_FALSE(dir_.empty());
        socket_ = "tolterm" + std::to_string(getpid()) + "_" + std::to_string(++serial_);
        driver_ = driver();
    }

    void TearDown() override {
        // The wrapper ignores hang-ups; end it and the game by their ids.
        for (const std::string& pid : {game_pid(), pane_pid_}) {
            if (!pid.empty()) kill(std::stoi(pid), SIGKILL);
        }
        tmux("kill-server");
        remove_scratch_dir(dir_);
    }

    std::string tmux(const std::string& args) { return run_command("tmux -L " + socket_ + " -f /dev/null " + args); }

    // Start the game in a detached 80x30 pane, without an X display, under a
    // shell that marks the main screen before it and records the status
    // after it (and ignores the hang-up a closed pane sends it).
    // The game's locale is UTF-8 unless the prefix says otherwise.
    void start(const std::string& prefix = "", const std::string& program = GAME_EXECUTABLE, int columns = 80, int rows = 30) {
        const std::string script = dir_ + "/run.sh";
        std::remove((dir_ + "/status").c_str());
        std::ofstream(script) << "trap '' HUP\n"
                              << "printf 'shell before\\n'\n"
                              << "LC_ALL=C.UTF-8 " << prefix << "env -u DISPLAY " << program << "\n"
                              << "s=$?\n"
                              << "echo $s > '" << dir_ << "/status'\n"
                              << "echo \"exit status $s\"\n"
                              << "exec sleep 600\n";
        tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -s game 'sh " +
             script + "'");
        pane_pid_ = tmux("display-message -p -t game '#{pane_pid}'");
        ASSERT_FALSE(pane_pid_.empty()) << "tmux did not start";
    }

    // The pane's terminal device, as the game sees it.
    std::string pane_tty() { return tmux("display-message -p -t game '#{pane_tty}'"); }

    std::string game_pid() { return pane_pid_.empty() ? "" : run_command("pgrep -P " + pane_pid_); }

    FrameText screen() { return parse_pane(read_command("tmux -L " + socket_ + " -f /dev/null capture-pane -p -e -t game")); }

    // Polls the pane until pred holds; the deadline only guards against hangs.
    bool wait_screen(const std::function<bool(const FrameText&)>& pred, int timeout_ms = 30000) {
        return harness_wait_until(
            [&] {
                last_ = screen();
                return pred(last_);
            },
            timeout_ms, 50);
    }
    bool wait_rows(const std::vector<std::string>& rows, int timeout_ms = 30000) {
        return wait_screen([&](const FrameText& s) { return all_rows(s) == rows; }, timeout_ms);
    }
    // Waits until the countdown reads the same on two reads of the pane in a
    // row (the game is paused); *countdown is what it reads.
    bool wait_countdown_still(std::string* countdown) {
        if (!::wait_countdown_still(driver_)) return false;
        *countdown = countdown_of(last_);
        return true;
    }
    bool wait_room(int room) { return game_play::wait_room(driver_, room); }

    void type(const std::string& text) { tmux("send-keys -t game -l '" + text + "'"); }
    void key(const std::string& name) { tmux("send-keys -t game " + name); }
    void command(const std::string& line) {
        type(line);
        key("Enter");
    }
    // A key that answers a page or the end prompt. Those throw away the keys
    // already waiting right after they are drawn; the pause keeps the answer
    // from arriving in the same instant on a busy machine.
    void answer(const std::string& name = "Space") {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        key(name);
    }

    // Start, dismiss the introduction and wait for the first room.
    void start_playing() { game_play::start_playing(driver_); }

    // tmux's names of Enter, Backspace, Pause and Break: the terminal's Pause
    // is Ctrl+S, its Break Ctrl+C.
    static constexpr GameKeyNames KEY_NAMES = {"Enter", "BSpace", "C-s", "C-c"};

    // The pane as the game's scenarios play it; SIGTERM is its close button.
    GameDriver driver() {
        GameDriver d;
        d.start = [this](bool fast_clock) { start(fast_clock ? FAST_CLOCK : ""); };
        d.type = [this](std::string_view text) { type(std::string(text)); };
        d.press = [this](GameKey k) { key(key_name(KEY_NAMES, k)); };
        d.answer = [this] {
            return answer_until_changed([this] { key("Space"); }, [this] { return screen(); },
                                        [this] { return !ended(); });
        };
        d.close = [this] {
            const std::string pid = game_pid();
            ASSERT_FALSE(pid.empty());
            kill(std::stoi(pid), SIGTERM);
        };
        d.wait_screen = [this](const ScreenTest& test) { return wait_screen(test, HANG_GUARD_MS); };
        d.last = [this] { return last_; };
        d.read = [this] { return screen(); };
        d.running = [this] { return !ended(); };
        d.wait_exit = [this] { return wait_exit(); };
        return d;
    }

    // True once the wrapper has recorded the game's status.
    bool ended() { return std::ifstream(dir_ + "/status").good(); }

    // The status the wrapper recorded, or -1 when the game has not ended in time.
    int wait_exit(int timeout_ms = 30000) {
        std::string status;
        harness_wait_until(
            [&] {
                std::ifstream f(dir_ + "/status");
                return static_cast<bool>(std::getline(f, status)) && !status.empty();
            },
            timeout_ms, 50);
        return status.empty() ? -1 : std::stoi(status);
    }

    // After the game: the main screen is back with what was on it, the cursor
    // shows and the attributes are reset.
    void expect_terminal_restored(int status) {
        ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(1, true) == "shell before"; }, 10000))
            << last_.dump();
        EXPECT_EQ(last_.row(2, true), "exit status " + std::to_string(status));
        EXPECT_EQ(tmux("display-message -p -t game '#{alternate_on} #{cursor_flag}'"), "0 1");
        EXPECT_EQ(last_.cell(2, 1).fg, LIGHT_GREY);
        EXPECT_EQ(last_.cell(2, 1).bg, BLACK);
    }

    static inline int serial_ = 0;
    std::string dir_, socket_, pane_pid_;
    FrameText last_;
    GameDriver driver_;
};

// The rows of the pane that hold the given text.
inline bool shows(const FrameText& s, const std::string& text) {
    for (int r = 1; r <= s.rows; ++r)
        if (s.row(r, true).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace term_pane
