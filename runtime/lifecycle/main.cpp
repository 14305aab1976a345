// The window executable's entry: start the console runtime with the game
// program in its window.
#include "game/game.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/window/window.h"

int main(int argc, char** argv) {
    return rt_main(argc, argv, game_program, rt_window_front_end);
}
