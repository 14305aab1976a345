// The quit commands, every word of them from a room other than the first:
// the room stays on screen under the end prompt, and a key ends the game
// with exit status 0. The other endings, Break and the close button are
// among the shared scenarios (game_scenarios_test.cpp).
#include <gtest/gtest.h>
#include <string>
#include "game/game_text.h"
#include "game_expect.h"
#include "tests/support/game_driver.h"
#include "tests/support/runtime_harness.h"

using namespace game_expect;

namespace {

class GameQuit : public ::testing::TestWithParam<const char*> {};

TEST_P(GameQuit, LeavesTheRoomOnScreenUnderTheEndPromptAndEndsAfterAKey) {
    start_at_first_prompt();
    walk({"west"});
    std::string typed = GetParam();
    uint64_t before = game_frame_number();
    game_command(typed);

    std::string shown_typed;
    for (char c : typed) shown_typed += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> expected = room_screen(2, shown_typed);
    expected[29] = end_prompt;
    auto quit_screen = [&](const FrameText& s) { return rows_without_countdown(s) == expected; };
    ASSERT_TRUE(game_wait_screen(quit_screen, before)) << game_screen().dump();
    EXPECT_TRUE(shows_countdown(game_screen()));
    EXPECT_EQ(game_screen().cell(30, 1).fg, LIGHT_GREY);

    ASSERT_TRUE(game_wait_settled());
    EXPECT_TRUE(quit_screen(game_screen())) << game_screen().dump();
    EXPECT_FALSE(harness_exited());
    game_type("k");
    EXPECT_EQ(game_wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Words, GameQuit, ::testing::Values("END", "quit", "Exit", "q"));

}  // namespace
