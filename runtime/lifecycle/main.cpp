// The window executable's entry: start the console runtime with the game
// program in its window.
#include "game/game.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/window/window.h"

namespace {

constexpr const char* ABOUT =
    "Tolmerand, a short text adventure against a ten-minute countdown, in a\n"
    "window of its own. Type commands at the > prompt; HELP lists them.\n"
    "Pause holds the game, Ctrl+Break or the close button ends it.\n";

}  // namespace

int main(int argc, char** argv) {
    return rt_run_executable(argc, argv, {"tolmerand", ABOUT, game_program, &rt_window_front_end});
}
