// The terminal executable's entry: start the console runtime with the game
// program in the terminal it was started from.
#include "game/game.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/terminal/term_front_end.h"

namespace {

constexpr const char* ABOUT =
    "Tolmerand, a short text adventure against a ten-minute countdown, in the\n"
    "terminal it is started from. The terminal must be at least 80 columns by\n"
    "30 rows, and TERM must name its type. Type commands at the > prompt; HELP\n"
    "lists them. Ctrl+S pauses, Ctrl+C ends the game, Ctrl+Z suspends it,\n"
    "Ctrl+L draws the screen again.\n";

}  // namespace

int main(int argc, char** argv) {
    return rt_run_executable(argc, argv, {"tolmerand-term", ABOUT, game_program, &rt_term_front_end});
}
