// The game's scenarios, played through any front end's driver.
#include "tests/support/game_scenarios.h"
#include <cctype>
#include <chrono>
#include <thread>
#include <utility>
#include "game/game_text.h"
#include "tests/support/game_screens.h"
#include "tests/support/runtime_harness.h"

using namespace game_expect;

namespace game_play {

void start_playing(GameDriver& d, bool fast_clock) {
    d.start(fast_clock);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return s.row(7, true) == "The trees watch."; }))
        << d.last().dump();
    ASSERT_GE(d.answer(), 1);
    ASSERT_TRUE(wait_room(d, 1)) << d.last().dump();
}

void command(GameDriver& d, std::string_view line) {
    d.type(line);
    d.press(GameKey::Enter);
}

bool wait_room(GameDriver& d, int room) {
    const std::vector<std::string> rows = room_screen(room);
    return d.wait_editor() &&
           d.wait_screen([&](const FrameText& s) { return rows_without_countdown(s) == rows && shows_countdown(s); });
}

bool wait_rows(GameDriver& d, const std::vector<std::string>& rows) {
    return d.wait_screen([&](const FrameText& s) { return all_rows(s) == rows; });
}

}  // namespace game_play

int answer_until_changed(const std::function<void()>& send, const std::function<FrameText()>& read,
                         const std::function<bool()>& running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> before = all_rows(read());
    // A guard per attempt long enough that a key the game took shows first:
    // then no second key is sent.
    constexpr int ATTEMPT_MS = 5000;
    constexpr int POLL_MS = 50;
    for (int attempt = 0; attempt * ATTEMPT_MS < HANG_GUARD_MS; ++attempt) {
        send();
        if (harness_wait_until([&] { return !running() || all_rows(read()) != before; }, ATTEMPT_MS, POLL_MS))
            return attempt + 1;
    }
    return 0;
}

bool wait_countdown_still(GameDriver& d) {
    std::string before, now;
    return d.wait_screen([&](const FrameText& s) {
        before = now;
        now = countdown_of(s);
        return !before.empty() && before == now;
    });
}

namespace {

using namespace game_play;

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The screen has settled and still shows `rows`, the game waiting for a key.
void expect_still_waiting(GameDriver& d, const std::vector<std::string>& rows) {
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(all_rows(d.read()), rows);
    EXPECT_TRUE(d.running());
}

// The introduction waits for one key, without a prompt; the first room follows.
void introduction(GameDriver& d) {
    d.start(false);
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<std::string> expected = introduction_screen();
    // A frame composed while the lines were being printed may show the last
    // of them before the first; a later frame shows the whole page.
    ASSERT_TRUE(wait_rows(d, expected)) << d.last().dump();
    const FrameText intro = d.last();
    EXPECT_EQ(intro.cell(3, 1).fg, LIGHT_GREY);
    EXPECT_EQ(intro.cell(3, 1).bg, BLACK);
    expect_still_waiting(d, expected);

    ASSERT_GE(d.answer(), 1);
    ASSERT_TRUE(wait_room(d, 1)) << d.last().dump();
    EXPECT_EQ(d.last().cell(6, 26).ch, 'T');
    EXPECT_EQ(d.last().cell(6, 26).fg, LIGHT_GREY);
}

// Every room of the house, each with its compass; a way that is not open
// (north from the man's room) shows the same room again.
void walk(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    const std::pair<const char*, int> path[] = {{"west", 2},  {"south", 3}, {"south", 4}, {"west", 5},
                                                {"north", 5}, {"east", 4},  {"east", 6},  {"west", 4},
                                                {"south", 7}, {"east", 8},  {"south", 9}, {"north", 8}};
    // Each line is seen at the prompt before Enter: a front end that only
    // reads the screen cannot otherwise tell a room shown again from the
    // same room before the line was read.
    int from = 1;
    for (auto [line, room] : path) {
        const std::vector<std::string> typed = room_screen(from, upper_case(line));
        d.type(line);
        ASSERT_TRUE(d.wait_screen([&](const FrameText& s) { return rows_without_countdown(s) == typed; }))
            << line << "\n" << d.last().dump();
        d.press(GameKey::Enter);
        ASSERT_TRUE(wait_room(d, room)) << line << "\n" << d.last().dump();
        from = room;
    }
}

// The typed line shows at the prompt in capitals; Backspace rubs out its last letter.
void typed_line(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    d.type("wesx");
    d.press(GameKey::Backspace);
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "WES"); }))
        << d.last().dump();
    d.type("t");
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(1, "WEST"); }))
        << d.last().dump();
    d.press(GameKey::Enter);
    ASSERT_TRUE(wait_room(d, 2)) << d.last().dump();
}

// The help page takes two keys, the inventory one; the room comes back after each.
void help_and_inventory(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    command(d, "help");
    const std::vector<std::string> help = page(lines_of(game_text::help));
    ASSERT_TRUE(wait_rows(d, help)) << d.last().dump();
    EXPECT_EQ(d.last().cell(1, 1).fg, LIGHT_GREY);
    // The keys of the typed command are thrown away: the page waits for new ones.
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, help));
    // The help page first waits for a key that wakes it, then throws away
    // the keys waiting and wants another.
    int keys = d.answer();
    ASSERT_TRUE(d.settle());
    if (all_rows(d.read()) == help) keys += d.answer();
    ASSERT_TRUE(wait_room(d, 1)) << d.last().dump();
    EXPECT_GE(keys, 2) << "the help page went after one key";

    command(d, "inventory");
    const std::vector<std::string> inventory =
        page({"INVENTORY...", "", "An average butterknife.", "", "PRESS ANY KEY..."});
    ASSERT_TRUE(wait_rows(d, inventory)) << d.last().dump();
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, inventory));
    ASSERT_GE(d.answer(), 1);
    ASSERT_TRUE(wait_room(d, 1)) << d.last().dump();
}

// Leaving Tolmerand: the passage in green under the end prompt at once (the
// ending's own wait takes the first letter of the typed command), then one key.
void leaving(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    command(d, "leave tolmerand");
    const std::vector<std::string> expected = ending_screen(lines_of(game_text::ending_of_leaving), end_prompt);
    ASSERT_TRUE(wait_rows(d, expected)) << d.last().dump();
    const FrameText screen = d.last();
    for (int row = 1; row <= 6; row++) EXPECT_EQ(screen.cell(row, 1).fg, GREEN) << row;
    EXPECT_EQ(screen.cell(1, 1).bg, BLACK);
    EXPECT_EQ(screen.cell(30, 1).fg, GREEN);
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, expected));
    EXPECT_EQ(d.answer(), 1);
    EXPECT_EQ(d.wait_exit(), 0);
}

// The knife in the man's room asks on what, then ends after three keys.
void knife(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    for (auto [line, room] : path_to_the_man) {
        command(d, line);
        ASSERT_TRUE(wait_room(d, room)) << line << "\n" << d.last().dump();
    }
    command(d, "use knife");
    const std::vector<std::string> on_what = page({"On what?"});
    ASSERT_TRUE(wait_rows(d, on_what)) << d.last().dump();
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, on_what));

    ASSERT_GE(d.answer(), 1);  // 1: past "On what?"
    const std::vector<std::string> passage = ending_screen(lines_of(game_text::ending_of_the_knife), "");
    ASSERT_TRUE(wait_rows(d, passage)) << d.last().dump();
    EXPECT_EQ(d.last().cell(1, 1).fg, GREEN);
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, passage));

    ASSERT_GE(d.answer(), 1);  // 2: the ending's own wait
    const std::vector<std::string> with_prompt = ending_screen(lines_of(game_text::ending_of_the_knife), end_prompt);
    ASSERT_TRUE(wait_rows(d, with_prompt)) << d.last().dump();
    ASSERT_NO_FATAL_FAILURE(expect_still_waiting(d, with_prompt));

    ASSERT_GE(d.answer(), 1);  // 3: the end prompt
    EXPECT_EQ(d.wait_exit(), 0);
}

// A quit command leaves the room on screen, the typed word in capitals,
// under the end prompt, and ends after a key.
void quit_with(GameDriver& d, const char* typed, const char* shown) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    command(d, typed);
    std::vector<std::string> expected = room_screen(1, shown);
    expected[29] = end_prompt;
    auto quit_screen = [&](const FrameText& s) { return rows_without_countdown(s) == expected; };
    ASSERT_TRUE(d.wait_screen(quit_screen)) << d.last().dump();
    EXPECT_TRUE(shows_countdown(d.last()));
    EXPECT_EQ(d.last().cell(30, 1).fg, LIGHT_GREY);

    ASSERT_TRUE(d.settle());
    EXPECT_TRUE(quit_screen(d.read())) << d.last().dump();
    EXPECT_TRUE(d.running());
    EXPECT_EQ(d.answer(), 1);
    EXPECT_EQ(d.wait_exit(), 0);
}

void quit(GameDriver& d) { quit_with(d, "quit", "QUIT"); }
void end(GameDriver& d) { quit_with(d, "end", "END"); }

// Ten minutes after the introduction the time runs out, in light grey.
void time_runs_out(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d, true));
    const std::vector<std::string> expected = ending_screen(lines_of(game_text::ending_of_time), end_prompt);
    ASSERT_TRUE(wait_rows(d, expected)) << d.last().dump();
    EXPECT_EQ(d.last().cell(1, 1).fg, LIGHT_GREY);
    ASSERT_GE(d.answer(), 1);
    EXPECT_EQ(d.wait_exit(), 0);
}

// Pause during a command holds the game, its countdown still; the key that
// lets it go on is not typed into the command.
void pause(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    d.type("we");
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return s.row(22, true) == "> WE"; })) << d.last().dump();
    d.press(GameKey::Pause);
    ASSERT_TRUE(d.wait_paused ? d.wait_paused() : wait_countdown_still(d)) << d.last().dump();
    const std::string paused_at = countdown_of(d.last());

    d.type("x");  // only lets the game go on
    ASSERT_TRUE(d.wait_screen([&](const FrameText& s) { return shows_countdown(s) && countdown_of(s) != paused_at; }))
        << d.last().dump();
    EXPECT_EQ(rows_without_countdown(d.last()), room_screen(1, "WE")) << "the key that ended the pause was typed";
    d.type("st");
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return s.row(22, true) == "> WEST"; })) << d.last().dump();
    d.press(GameKey::Enter);
    ASSERT_TRUE(wait_room(d, 2)) << d.last().dump();
}

// Break ends a game in play at once, a command half typed.
void break_in_play(GameDriver& d) {
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    command(d, "west");
    ASSERT_TRUE(wait_room(d, 2)) << d.last().dump();
    d.type("we");
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return rows_without_countdown(s) == room_screen(2, "WE"); }))
        << d.last().dump();
    d.press(GameKey::Break);
    EXPECT_EQ(d.wait_exit(), 0);
}

// The user's request to close ends the game: at the prompt, and on a page
// that waits for a key.
void close_at_the_prompt(GameDriver& d) {
    if (!d.close) GTEST_SKIP() << d.why_no_close;
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    d.close();
    EXPECT_EQ(d.wait_exit(), 0);
}

void close_on_a_page(GameDriver& d) {
    if (!d.close) GTEST_SKIP() << d.why_no_close;
    ASSERT_NO_FATAL_FAILURE(start_playing(d));
    command(d, "inventory");
    ASSERT_TRUE(d.wait_screen([](const FrameText& s) { return s.row(1, true) == "INVENTORY..."; })) << d.last().dump();
    d.close();
    EXPECT_EQ(d.wait_exit(), 0);
}

}  // namespace

const std::vector<GameScenario>& game_scenarios() {
    static const std::vector<GameScenario> scenarios = {
        {"Introduction", introduction, false},
        {"WalkThroughTheHouse", walk, false},
        {"TypedLineAndBackspace", typed_line, false},
        {"HelpAndInventoryPages", help_and_inventory, false},
        {"LeavingTolmerand", leaving, true},
        {"TheKnifeInTheMansRoom", knife, true},
        {"Quit", quit, true},
        {"End", end, true},
        {"TheTimeRunsOut", time_runs_out, true},
        {"Pause", pause, false},
        {"Break", break_in_play, true},
        {"CloseAtThePrompt", close_at_the_prompt, true},
        {"CloseOnAPage", close_on_a_page, true},
    };
    return scenarios;
}

const GameScenario& game_scenario_named(std::string_view name) {
    for (const GameScenario& s : game_scenarios())
        if (name == s.name) return s;
    ADD_FAILURE() << "no scenario " << name;
    return game_scenarios().front();
}

std::string game_scenario_name(const ::testing::TestParamInfo<GameScenario>& info) { return info.param.name; }
