// The real game in the terminal: tolmerand-term runs in a tmux pane of 80x30
// with no X display, tmux types, and the pane's contents (capture-pane with
// colours) are read back as the same rows the window tests compare. Every
// ending, Break, a closed pane and SIGTERM end the process with status 0 and
// give the terminal back as it was.
#include "game/game_text.h"
#include "tests/term/term_pane.h"

using namespace term_pane;

namespace {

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
    std::string paused_at;
    ASSERT_TRUE(wait_countdown_still(&paused_at)) << last_.dump();
    key("x");  // resumes, and is not typed
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return countdown_of(s) != paused_at; })) << last_.dump();
    EXPECT_EQ(rows_without_countdown(last_), room_screen(1));
}

// Paused, the terminal shows the paused picture again whenever it draws the
// screen anew: Ctrl+L after the pane lost its contents, and a resize (too
// small, then back); the pause holds through them and the next key only
// ends it.
TEST_F(TermGame, CtrlLAndAResizeWhilePausedShowThePausedPictureAgain) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    type("look");
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "LOOK"); }))
        << last_.dump();
    key("C-s");
    std::string paused_at;
    ASSERT_TRUE(wait_countdown_still(&paused_at)) << last_.dump();
    const std::vector<std::string> paused = all_rows(last_);

    tmux("send-keys -t game -R");  // the pane's terminal reset: its screen blank
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return !shows_countdown(s); })) << last_.dump();
    key("C-l");
    EXPECT_TRUE(wait_rows(paused)) << "after Ctrl+L\n" << last_.dump();

    tmux("resize-window -t game -x 60 -y 20");
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return s.row(1, true).rfind("Tolmerand needs a terminal of at least 80x30", 0) == 0;
    })) << last_.dump();
    tmux("resize-window -t game -x 80 -y 30");
    EXPECT_TRUE(wait_rows(paused)) << "after the resize\n" << last_.dump();

    key("x");  // resumes, and is not typed
    ASSERT_TRUE(wait_screen([&](const FrameText& s) { return countdown_of(s) != paused_at; })) << last_.dump();
    EXPECT_EQ(rows_without_countdown(last_), room_screen(1, "LOOK"));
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
