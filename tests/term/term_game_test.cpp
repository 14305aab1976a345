// The real game in the terminal: tolmerand-term runs in a tmux pane of 80x30
// with no X display, tmux types, and the pane's contents (capture-pane with
// colours) are read back as the same rows the window tests compare. Every
// ending, Break, a closed pane and SIGTERM end the process with status 0 and
// give the terminal back as it was.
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
#include "game/game_text.h"
#include "runtime/terminal/term_charset.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_text.h"
#include "tests/support/game_screens.h"
#include "tests/support/run_command.h"
#include "tests/support/runtime_harness.h"

using namespace game_expect;

namespace {

const std::string kGame = std::string(TOL_BINARY_DIR) + "/tolmerand-term";
const std::string kProbe = std::string(TOL_BINARY_DIR) + "/tests/term/term_probe";

// The console colour a terminal colour number shows (tmux reports what the
// program set: 30-37, 90-97 and their backgrounds).
constexpr uint32_t kTerminalRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                       0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                       0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

std::string read_command(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

void apply_sgr(const std::string& params, uint32_t* fg, uint32_t* bg) {
    std::vector<int> p;
    std::stringstream ss(params);
    std::string item;
    while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::stoi(item));
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) *fg = LIGHT_GREY, *bg = BLACK;
        else if (v >= 30 && v <= 37) *fg = kTerminalRgb[v - 30];
        else if (v >= 90 && v <= 97) *fg = kTerminalRgb[v - 90 + 8];
        else if (v >= 40 && v <= 47) *bg = kTerminalRgb[v - 40];
        else if (v >= 100 && v <= 107) *bg = kTerminalRgb[v - 100 + 8];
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
FrameText parse_pane(const std::string& capture, int columns = 80, int rows = 30) {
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

class TermGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (run_command("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        dir_ = make_scratch_dir("term_game");
        ASSERT_FALSE(dir_.empty());
        socket_ = "tolterm" + std::to_string(getpid()) + "_" + std::to_string(++serial_);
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
    void start(const std::string& prefix = "", const std::string& program = kGame) {
        const std::string script = dir_ + "/run.sh";
        std::ofstream(script) << "trap '' HUP\n"
                              << "printf 'shell before\\n'\n"
                              << prefix << "env -u DISPLAY " << program << "\n"
                              << "s=$?\n"
                              << "echo $s > '" << dir_ << "/status'\n"
                              << "echo \"exit status $s\"\n"
                              << "exec sleep 600\n";
        tmux("new-session -d -x 80 -y 30 -s game 'sh " + script + "'");
        pane_pid_ = tmux("display-message -p -t game '#{pane_pid}'");
        ASSERT_FALSE(pane_pid_.empty()) << "tmux did not start";
    }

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
    bool wait_room(int room, int timeout_ms = 30000) {
        return wait_screen(
            [&](const FrameText& s) { return rows_without_countdown(s) == room_screen(room) && shows_countdown(s); },
            timeout_ms);
    }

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

    void start_playing(const std::string& prefix = "") {
        start(prefix);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(7, true) == "The trees watch."; }))
            << last_.dump();
        answer();
        ASSERT_TRUE(wait_room(1)) << last_.dump();
    }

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

    static int serial_;
    std::string dir_, socket_, pane_pid_;
    FrameText last_;
};

int TermGame::serial_ = 0;

TEST_F(TermGame, TheIntroductionAndTheFirstRoomShowAsInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<std::string> intro(game_text::introduction.begin(), game_text::introduction.end());
    intro.insert(intro.begin(), 2, std::string());
    ASSERT_TRUE(wait_rows(page(intro))) << last_.dump();
    answer();
    ASSERT_TRUE(wait_room(1)) << last_.dump();
    EXPECT_EQ(last_.cell(6, 26).ch, 'T');
    EXPECT_EQ(last_.cell(6, 26).fg, LIGHT_GREY);
}

TEST_F(TermGame, AWalkThroughEveryRoom) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const std::pair<const char*, int> path[] = {{"west", 2}, {"south", 3}, {"south", 4}, {"west", 5},
                                                {"east", 4}, {"east", 6},  {"west", 4},  {"south", 7},
                                                {"east", 8}, {"south", 9}, {"north", 8}};
    for (auto [line, room] : path) {
        command(line);
        ASSERT_TRUE(wait_room(room)) << line << "\n" << last_.dump();
    }
}

TEST_F(TermGame, TypedCommandsShowAtThePromptInCapitalsAndBackspaceRubsOut) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    type("wesx");
    key("BSpace");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "WES"); }))
        << last_.dump();
    type("t");
    key("Enter");
    ASSERT_TRUE(wait_room(2)) << last_.dump();
}

TEST_F(TermGame, HelpAndInventoryPages) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    command("help");
    ASSERT_TRUE(wait_rows(page(lines_of(game_text::help)))) << last_.dump();
    // The help page first waits for a key that wakes it, then drops the
    // keys waiting and wants another: keys until the room is back.
    bool back = false;
    for (int i = 0; i < 5 && !back; ++i) {
        answer();
        back = wait_room(1, 3000);
    }
    ASSERT_TRUE(back) << last_.dump();
    command("inventory");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(1, true) == "INVENTORY..."; })) << last_.dump();
    answer();
    ASSERT_TRUE(wait_room(1)) << last_.dump();
}

TEST_F(TermGame, LeavingTolmerandEndsAfterOneKeyUnderTheEndPrompt) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    command("leave tolmerand");
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_leaving), end_prompt))) << last_.dump();
    EXPECT_EQ(last_.cell(1, 1).fg, GREEN);
    EXPECT_EQ(wait_exit(0), -1);  // still waiting for the key
    answer();
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, TheKnifeInTheMansRoomEndsAfterThreeKeys) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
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
    answer();
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

// faketime preloads its library ahead of the AddressSanitizer runtime, which
// then refuses to start unless told the order is intended.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* kFastClock = "ASAN_OPTIONS=verify_asan_link_order=0 faketime -f '+0 x30' ";
#else
constexpr const char* kFastClock = "faketime -f '+0 x30' ";
#endif

TEST_F(TermGame, TheTimeRunsOutAfterTenMinutes) {
    ASSERT_NO_FATAL_FAILURE(start_playing(kFastClock));  // ten minutes in twenty seconds
    ASSERT_TRUE(wait_rows(ending_screen(lines_of(game_text::ending_of_time), end_prompt), 90000)) << last_.dump();
    EXPECT_EQ(last_.cell(1, 1).fg, LIGHT_GREY);
    answer();
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, CtrlCIsBreakAndEndsAGameInPlay) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    command("west");
    ASSERT_TRUE(wait_room(2)) << last_.dump();
    key("C-c");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, CtrlSPausesTheCountdownUntilAKey) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    key("C-s");
    // Paused: the countdown stands still over two reads of the pane.
    std::string first, second;
    ASSERT_TRUE(wait_screen([&](const FrameText& s) {
        first = second;
        second = countdown_of(s);
        return !first.empty() && first == second;
    })) << last_.dump();
    key("x");  // resumes, and is not typed
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return countdown_of(s) != second; })) << last_.dump();
    EXPECT_EQ(rows_without_countdown(last_), room_screen(1));
}

TEST_F(TermGame, AClosedPaneEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    tmux("kill-pane -t game");
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(TermGame, SigtermIsTheCloseButton) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const std::string pid = game_pid();
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, ASmallTerminalSaysTheSizeNeededAndTheGameGoesOnWhenItGrows) {
    ASSERT_NO_FATAL_FAILURE(start());
    tmux("resize-window -t game -x 60 -y 20");
    ASSERT_TRUE(wait_screen(
        [](const FrameText& s) {
            return s.row(1, true).rfind("Tolmerand needs a terminal of at least 80x30", 0) == 0;
        },
        30000))
        << last_.dump();
    tmux("resize-window -t game -x 80 -y 30");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(7, true) == "The trees watch."; })) << last_.dump();
}

// The rows of the pane that hold the given text.
bool shows(const FrameText& s, const std::string& text) {
    for (int r = 1; r <= s.rows; ++r)
        if (s.row(r, true).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(TermGame, TheErrorDialogIsAFramedBoxAndYesGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start("", kProbe));
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return shows(s, "Unhandled Error #9") && shows(s, "Line:54") && shows(s, "Subscript out of range") &&
               shows(s, "Continue?") && shows(s, "[ Yes ]") && shows(s, "[ No  ]");
    })) << last_.dump();
    // The frame: a double-lined box.
    EXPECT_TRUE(shows(last_, "\xC9\xCD \x55nhandled Error #9 \xCD")) << last_.dump();
    answer("y");
    // The probe's 80x25 screen sits centred in the 80x30 pane.
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(3, true) == "probe ready" && s.row(4, true) == "continued" && !shows(s, "Unhandled Error");
    })) << last_.dump();
    answer();
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, NoInTheErrorDialogEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start("", kProbe));
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "Continue?"); })) << last_.dump();
    answer("n");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, ACriticalBoxIsAnsweredWithEnterAndEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start("", kProbe + " critical"));
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return shows(s, "Critical Error #1") && shows(s, "Out of memory") && shows(s, "[  OK  ]");
    })) << last_.dump();
    EXPECT_FALSE(shows(last_, "continued"));
    answer("Enter");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

}  // namespace
