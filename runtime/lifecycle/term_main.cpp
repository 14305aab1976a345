// The terminal executable's entry: start the console runtime with the game
// program in the terminal it was started from.
#include "game/game.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/terminal/term_front_end.h"

int main(int argc, char** argv) {
    return rt_main(argc, argv, game_program, rt_term_front_end);
}
