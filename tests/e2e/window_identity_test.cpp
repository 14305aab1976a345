// The game window's identity as a desktop's task bar and window switcher
// read it, with xprop: the class the desktop entry's StartupWMClass names,
// the process id, and the icon, rendered from the same drawing as the
// installed icons.
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/child_process.h"
#include "tests/support/run_command.h"
#include "tests/support/runtime_harness.h"

extern char** environ;

namespace {

const std::string GAME_EXECUTABLE = std::string(TOL_BINARY_DIR) + "/tolmerand";

// The numbers of a 32-bit property as xprop prints it ("NAME = 1, 2, 3").
std::vector<uint32_t> property_numbers(const std::string& window, const std::string& name) {
    const std::string line = run_command("xprop -id " + window + " -notype 32c " + name);
    std::vector<uint32_t> numbers;
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) return numbers;
    std::istringstream in(line.substr(eq + 3));
    std::string item;
    while (std::getline(in, item, ',')) numbers.push_back(uint32_t(std::strtoul(item.c_str(), nullptr, 10)));
    return numbers;
}

// The pictures of a _NET_WM_ICON property by size: width, height, then
// width * height pixels 0xAARRGGBB, one picture after the other.
std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> icon_pictures(const std::vector<uint32_t>& words) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> pictures;
    for (size_t at = 0; at + 2 <= words.size();) {
        const uint32_t w = words[at], h = words[at + 1];
        const size_t n = size_t(w) * h;
        if (n == 0 || at + 2 + n > words.size()) return {};  // malformed: no pictures
        pictures[{w, h}] = std::vector<uint32_t>(words.begin() + long(at) + 2, words.begin() + long(at + 2 + n));
        at += 2 + n;
    }
    return pictures;
}

// An installed icon's pixels as 0xAARRGGBB, read through ImageMagick.
std::vector<uint32_t> png_pixels(const std::string& png, const std::string& scratch) {
    const std::string raw = scratch + "/icon.rgba";
    run_command("convert " + png + " -depth 8 rgba:" + raw);
    std::ifstream f(raw, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        pixels.push_back(uint32_t(bytes[i + 3]) << 24 | uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 |
                         bytes[i + 2]);
    return pixels;
}

class WindowIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
        scratch_ = make_scratch_dir("window_identity");
        ASSERT_FALSE(scratch_.empty());
        char* argv[] = {const_cast<char*>(GAME_EXECUTABLE.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, GAME_EXECUTABLE.c_str(), nullptr, nullptr, argv, environ), 0);
        ASSERT_TRUE(harness_wait_until([&] {
            window_ = run_command("xdotool search --name '^Untitled$' | head -n 1");
            return !window_.empty();
        }, HANG_GUARD_MS, 50)) << "the game's window did not appear";
        // The window is mapped before the game names it: the icon is the
        // last of its identity to be set, so once it is there all of it is.
        ASSERT_TRUE(harness_wait_until([&] { return !property_numbers(window_, "_NET_WM_ICON").empty(); },
                                       HANG_GUARD_MS, 50))
            << "the game's window got no icon";
    }
    void TearDown() override {
        stop_child(pid_);
        remove_scratch_dir(scratch_);
    }
    pid_t pid_ = 0;
    std::string window_, scratch_;
};

TEST_F(WindowIdentity, ClassIsTheGamesOwn) {
    EXPECT_EQ(run_command("xprop -id " + window_ + " WM_CLASS"), "WM_CLASS(STRING) = \"tolmerand\", \"Tolmerand\"");
    // tools/check-package matches it with the installed desktop entry's
    // StartupWMClass.
}

TEST_F(WindowIdentity, ProcessIdIsTheGames) {
    EXPECT_EQ(property_numbers(window_, "_NET_WM_PID"), std::vector<uint32_t>{uint32_t(pid_)});
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(run_command("xprop -id " + window_ + " WM_CLIENT_MACHINE"),
              "WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\"");
}

TEST_F(WindowIdentity, IconIsTheInstalledIconsDrawing) {
    const auto pictures = icon_pictures(property_numbers(window_, "_NET_WM_ICON"));
    std::vector<uint32_t> sizes;
    for (const auto& [size, pixels] : pictures) {
        EXPECT_EQ(size.first, size.second);
        sizes.push_back(size.first);
    }
    EXPECT_EQ(sizes, (std::vector<uint32_t>{16, 32, 48, 64, 128}));
    // Pixel for pixel the icon the build renders for installing, at each size
    // both have.
    for (uint32_t size : {16u, 32u, 48u, 64u, 128u}) {
        const std::string png = std::string(TOL_BINARY_DIR) + "/dist/icons/" + std::to_string(size) + "x" +
                                std::to_string(size) + "/tolmerand.png";
        const auto it = pictures.find({size, size});
        ASSERT_NE(it, pictures.end()) << size;
        EXPECT_EQ(it->second, png_pixels(png, scratch_)) << "the " << size << "x" << size << " icon";
    }
}

}  // namespace
