// The browser tests' page: serve-web and the driver as child processes.
#include "tests/web/web_page.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include "tests/support/child_process.h"
#include "tests/support/runtime_harness.h"

// Handed to posix_spawnp so each child gets this process's environment, including the PATH used to
// find python3 and node.
extern char** environ;

namespace {

// Starts argv with its standard input and output on pipes (either may be
// left alone with a null pointer); 0 when it could not be started.
pid_t spawn_piped(std::vector<std::string> args, int* in, int* out) {
    // O_CLOEXEC keeps every pipe end out of the child; the dup2 file actions copy only the child's
    // ends onto 0 and 1, and those copies drop the flag, so only they survive the exec.
    int to_child[2] = {-1, -1}, from_child[2] = {-1, -1};
    if ((in && pipe2(to_child, O_CLOEXEC) != 0) || (out && pipe2(from_child, O_CLOEXEC) != 0)) return 0;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (in) posix_spawn_file_actions_adddup2(&files, to_child[0], 0);
    if (out) posix_spawn_file_actions_adddup2(&files, from_child[1], 1);
    std::vector<char*> argv;
    // The pointers point into `args`, which is owned by this call, so they stay valid until
    // posix_spawnp returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks up argv[0] on PATH. On failure pid is set back to 0, which callers treat
    // as "no child".
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    if (in) {
        close(to_child[0]);
        *in = to_child[1];
    }
    // Closing the parent's copy of the child's write end lets read() see end of file once the
    // child exits. Without this, a dead child would look like silence until the hang guard ran
    // out.
    if (out) {
        close(from_child[1]);
        *out = from_child[0];
    }
    return pid;
}

// One line from fd (without its line end), "" after the hang guard or at the end.
std::string read_line(int fd, std::string& pending) {
    // There is one deadline for the whole line, not one per read, so a slow trickle of bytes still
    // ends by HANG_GUARD_MS.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HANG_GUARD_MS);
    for (;;) {
        // `pending` carries bytes past the first newline over to the next call. A read that holds
        // two replies therefore gives one line per call.
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A timeout returns "" and leaves any partial line in `pending`.
        if (left.count() <= 0) return "";
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) return "";
        char buf[65536];
        const ssize_t n = read(fd, buf, sizeof buf);
        // A result of 0 is end of file (the child closed its output); a negative result is a read
        // error.
        if (n <= 0) return "";
        pending.append(buf, size_t(n));
    }
}

}  // namespace

// Only double quote and backslash get a backslash; every other character is copied as it is.
std::string json_quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The key must be followed directly by `":"`, with no spaces. The +4 skips the two quotes around
// the key, the colon and the opening quote. In `{"url":"x"}`, `at` is 1 and i starts at 8, on x.
std::string json_string(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\":\"");
    if (at == std::string::npos) return "";
    std::string out;
    for (size_t i = at + key.size() + 4; i < json.size() && json[i] != '"'; ++i) {
        // `\n` becomes a newline; any other escaped character is taken as it stands, so `\"` gives
        // a quote.
        if (json[i] == '\\' && i + 1 < json.size()) {
            ++i;
            out += json[i] == 'n' ? '\n' : json[i];
        } else {
            out += json[i];
        }
    }
    return out;
}

// The first match wins. The +3 skips the key's quotes and the colon. strtol gives 0 when no digits
// follow.
long json_number(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::strtol(json.c_str() + at + key.size() + 3, nullptr, 10);
}

bool json_true(const std::string& json, const std::string& key) {
    return json.find("\"" + key + "\":true") != std::string::npos;
}

WebPage::WebPage(const std::string& bundle, int clock_rate, bool phone) {
    dir_ = make_scratch_dir("web_page");
    int server_out = -1;
    // The server's output is read only for its first line, the address; the pipe is then closed
    // while the server keeps running.
    server_ = spawn_piped({"python3", std::string(TOL_SOURCE_DIR) + "/tools/serve-web", bundle}, nullptr, &server_out);
    if (server_ == 0) {
        error_ = "serve-web did not start";
        return;
    }
    std::string server_pending;
    const std::string url = read_line(server_out, server_pending);
    close(server_out);
    // rfind with position 0 is a prefix test.
    if (url.rfind("http://127.0.0.1:", 0) != 0) {
        error_ = "serve-web printed no address: " + url;
        return;
    }
    driver_ = spawn_piped({"node", std::string(TOL_SOURCE_DIR) + "/tests/web/driver/driver.js"}, &to_driver_, &from_driver_);
    if (driver_ == 0) {
        error_ = "the driver did not start";
        return;
    }
    // The page counts as open only when the reply carries `"ok":true`.
    std::string open = "{\"op\":\"open\",\"url\":" + json_quote(url);
    if (clock_rate > 0) open += ",\"clockRate\":" + std::to_string(clock_rate);
    if (phone) open += ",\"phone\":true";
    const std::string reply = command(open + "}");
    if (!json_true(reply, "ok")) error_ = "the page did not open: " + reply;
}

WebPage::~WebPage() {
    // Closing the driver's input first gives it end of file, so it can close the browser. It is
    // stopped only if it has not exited within the hang guard.
    if (to_driver_ >= 0) {
        // The driver closes the browser when its input ends.
        close(to_driver_);
        if (wait_child_exit(driver_, HANG_GUARD_MS) < 0) stop_child(driver_);
    }
    if (from_driver_ >= 0) close(from_driver_);
    stop_child(server_);
    remove_scratch_dir(dir_);
}

std::string WebPage::command(const std::string& json) {
    const std::string line = json + "\n";
    // When the write fails or is short, nothing is read, so `pending_` keeps any later reply
    // intact.
    if (to_driver_ < 0 || write(to_driver_, line.data(), line.size()) != ssize_t(line.size())) return "";
    return read_line(from_driver_, pending_);
}

FrameText WebPage::screen() {
    const std::string path = dir_ + "/canvas.rgba";
    const std::string reply = command("{\"op\":\"screen\",\"path\":" + json_quote(path) + "}");
    width_ = int(json_number(reply, "width"));
    height_ = int(json_number(reply, "height"));
    translucent_ = json_number(reply, "translucent");
    // The driver writes the canvas as raw RGBA to the scratch file. The size must be exactly
    // width*height*4 bytes, for example 8 for a 2x1 canvas, or the frame comes back empty.
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> rgba((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (width_ <= 0 || height_ <= 0 || rgba.size() != size_t(width_) * size_t(height_) * 4) return FrameText{};
    std::vector<uint32_t> pixels(size_t(width_) * size_t(height_));
    // Each RGBA quad is repacked as alpha, red, green, blue from the high byte down. The bytes
    // 10,20,30,255 become 0xFF0A141E.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 |
                    rgba[i * 4 + 2];
    return frame_text_from_pixels(pixels.data(), width_, height_);
}

bool WebPage::wait_screen(const std::function<bool(const FrameText&)>& condition) {
    return harness_wait_until(
        [&] {
            // `last_` keeps the final screen read, whether or not the condition held.
            last_ = screen();
            return condition(last_);
        },
        HANG_GUARD_MS, 50);
}

bool WebPage::wait_rows(const std::vector<std::string>& rows) {
    return wait_screen([&](const FrameText& s) {
        std::vector<std::string> all;
        // Rows 1 through s.rows must equal `rows` exactly, their count included.
        for (int r = 1; r <= s.rows; ++r) all.push_back(s.row(r, true));
        return all == rows;
    });
}

void WebPage::type(const std::string& text) { command("{\"op\":\"type\",\"text\":" + json_quote(text) + "}"); }
void WebPage::press(const std::string& key) { command("{\"op\":\"press\",\"key\":" + json_quote(key) + "}"); }
void WebPage::enter(const std::string& line) {
    type(line);
    press("Enter");
}

int WebPage::answer(const std::string& key) {
    return answer_by([&] { press(key); });
}

int WebPage::answer_typed(const std::string& text) {
    return answer_by([&] { insert_text(text); });
}

void WebPage::insert_text(const std::string& text) {
    command("{\"op\":\"insertText\",\"text\":" + json_quote(text) + "}");
}

int WebPage::answer_by(const std::function<void()>& send) {
    // The screen before the first key is the baseline that every attempt compares against.
    const FrameText before = screen();
    // A guard per attempt long enough that a key the page took shows first:
    // then no second key is sent.
    constexpr int ATTEMPT_MS = 5000;
    // The number of attempts is HANG_GUARD_MS divided by 5000, rounded up.
    for (int attempt = 0; attempt * ATTEMPT_MS < HANG_GUARD_MS; ++attempt) {
        send();
        if (harness_wait_until(
                [&] {
                    last_ = screen();
                    // Comparing cell counts first catches a change of size before comparing dumps.
                    return last_.cells.size() != before.cells.size() || last_.dump() != before.dump();
                },
                ATTEMPT_MS, 50))
            return attempt + 1;
        // A game that has ended may not redraw, so the driver's `ended` state also counts the key
        // as answered.
        if (json_true(state(), "ended")) return attempt + 1;
    }
    return 0;
}

std::string WebPage::state() { return command("{\"op\":\"state\"}"); }
std::string WebPage::console_problems() { return command("{\"op\":\"console\"}"); }
std::string WebPage::click(const std::string& label) {
    return command("{\"op\":\"click\",\"text\":" + json_quote(label) + "}");
}
