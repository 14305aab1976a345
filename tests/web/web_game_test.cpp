// The game in a real browser: the bundle served by tools/serve-web, played
// in Debian's headless chromium through DOM key events, its canvas read
// back and compared with the screens the window's tests expect. Every test
// ends with a console free of errors and warnings, workers included.
#include <gtest/gtest.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>
#include "game/game_text.h"
#include "tests/support/game_screens.h"
#include "tests/support/runtime_harness.h"
#include "tests/web/web_page.h"

using namespace game_expect;

namespace {

const std::string kBundle = std::string(TOL_WEB_BUILD_DIR) + "/bundle";
const std::string kProbeBundle = std::string(TOL_WEB_BUILD_DIR) + "/probe-bundle";

class WebGame : public ::testing::Test {
protected:
    // Without the bundles (tools/build-web makes them) there is nothing to
    // play: the test is skipped before its body runs.
    void SetUp() override {
        for (const std::string& bundle : {kBundle, kProbeBundle})
            if (access((bundle + "/index.html").c_str(), R_OK) != 0)
                GTEST_SKIP() << "no bundle in " << bundle << " (tools/build-web makes it)";
    }

    void TearDown() override {
        if (!page_) return;
        const std::string problems = page_->console_problems();
        EXPECT_NE(problems.find("\"problems\":[]"), std::string::npos) << problems;
    }

    void open(const std::string& bundle = kBundle, int clock_rate = 0) {
        page_ = std::make_unique<WebPage>(bundle, clock_rate);
        ASSERT_EQ(page_->error(), "");
    }

    bool wait_room(int room) {
        return page_->wait_screen(
            [&](const FrameText& s) { return rows_without_countdown(s) == room_screen(room) && shows_countdown(s); });
    }

    // Open the game, pass the introduction with a key and wait for the first prompt.
    void start_playing(int clock_rate = 0) {
        open(kBundle, clock_rate);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
        ASSERT_GE(page_->answer(), 1);
        ASSERT_TRUE(wait_room(1)) << page_->last().dump();
    }

    // The game has ended: the page says so, its title has "ended", and the
    // canvas keeps the last screen (`rows`).
    void expect_ended(const std::vector<std::string>& rows) {
        ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
        const std::string state = page_->state();
        EXPECT_NE(json_string(state, "title").find("ended"), std::string::npos) << state;
        EXPECT_NE(json_string(state, "status").find("The game has ended"), std::string::npos) << state;
        EXPECT_EQ(all_rows(page_->screen()), rows) << page_->last().dump();
    }

    std::unique_ptr<WebPage> page_;
};

TEST_F(WebGame, TheIntroductionFillsAnOpaqueCanvasOfTheFramesSizeScaledByWholeMultiples) {
    open();
    ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
    EXPECT_EQ(page_->canvas_width(), 640);
    EXPECT_EQ(page_->canvas_height(), 480);
    EXPECT_EQ(page_->last().cell(3, 1).fg, LIGHT_GREY);
    EXPECT_EQ(page_->last().cell(3, 1).bg, BLACK);
    const std::string state = page_->state();
    EXPECT_EQ(json_string(state, "rendering"), "pixelated") << state;
    // A 1280x1024 page: twice the frame's size.
    EXPECT_EQ(json_number(state, "width"), 1280) << state;
    EXPECT_EQ(json_number(state, "height"), 960) << state;
    EXPECT_EQ(json_string(state, "focus"), "keys") << "the page's keys are focused: " << state;
    EXPECT_FALSE(json_true(state, "bar")) << "no touch bar with a mouse and a keyboard: " << state;
    EXPECT_FALSE(json_true(state, "hint")) << state;
    EXPECT_EQ(page_->translucent_pixels(), 0) << "every pixel opaque";
}

TEST_F(WebGame, AKeyLeavesTheIntroductionForRoomOneWithTheCountdown) {
    start_playing();
    EXPECT_EQ(page_->last().cell(6, 26).ch, 'T');
}

TEST_F(WebGame, WalkingShowsEachRoomWithItsCompass) {
    start_playing();
    for (auto [line, room] : path_to_the_man) {
        page_->enter(line);
        ASSERT_TRUE(wait_room(room)) << line << "\n" << page_->last().dump();
    }
    // A way that is not open shows the same room again.
    page_->enter("north");
    ASSERT_TRUE(wait_room(5)) << page_->last().dump();
}

TEST_F(WebGame, HelpShowsItsPageAndWantsTwoKeys) {
    start_playing();
    page_->enter("help");
    ASSERT_TRUE(page_->wait_rows(page({game_text::help.begin(), game_text::help.end()}))) << page_->last().dump();
    EXPECT_GE(page_->answer(), 2) << "the help page went after one key";
    ASSERT_TRUE(wait_room(1)) << page_->last().dump();
}

TEST_F(WebGame, ATypedLineShowsInCapitalsAndBackspaceDeletesItsLastLetter) {
    start_playing();
    page_->type("wesq");
    page_->press("Backspace");
    page_->type("t");
    ASSERT_TRUE(page_->wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "WEST"); }))
        << page_->last().dump();
    page_->press("Enter");
    ASSERT_TRUE(wait_room(2)) << page_->last().dump();
}

TEST_F(WebGame, LeavingTolmerandEndsUnderTheEndPromptAndThePageSaysSo) {
    start_playing();
    page_->enter("leave tolmerand");
    const auto ending = ending_screen(lines_of(game_text::ending_of_leaving), end_prompt);
    ASSERT_TRUE(page_->wait_rows(ending)) << page_->last().dump();
    EXPECT_EQ(page_->last().cell(1, 1).fg, GREEN);
    EXPECT_FALSE(json_true(page_->state(), "ended"));
    ASSERT_EQ(page_->answer(), 1);
    expect_ended(ending);
    // Keys after the end go nowhere; a reload starts a new game.
    page_->press("Space");
    page_->command("{\"op\":\"reload\"}");
    ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
    EXPECT_FALSE(json_true(page_->state(), "ended"));
}

TEST_F(WebGame, TheKnifeInTheMansRoomEndsAfterThreeKeys) {
    start_playing();
    for (auto [line, room] : path_to_the_man) {
        page_->enter(line);
        ASSERT_TRUE(wait_room(room)) << line << "\n" << page_->last().dump();
    }
    page_->enter("use knife");
    ASSERT_TRUE(page_->wait_rows(page({"On what?"}))) << page_->last().dump();
    ASSERT_GE(page_->answer(), 1);
    ASSERT_TRUE(page_->wait_rows(ending_screen(lines_of(game_text::ending_of_the_knife), ""))) << page_->last().dump();
    ASSERT_GE(page_->answer(), 1);
    const auto ending = ending_screen(lines_of(game_text::ending_of_the_knife), end_prompt);
    ASSERT_TRUE(page_->wait_rows(ending)) << page_->last().dump();
    ASSERT_GE(page_->answer(), 1);
    expect_ended(ending);
}

// The page's clocks thirty times faster (a test-only script the driver
// injects): ten minutes in twenty seconds.
TEST_F(WebGame, TheTimeRunsOutAfterTenMinutes) {
    start_playing(30);
    const auto ending = ending_screen(lines_of(game_text::ending_of_time), end_prompt);
    ASSERT_TRUE(page_->wait_rows(ending)) << page_->last().dump();
    EXPECT_EQ(page_->last().cell(1, 1).fg, LIGHT_GREY);
    ASSERT_GE(page_->answer(), 1);
    expect_ended(ending);
}

TEST_F(WebGame, EndLeavesTheRoomUnderTheEndPromptAndEndsAfterAKey) {
    start_playing();
    page_->enter("end");
    std::vector<std::string> expected = room_screen(1, "END");
    expected[29] = end_prompt;
    ASSERT_TRUE(page_->wait_screen([&](const FrameText& s) { return rows_without_countdown(s) == expected; }))
        << page_->last().dump();
    ASSERT_EQ(page_->answer(), 1);
    ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
    EXPECT_EQ(rows_without_countdown(page_->screen()), expected) << page_->last().dump();
}

// Break, and its stand-in for keyboards without Pause, end the game at once.
TEST_F(WebGame, BreakEndsAGameInPlay) {
    for (const char* key : {"Control+Pause", "Control+Alt+KeyB"}) {
        SCOPED_TRACE(key);
        start_playing();
        page_->type("we");
        ASSERT_TRUE(page_->wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "WE"); }))
            << page_->last().dump();
        page_->press(key);
        ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
        TearDown();
    }
}

// Pause holds the game; the next key lets it go on and is not typed.
TEST_F(WebGame, PauseHoldsTheGameUntilAKeyThatIsNotTyped) {
    for (const char* key : {"Pause", "Control+Alt+KeyP"}) {
        SCOPED_TRACE(key);
        start_playing();
        page_->press(key);
        page_->press("x");
        page_->enter("west");
        ASSERT_TRUE(wait_room(2)) << page_->last().dump();
        TearDown();
    }
}

// Keys with a default action in the page (scrolling, navigation, help) are
// the game's; the browser's shortcuts stay the browser's.
TEST_F(WebGame, TheGamesKeysDoNotScrollOrNavigateAndShortcutsAreKept) {
    start_playing();
    page_->command(
        "{\"op\":\"evaluate\",\"expression\":\"window.seen = []; window.addEventListener('keydown', "
        "(e) => window.seen.push(e.code + '=' + e.defaultPrevented)); 0\"}");
    const char* keys[] = {"Space", "Backspace", "ArrowDown", "ArrowUp", "PageDown", "F1", "F5", "Tab", "Control+KeyL",
                          "Control+Tab"};
    for (const char* key : keys) page_->press(key);
    const std::string seen =
        page_->command("{\"op\":\"evaluate\",\"expression\":\"window.seen.filter((s) => !s.startsWith('Control')).join(' ')\"}");
    EXPECT_EQ(json_string(seen, "value"),
              "Space=true Backspace=true ArrowDown=true ArrowUp=true PageDown=true F1=true F5=true Tab=true "
              "KeyL=false Tab=false")
        << seen;
    const std::string state = page_->state();
    EXPECT_EQ(json_number(state, "scrollX"), 0) << state;
    EXPECT_EQ(json_number(state, "scrollY"), 0) << state;
}

// The message boxes through a probe on the real runtime in the same page:
// the error dialog goes on with Yes; a division by zero shows the critical
// box, whose OK ends the program.
TEST_F(WebGame, TheErrorDialogAndACriticalBoxAreThePagesDialogs) {
    open(kProbeBundle);
    ASSERT_TRUE(harness_wait_until([&] { return page_->state().find("\"dialog\":{") != std::string::npos; },
                                   HANG_GUARD_MS, 50));
    std::string state = page_->state();
    EXPECT_EQ(json_string(state, "caption"), "Unhandled Error #9") << state;
    EXPECT_EQ(json_string(state, "text"), "Line:54\nSubscript out of range\nContinue?") << state;
    EXPECT_NE(state.find("\"buttons\":[\"Yes\",\"No\"]"), std::string::npos) << state;
    EXPECT_TRUE(page_->wait_screen([](const FrameText& s) { return s.row(1, true) == "probe ready"; }))
        << page_->last().dump();
    page_->click("Yes");
    ASSERT_TRUE(harness_wait_until(
        [&] { return json_string(page_->state(), "caption") == "Critical Error"; }, HANG_GUARD_MS, 50));
    state = page_->state();
    EXPECT_EQ(json_string(state, "text"), "Division by zero") << state;
    EXPECT_NE(state.find("\"buttons\":[\"OK\"]"), std::string::npos) << state;
    page_->click("OK");
    ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
    const FrameText last = page_->screen();
    EXPECT_EQ(last.row(1, true), "probe ready") << last.dump();
    EXPECT_EQ(last.row(2, true), "continued") << last.dump();
    EXPECT_EQ(last.row(3, true), "") << last.dump();
}

TEST_F(WebGame, NoInTheErrorDialogEndsTheProgram) {
    open(kProbeBundle);
    ASSERT_TRUE(harness_wait_until([&] { return page_->state().find("\"dialog\":{") != std::string::npos; },
                                   HANG_GUARD_MS, 50));
    page_->click("No");
    ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
    EXPECT_EQ(page_->state().find("\"dialog\":{"), std::string::npos);
    EXPECT_EQ(page_->screen().row(1, true), "probe ready") << page_->last().dump();
}

// Paused, the page keeps its picture when the browser gives back a canvas
// it had dropped (a hidden tab's, for memory): blank, as a restored
// context is, the canvas takes the picture the page keeps, countdown and
// all, though the game hands nothing while paused; the next key only ends
// the pause.
TEST_F(WebGame, APausedPageGivesARestoredCanvasItsPictureBack) {
    start_playing();
    page_->type("look");
    ASSERT_TRUE(page_->wait_screen(
        [](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "LOOK"); }))
        << page_->last().dump();
    page_->press("Pause");
    // Paused: the countdown stands still over two reads of the canvas.
    std::string first, second;
    ASSERT_TRUE(page_->wait_screen([&](const FrameText& s) {
        first = second;
        second = countdown_of(s);
        return !first.empty() && first == second;
    })) << page_->last().dump();
    const std::vector<std::string> paused = all_rows(page_->last());

    const std::string restored = page_->command(
        "{\"op\":\"evaluate\",\"expression\":\"(() => { const c = document.getElementById('screen'); "
        "const x = c.getContext('2d'); x.fillStyle = '#000'; x.fillRect(0, 0, c.width, c.height); "
        "c.dispatchEvent(new Event('contextrestored')); return window.tolPage.restores; })()\"}");
    EXPECT_EQ(json_number(restored, "value"), 1) << restored;
    EXPECT_EQ(all_rows(page_->screen()), paused) << page_->last().dump();

    page_->press("x");
    ASSERT_TRUE(page_->wait_screen([&](const FrameText& s) { return countdown_of(s) != second; }))
        << page_->last().dump();
    EXPECT_EQ(rows_without_countdown(page_->last()), room_screen(1, "LOOK")) << "the key that ended the pause was typed";
}

}  // namespace
