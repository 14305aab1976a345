// The game's scenarios (tests/support/game_scenarios.h) played headless: the
// real program on the harness's fake clock, keys put where the window's
// callbacks put them, the screen read from the composed frames. This driver
// can tell when the game waits for a key and when the editor reads keys, so
// its keys never need a second try.
#include <gtest/gtest.h>
#include "platform/plat_key_codes.h"
#include "runtime/display/composer_internal.h"  // the composer's frame counters
#include "runtime/input/keyboard.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_scenarios.h"
#include "tests/support/runtime_harness.h"

namespace {

// The game's clock thirty times faster than real time.
constexpr int FAST_CLOCK_RATE = 30;
// The program thread held in the pause sleeps in steps of this many ms.
constexpr int PAUSE_STEP_MS = 10;

// The program thread is held in the pause, and no pass is drawn while the
// display goes on composing.
bool held_in_pause() {
    fake_clock_clear_sleeps();
    const bool held = harness_wait_until([] {
        int steps = 0;
        for (const FakeSleep& s : fake_clock_sleeps())
            if (s.thread == "program" && s.ms == PAUSE_STEP_MS) steps++;
        return steps >= 5;
    });
    if (!held) return false;
    const uint64_t paused_at = game_frame_number();
    const int32_t frames = display_frame_count.load();
    return harness_wait_until([&] { return display_frame_count.load() >= frames + 4; }) &&
           game_frame_number() == paused_at;
}

void press(GameKey key) {
    switch (key) {
        case GameKey::Enter: game_enter(); break;
        case GameKey::Backspace: game_key(KEY_CHAR_BACKSPACE); break;
        case GameKey::Pause:
            rt_window_hook(HOOK_PAUSE_BREAK, KEY_PAUSE, 1);
            rt_window_hook(HOOK_PAUSE_BREAK, KEY_PAUSE, -1);
            break;
        case GameKey::Break: game_break(); break;
    }
}

bool settle() { return game_wait_settled(); }

GameDriver headless_driver() {
    GameDriver d;
    d.start = [](bool fast_clock) {
        GameStartOptions options;
        if (fast_clock) options.clock_rate = FAST_CLOCK_RATE;
        game_start(options);
    };
    d.type = [](std::string_view text) { game_type(text); };
    d.press = press;
    // The driver sees the game wait, so one key always does.
    d.answer = [] {
        if (!settle()) return 0;
        game_type("k");
        return game_wait_ring_empty() ? 1 : 0;
    };
    d.close = game_close_window;
    d.wait_screen = [](const ScreenTest& test) { return game_wait_screen(test); };
    d.last = game_screen;
    d.read = game_screen;
    d.settle = settle;
    d.wait_editor = [] { return game_wait_editor() != 0; };
    d.wait_paused = held_in_pause;
    d.running = [] { return !harness_exited(); };
    d.wait_exit = [] { return game_wait_exit(); };
    return d;
}

class HeadlessScenario : public ::testing::TestWithParam<GameScenario> {};

TEST_P(HeadlessScenario, Plays) {
    GameDriver driver = headless_driver();
    GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Game, HeadlessScenario, ::testing::ValuesIn(game_scenarios()), game_scenario_name);

}  // namespace
