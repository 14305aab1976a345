// The terminal habits of tolmerand-term, played under tmux: stopping and
// going on (Ctrl+Z and a shell's fg, SIGSTOP and SIGCONT from outside) with
// the whole screen drawn again, Ctrl+L after foreign output, no key reaching
// the game while the terminal is too small, the size message wrapped to a
// narrow terminal, a terminal that cannot place the cursor refused, a fatal
// signal giving the terminal back, Escape then Enter as Enter, Ctrl+C in a
// message box, and ASCII boxes on a locale that is not UTF-8.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include "game/game_text.h"
#include "tests/term/term_pane.h"

using namespace term_pane;

namespace {

// The state letter of a process (R, S, T for stopped, ...), or 0 when gone.
char process_state(const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(f, line)) return 0;
    const size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() ? 0 : line[paren + 2];
}

// The bytes typed into a terminal that its program has not read yet.
int unread_input(const std::string& tty) {
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    int n = -1;
    if (ioctl(fd, FIONREAD, &n) != 0) n = -1;
    close(fd);
    return n;
}

// The write calls a process has finished, from /proc (-1 when gone).
long finished_writes(const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/io");
    std::string name;
    long value;
    while (f >> name >> value)
        if (name == "syscw:") return value;
    return -1;
}

// Where the process's first thread sleeps in the kernel.
std::string kernel_wait(const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/wchan");
    std::string wchan;
    std::getline(f, wchan);
    return wchan;
}

// Text written to the pane's terminal by someone else (a wall message, a
// background job).
void write_foreign(const std::string& tty, const std::string& text) {
    std::ofstream(tty) << text << std::flush;
}

class TermHabits : public TermGame {
protected:
    bool shows_room(const FrameText& s, int room, const std::string& typed = "") {
        return rows_without_countdown(s) == room_screen(room, typed) && shows_countdown(s);
    }
    std::string modes() { return tmux("display-message -p -t game '#{alternate_on} #{cursor_flag}'"); }
};

TEST_F(TermHabits, AStopFromOutsideAndAContinueDrawTheScreenAgainInRawMode) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const std::string pid = game_pid(), tty = pane_tty();
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), SIGSTOP);
    ASSERT_TRUE(harness_wait_until([&] { return process_state(pid) == 'T'; }, 10000, 10));
    // While it is stopped the shell's modes and text come back.
    run_command("stty -F " + tty + " sane");
    write_foreign(tty, "\r\nFOREIGN TEXT\r\n");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "FOREIGN TEXT"); })) << last_.dump();
    kill(std::stoi(pid), SIGCONT);
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1); })) << last_.dump();
    EXPECT_EQ(modes(), "1 0");
    // Raw mode again: a letter reaches the prompt without Enter, unechoed.
    type("w");
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1, "W"); })) << last_.dump();
}

TEST_F(TermHabits, CtrlZGivesTheShellItsTerminalAndFgComesBackToTheGame) {
    // An interactive shell with job control, as a player has.
    tmux("new-session -d -x 80 -y 30 -s game \"env -u DISPLAY LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i\"");
    pane_pid_ = tmux("display-message -p -t game '#{pane_pid}'");
    ASSERT_FALSE(pane_pid_.empty());
    type("echo shell before; " + GAME_EXECUTABLE);
    key("Enter");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(7, true) == "The trees watch."; })) << last_.dump();
    answer();
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1); })) << last_.dump();

    key("C-z");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "Stopped") && shows(s, "shell before"); }))
        << last_.dump();
    EXPECT_EQ(modes(), "0 1");
    EXPECT_EQ(process_state(game_pid()), 'T');

    command("fg");
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1); })) << last_.dump();
    EXPECT_EQ(modes(), "1 0");
    type("w");
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1, "W"); })) << last_.dump();
}

TEST_F(TermHabits, CtrlLDrawsTheWholeScreenAgainOverForeignOutput) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    write_foreign(pane_tty(), "\r\nFOREIGN TEXT\r\n");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "FOREIGN TEXT"); })) << last_.dump();
    key("C-l");
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1); })) << last_.dump();
}

TEST_F(TermHabits, NoKeyReachesTheGameWhileTheTerminalIsTooSmall) {
    ASSERT_NO_FATAL_FAILURE(start("", GAME_EXECUTABLE, 80, 24));
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(1, true) == "Tolmerand needs a terminal of at least 80x30 characters; this one is 80x24.";
    })) << last_.dump();
    // A key that would end the introduction and start the countdown unseen.
    key("Space");
    const std::string tty = pane_tty();
    ASSERT_TRUE(harness_wait_until([&] { return unread_input(tty) == 0; }, 10000, 10));
    tmux("resize-window -t game -x 80 -y 30");
    std::vector<std::string> intro(game_text::introduction.begin(), game_text::introduction.end());
    intro.insert(intro.begin(), 2, std::string());
    ASSERT_TRUE(wait_rows(page(intro))) << last_.dump();
    answer();
    ASSERT_TRUE(wait_room(1)) << last_.dump();
    command("west");
    ASSERT_TRUE(wait_room(2)) << last_.dump();
}

TEST_F(TermHabits, TheSizeMessageWrapsToANarrowTerminal) {
    ASSERT_NO_FATAL_FAILURE(start("", GAME_EXECUTABLE, 40, 30));
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(1, true) == "Tolmerand needs a terminal of at least" &&
               s.row(2, true) == "80x30 characters; this one is 40x30.";
    })) << last_.dump();
    tmux("resize-window -t game -x 20 -y 30");
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(1, true) == "Tolmerand needs a" && s.row(2, true) == "terminal of at least" &&
               s.row(3, true) == "80x30 characters;" && s.row(4, true) == "this one is 20x30.";
    })) << last_.dump();
}

TEST_F(TermHabits, ATerminalThatCannotPlaceTheCursorIsRefusedWithOneLine) {
    const struct {
        const char* prefix;
        const char* says;
    } cases[] = {
        {"TERM=dumb ", "tolmerand-term: the terminal type \"dumb\" cannot place the cursor."},
        {"env -u TERM ", "tolmerand-term: TERM is not set, so the terminal's type is unknown."},
        {"TERM=no-such-terminal ", "tolmerand-term: the terminal type \"no-such-terminal\" is unknown to terminfo."},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(start(c.prefix));
        EXPECT_EQ(wait_exit(), 1) << c.prefix;
        ASSERT_TRUE(wait_screen([](const FrameText& s) { return s.row(3, true) == "exit status 1"; })) << last_.dump();
        EXPECT_EQ(last_.row(1, true), "shell before") << c.prefix;
        EXPECT_EQ(last_.row(2, true).rfind(c.says, 0), 0u) << c.prefix << "\n" << last_.dump();
        EXPECT_EQ(modes(), "0 1") << c.prefix;
        // The next case on a server of its own: one being killed may still answer.
        tmux("kill-server");
        socket_ += "n";
    }
}

TEST_F(TermHabits, SigusrOneGivesTheTerminalBackAsItEnds) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const std::string pid = game_pid();
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), SIGUSR1);
    EXPECT_EQ(wait_exit(), 128 + SIGUSR1);
    // The main screen with the shell's text, the cursor shown (the shell
    // may report the signal first).
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(1, true) == "shell before" && shows(s, "exit status 138");
    }, 10000)) << last_.dump();
    EXPECT_EQ(modes(), "0 1");
}

// The terminal takes no more output (its reader, tmux, is stopped, and the
// buffer between is full): SIGTERM still ends the game at once.
TEST_F(TermHabits, AStalledTerminalDoesNotHoldUpSigterm) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    // No tmux command from here until the server goes on: it would wait for it.
    const std::string pid = game_pid(), server = tmux("display-message -p '#{pid}'"), tty = pane_tty();
    ASSERT_FALSE(pid.empty());
    ASSERT_FALSE(server.empty());
    struct Resume {
        int pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{std::stoi(server)};
    kill(resume.pid, SIGSTOP);
    ASSERT_TRUE(harness_wait_until([&] { return process_state(server) == 'T'; }, 10000, 10));
    const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Filled to the last byte: big writes first, then ever smaller ones.
    const std::string junk(4096, 'x');
    bool full = false;
    for (size_t size : {4096, 256, 16, 1}) {
        full = false;
        for (int i = 0; i < 100000 && !full; ++i) full = write(fd, junk.data(), size) < 0 && errno == EAGAIN;
    }
    close(fd);
    ASSERT_TRUE(full);
    // The game has met the full terminal: a write of its display loop has
    // come back (refused), or one waits in the kernel for room.
    const long writes = finished_writes(pid);
    ASSERT_TRUE(harness_wait_until(
        [&] { return finished_writes(pid) > writes || kernel_wait(pid) == "wait_woken"; }, 10000, 5));
    kill(std::stoi(pid), SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(TermHabits, EscapeThenEnterIsEnter) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    type("west");
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return shows_room(s, 1, "WEST"); })) << last_.dump();
    key("Escape Enter");  // one write: the two bytes arrive together
    ASSERT_TRUE(wait_room(2)) << last_.dump();
}

TEST_F(TermHabits, CtrlCInAMessageBoxEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start("", PROBE));
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "Continue?"); })) << last_.dump();
    key("C-c");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermHabits, BoxesAreAsciiOnALocaleThatIsNotUtf8) {
    ASSERT_NO_FATAL_FAILURE(start("LC_ALL=C ", PROBE));
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "Continue?"); })) << last_.dump();
    EXPECT_TRUE(shows(last_, "+= Unhandled Error #9 =")) << last_.dump();
    EXPECT_TRUE(shows(last_, "| Line:54")) << last_.dump();
    const std::string raw = tmux("capture-pane -p -t game");
    for (unsigned char c : raw) ASSERT_LT(c, 0x80) << raw;
    answer("n");
    EXPECT_EQ(wait_exit(), 0);
}

}  // namespace
