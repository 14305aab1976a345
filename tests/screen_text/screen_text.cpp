// Command-line reader of the game's screen for scripts: prints a screenshot
// of the window as its 30 text rows, or the rows the introduction shows, so
// a script can compare the two with diff.
//   screen_text SHOT.png         the screenshot's rows (unknown cells as '?')
//   screen_text --introduction   the introduction's rows
#include <cstdio>
#include <string>
#include <vector>
#include "tests/support/frame_text.h"
#include "tests/support/game_screens.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_text SHOT.png | --introduction\n");
        return 2;
    }
    std::vector<std::string> rows;
    if (std::string(argv[1]) == "--introduction") {
        rows = game_expect::introduction_screen();
    } else {
        FrameText text;
        std::string error;
        if (!frame_text_from_file(argv[1], &text, &error)) {
            std::fprintf(stderr, "screen_text: %s\n", error.c_str());
            return 1;
        }
        rows = game_expect::all_rows(text);
    }
    for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    return 0;
}
