// The game in a real browser: the bundle served by tools/serve-web, played
// in Debian's headless chromium through DOM key events, its canvas read
// back and compared with the screens the window's tests expect. The game's
// scenarios (tests/support/game_scenarios.h) play through the page's driver;
// after each that ends the game the page says so and keeps the last screen,
// and a reload starts a new game. Every test ends with a console free of
// errors and warnings, workers included.
#include <gtest/gtest.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>
#include "game/game_text.h"
#include "tests/support/game_scenarios.h"
#include "tests/support/game_screens.h"
#include "tests/support/runtime_harness.h"
#include "tests/web/web_page.h"

using namespace game_expect;

namespace {

const std::string BUNDLE = std::string(TOL_WEB_BUILD_DIR) + "/bundle";
const std::string PROBE_BUNDLE = std::string(TOL_WEB_BUILD_DIR) + "/probe-bundle";

class WebGame : public ::testing::Test {
protected:
    // Without the bundles (tools/build-web makes them) there is nothing to
    // play: the test is skipped before its body runs.
    void SetUp() override {
        for (const std::string& bundle : {BUNDLE, PROBE_BUNDLE})
            if (access((bundle + "/index.html").c_str(), R_OK) != 0)
                GTEST_SKIP() << "no bundle in " << bundle << " (tools/build-web makes it)";
    }

    void TearDown() override {
        if (!page_) return;
        const std::string problems = page_->console_problems();
        EXPECT_NE(problems.find("\"problems\":[]"), std::string::npos) << problems;
    }

    void open(const std::string& bundle = BUNDLE, int clock_rate = 0) {
        page_ = std::make_unique<WebPage>(bundle, clock_rate);
        ASSERT_EQ(page_->error(), "");
    }

    // The page as the game's scenarios play it. Pause and Break are the
    // keys of pause_key_ and break_key_ (the real keys, or their stand-ins
    // for keyboards without Pause).
    GameDriver driver() {
        GameDriver d;
        d.start = [this](bool fast_clock) { open(BUNDLE, fast_clock ? FAST_CLOCK_RATE : 0); };
        d.type = [this](std::string_view text) { page_->type(std::string(text)); };
        d.press = [this](GameKey k) {
            switch (k) {
                case GameKey::Enter: page_->press("Enter"); break;
                case GameKey::Backspace: page_->press("Backspace"); break;
                case GameKey::Pause: page_->press(pause_key_); break;
                case GameKey::Break:
                    before_end_ = page_->last();
                    page_->press(break_key_);
                    break;
            }
        };
        d.answer = [this] {
            before_end_ = page_->last();
            return page_->answer();
        };
        // The page has no close request: closing its tab takes the game
        // with it, without asking the program.
        d.why_no_close = "a page is closed with its tab, without asking the game";
        d.wait_screen = [this](const ScreenTest& test) { return page_->wait_screen(test); };
        d.last = [this] { return page_->last(); };
        d.read = [this] { return page_->screen(); };
        d.running = [this] { return !json_true(page_->state(), "ended"); };
        d.wait_exit = [this] { return wait_ended() ? 0 : -1; };
        return d;
    }

    bool wait_ended() {
        return harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, POLL_MS);
    }

    // Open the game, pass the introduction with a key and wait for the first prompt.
    void start_playing() { game_play::start_playing(driver_); }

    // The game has ended: the page says so, its title has "ended", and the
    // canvas keeps the last screen (`rows`).
    void expect_ended(const std::vector<std::string>& rows) {
        ASSERT_TRUE(wait_ended());
        const std::string state = page_->state();
        EXPECT_NE(json_string(state, "title").find("ended"), std::string::npos) << state;
        EXPECT_NE(json_string(state, "status").find("The game has ended"), std::string::npos) << state;
        EXPECT_EQ(all_rows(page_->screen()), rows) << page_->last().dump();
    }

    // The same after a scenario: the last screen is the one the final key
    // or Break left (its countdown, if it shows one, may have moved on).
    void expect_ended_on(const FrameText& last) {
        if (!shows_countdown(last)) return expect_ended(all_rows(last));
        ASSERT_TRUE(wait_ended());
        const std::string state = page_->state();
        EXPECT_NE(json_string(state, "title").find("ended"), std::string::npos) << state;
        EXPECT_NE(json_string(state, "status").find("The game has ended"), std::string::npos) << state;
        EXPECT_EQ(rows_without_countdown(page_->screen()), rows_without_countdown(last)) << page_->last().dump();
    }

    static constexpr int POLL_MS = 50;
    // The page's clocks thirty times faster (a test-only script the driver
    // injects): ten minutes in twenty seconds.
    static constexpr int FAST_CLOCK_RATE = 30;

    std::unique_ptr<WebPage> page_;
    GameDriver driver_ = driver();
    FrameText before_end_;
    std::string pause_key_ = "Pause", break_key_ = "Control+Pause";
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

class WebScenario : public WebGame, public ::testing::WithParamInterface<GameScenario> {
protected:
    // After a scenario that ended the game: the page says so and keeps its
    // last screen; keys after the end go nowhere, and a reload starts a new game.
    void expect_ended_then_reload() {
        ASSERT_NO_FATAL_FAILURE(expect_ended_on(before_end_));
        page_->press("Space");
        page_->command("{\"op\":\"reload\"}");
        ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
        EXPECT_FALSE(json_true(page_->state(), "ended"));
    }
};

TEST_P(WebScenario, Plays) {
    GetParam().run(driver_);
    if (GetParam().ends_game && !IsSkipped() && !HasFatalFailure()) expect_ended_then_reload();
}

INSTANTIATE_TEST_SUITE_P(Game, WebScenario, ::testing::ValuesIn(game_scenarios()), game_scenario_name);

// The stand-ins for keyboards without Pause: Ctrl+Alt+P pauses, Ctrl+Alt+B
// is Break, each as the scenario of its key.
TEST_F(WebGame, CtrlAltPIsPause) {
    pause_key_ = "Control+Alt+KeyP";
    game_scenario_named("Pause").run(driver_);
}

TEST_F(WebGame, CtrlAltBIsBreak) {
    break_key_ = "Control+Alt+KeyB";
    game_scenario_named("Break").run(driver_);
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
    open(PROBE_BUNDLE);
    ASSERT_TRUE(harness_wait_until([&] { return page_->state().find("\"dialog\":{") != std::string::npos; },
                                   HANG_GUARD_MS, POLL_MS));
    std::string state = page_->state();
    EXPECT_EQ(json_string(state, "caption"), "Unhandled Error #9") << state;
    EXPECT_EQ(json_string(state, "text"), "Line:54\nSubscript out of range\nContinue?") << state;
    EXPECT_NE(state.find("\"buttons\":[\"Yes\",\"No\"]"), std::string::npos) << state;
    EXPECT_TRUE(page_->wait_screen([](const FrameText& s) { return s.row(1, true) == "probe ready"; }))
        << page_->last().dump();
    page_->click("Yes");
    ASSERT_TRUE(harness_wait_until(
        [&] { return json_string(page_->state(), "caption") == "Critical Error"; }, HANG_GUARD_MS, POLL_MS));
    state = page_->state();
    EXPECT_EQ(json_string(state, "text"), "Division by zero") << state;
    EXPECT_NE(state.find("\"buttons\":[\"OK\"]"), std::string::npos) << state;
    page_->click("OK");
    ASSERT_TRUE(wait_ended());
    const FrameText last = page_->screen();
    EXPECT_EQ(last.row(1, true), "probe ready") << last.dump();
    EXPECT_EQ(last.row(2, true), "continued") << last.dump();
    EXPECT_EQ(last.row(3, true), "") << last.dump();
}

TEST_F(WebGame, NoInTheErrorDialogEndsTheProgram) {
    open(PROBE_BUNDLE);
    ASSERT_TRUE(harness_wait_until([&] { return page_->state().find("\"dialog\":{") != std::string::npos; },
                                   HANG_GUARD_MS, POLL_MS));
    page_->click("No");
    ASSERT_TRUE(wait_ended());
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
