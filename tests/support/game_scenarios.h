// Test helper: the game's scenarios written once (each ending, the walk
// through the house, the help and inventory pages, pause, Break, close) and
// the driver record through which any front end plays them.
//
// A front end's test file fills a GameDriver with its own ways of typing,
// pressing and reading the screen, then runs every entry of
// game_scenarios() with it (a parameterised test over the table), adding
// after a scenario whatever only that front end can check (the terminal's
// restored modes, the page's "ended" state). A new front end gets every
// scenario by writing a driver.
//
//     class MyScenario : public MyFixture, public ::testing::WithParamInterface<GameScenario> {};
//     TEST_P(MyScenario, Plays) { GetParam().run(driver()); }
//     INSTANTIATE_TEST_SUITE_P(Game, MyScenario, ::testing::ValuesIn(game_scenarios()), game_scenario_name);
#pragma once
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "tests/support/frame_text.h"

// The keys a scenario presses by name; each driver sends them its own way
// (the terminal's Pause is Ctrl+S, its Break Ctrl+C).
enum class GameKey { Enter, Backspace, Pause, Break };

using ScreenTest = std::function<bool(const FrameText&)>;

// One front end as the scenarios play it. Every member without a default is
// filled in, except `close` where the front end has no way to ask the game
// to close (then `why_no_close` says why, and the close scenarios are
// skipped with it).
struct GameDriver {
    // Start the game; `fast_clock` runs its clocks thirty times faster (ten
    // minutes in twenty seconds). Returns with the game started, not yet
    // showing anything in particular.
    std::function<void(bool fast_clock)> start;
    // Characters typed as they are (upper-case letters with Shift).
    std::function<void(std::string_view text)> type;
    std::function<void(GameKey key)> press;
    // A key that answers a page or the end prompt that waits for one. A
    // front end that cannot tell when the page starts waiting presses again
    // while the screen stays as it was; returns the number of keys sent.
    std::function<int()> answer;
    // The user asks the game to close (the window's close button, SIGTERM to
    // the terminal's game).
    std::function<void()> close;
    const char* why_no_close = "";
    // Waits (until the hang guard) for a screen that passes the test; the
    // screen read last is then last().
    std::function<bool(const ScreenTest& test)> wait_screen;
    std::function<FrameText()> last;
    // The screen as it is now.
    std::function<FrameText()> read;
    // Waits until the game waits for a key with everything drawn, where the
    // front end can tell; by default true at once.
    std::function<bool()> settle = [] { return true; };
    // Waits until the command editor reads keys (keys typed before it starts
    // are thrown away), where the front end can tell; by default true at once
    // (the screen tests then wait for the countdown the editor draws).
    std::function<bool()> wait_editor = [] { return true; };
    // Waits until the game is held in its pause; empty: until the countdown
    // reads the same on two screens in a row.
    std::function<bool()> wait_paused;
    // True while the game has not ended.
    std::function<bool()> running;
    // The game's exit status once it ended (0 for the orderly exit), or -1
    // when it has not ended by the hang guard.
    std::function<int()> wait_exit;
};

// One scenario: its test name, what it plays, and whether it ends the game
// (a front end checks what it leaves behind after those).
struct GameScenario {
    const char* name;
    void (*run)(GameDriver& driver);
    bool ends_game;
};
// A scenario in a test's parameters is shown by its name.
inline void PrintTo(const GameScenario& scenario, std::ostream* out) { *out << scenario.name; }

// Every scenario, for a parameterised test.
const std::vector<GameScenario>& game_scenarios();
// The scenario of that name (a front end runs one again with other keys).
const GameScenario& game_scenario_named(std::string_view name);
// The test name of a scenario (for INSTANTIATE_TEST_SUITE_P).
std::string game_scenario_name(const ::testing::TestParamInfo<GameScenario>& info);

// The polling front ends' answer: after a short pause (a page or the end
// prompt throws away the keys already waiting right after it is drawn),
// `send` a key, and again while the screen stays as it was (read by `read`)
// and the game goes on. Returns the number of keys sent, 0 when the screen
// never changed.
int answer_until_changed(const std::function<void()>& send, const std::function<FrameText()>& read,
                         const std::function<bool()>& running);

// Waits, by reading the screen, until the countdown reads the same twice in
// a row: the sign of the pause where the front end cannot see it otherwise.
bool wait_countdown_still(GameDriver& driver);

// The names a front end's typing tool gives the keys of GameKey, in its order.
using GameKeyNames = std::array<const char*, 4>;
inline const char* key_name(const GameKeyNames& names, GameKey key) { return names[static_cast<size_t>(key)]; }

// Steps shared by the scenarios and the front ends' own tests.
namespace game_play {

// Start the game, dismiss the introduction and wait for the first room.
void start_playing(GameDriver& driver, bool fast_clock = false);
// Type the line, then Enter.
void command(GameDriver& driver, std::string_view line);
// Wait for the room at the prompt, nothing typed, the countdown running.
bool wait_room(GameDriver& driver, int room);
// Wait for exactly these rows 1 to 30 (trailing spaces ignored).
bool wait_rows(GameDriver& driver, const std::vector<std::string>& rows);

}  // namespace game_play
