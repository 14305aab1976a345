// The terminal executable carries nothing of the window: no X11, OpenGL,
// GLU or GLUT library in its dynamic section and none of the window's code,
// so it starts on a host without graphics libraries.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include "tests/support/run_command.h"

namespace {

const std::string GAME_EXECUTABLE = std::string(TOL_BINARY_DIR) + "/tolmerand-term";
const std::string WINDOW_GAME = std::string(TOL_BINARY_DIR) + "/tolmerand";

// The NEEDED entries of an executable's dynamic section, one a line.
std::string needed_libraries(const std::string& path) {
    return run_command("readelf -d '" + path + "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
}

bool graphics_library(const std::string& name) {
    for (const char* prefix : {"libX", "libGL", "libOpenGL", "libglut", "libxcb"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(TermLinkage, NoGraphicsLibraryIsNeeded) {
    const std::string libs = needed_libraries(GAME_EXECUTABLE);
    ASSERT_NE(libs.find("libc.so"), std::string::npos) << "readelf gave no dynamic section:\n" << libs;
    std::istringstream lines(libs);
    for (std::string lib; std::getline(lines, lib);) EXPECT_FALSE(graphics_library(lib)) << lib;
    // The check recognises them where they are.
    EXPECT_NE(needed_libraries(WINDOW_GAME).find("libglut"), std::string::npos);
}

TEST(TermLinkage, NoWindowCodeIsInside) {
    const std::string symbols = run_command("nm -C '" + GAME_EXECUTABLE + "' | grep -E '" +
                                            "on_display|rt_window_run|rt_window_front_end|glut|window_char_key|"
                                            "plat_run_event_loop' || true");
    EXPECT_EQ(symbols, "");
    EXPECT_NE(run_command("nm -C '" + WINDOW_GAME + "' | grep -c on_display"), "0");
}

}  // namespace
