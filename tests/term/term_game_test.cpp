// The real game in the terminal: tolmerand-term runs in a tmux pane of 80x30
// with no X display, tmux types, and the pane's contents (capture-pane with
// colours) are read back as the same rows the window tests compare. The
// game's scenarios (tests/support/game_scenarios.h) play through the pane's
// driver (term_pane.h), and every one that ends the game gives the terminal
// back as it was; the terminal's own: the paused picture drawn anew, a
// closed pane, a small terminal, the message boxes.
#include "game/game_text.h"
#include "tests/term/term_pane.h"

using namespace term_pane;

namespace {

class TermScenario : public TermGame, public ::testing::WithParamInterface<GameScenario> {};

TEST_P(TermScenario, Plays) {
    GetParam().run(driver_);
    if (GetParam().ends_game && !IsSkipped() && !HasFatalFailure()) expect_terminal_restored(0);
}

INSTANTIATE_TEST_SUITE_P(Game, TermScenario, ::testing::ValuesIn(game_scenarios()), game_scenario_name);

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
    ASSERT_NO_FATAL_FAILURE(start("", PROBE));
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
    ASSERT_NO_FATAL_FAILURE(start("", PROBE));
    ASSERT_TRUE(wait_screen([](const FrameText& s) { return shows(s, "Continue?"); })) << last_.dump();
    answer("n");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

TEST_F(TermGame, ACriticalBoxIsAnsweredWithEnterAndEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start("", PROBE + " critical"));
    ASSERT_TRUE(wait_screen([](const FrameText& s) {
        return shows(s, "Critical Error #1") && shows(s, "Out of memory") && shows(s, "[  OK  ]");
    })) << last_.dump();
    EXPECT_FALSE(shows(last_, "continued"));
    answer("Enter");
    EXPECT_EQ(wait_exit(), 0);
    expect_terminal_restored(0);
}

}  // namespace
