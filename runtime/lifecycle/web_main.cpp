// The browser's entry: start the console runtime with the game program in
// the page (main runs on a worker; the page's main thread paints and takes
// the keys).
#include "game/game.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/web/web_front_end.h"

int main(int argc, char** argv) {
    return rt_run_executable(argc, argv, {"tolmerand", nullptr, game_program, &rt_web_front_end});
}
