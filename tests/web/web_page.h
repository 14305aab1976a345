// Test helper of the browser tests: the bundle served by tools/serve-web and
// a page of Debian's headless chromium driven by driver/driver.js
// (playwright-core), both child processes. The canvas is read back as a
// FrameText, the screen read-back the window's tests use.
#pragma once
#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>
#include "tests/support/frame_text.h"

class WebPage {
public:
    // Serves `bundle` and opens it; clock_rate > 0 runs the game's clocks
    // that many times faster; `phone` opens it on a phone's touch screen
    // (390x844) and taps it. Empty error() when it worked.
    WebPage(const std::string& bundle, int clock_rate = 0, bool phone = false);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    const std::string& error() const { return error_; }

    // One driver command (a JSON object) and its one-line JSON reply ("" when
    // the driver did not answer within the hang guard).
    std::string command(const std::string& json);

    // The canvas read back (0 columns when it could not be read).
    FrameText screen();
    // Waits for a screen that satisfies the condition; the last one read is in last().
    bool wait_screen(const std::function<bool(const FrameText&)>& condition);
    bool wait_rows(const std::vector<std::string>& rows);
    const FrameText& last() const { return last_; }
    int canvas_width() const { return width_; }
    int canvas_height() const { return height_; }
    // Pixels of the last screen read that were not fully opaque.
    long translucent_pixels() const { return translucent_; }

    // Keys through the browser's input pipeline (real DOM key events).
    void type(const std::string& text);
    void press(const std::string& key);
    // Types the line and presses Enter.
    void enter(const std::string& line);
    // A key that answers a page: pressed again while the screen stays as
    // it was (a key that arrives before the page starts waiting is thrown
    // away by it), until the screen changes.
    // Returns the number of presses it took (0: the screen never changed).
    int answer(const std::string& key = "Space");
    // The same with a character from a phone's keyboard (input events alone).
    int answer_typed(const std::string& text);
    // Characters as a phone's keyboard gives them, without key events.
    void insert_text(const std::string& text);

    // The page's state as JSON (driver.js "state").
    std::string state();
    // Every console error or warning and uncaught exception so far, as JSON.
    std::string console_problems();
    // Clicks the dialog's button with that label.
    std::string click(const std::string& label);

private:
    int answer_by(const std::function<void()>& send);

    std::string error_;
    std::string dir_;
    pid_t server_ = 0, driver_ = 0;
    int to_driver_ = -1, from_driver_ = -1;
    std::string pending_;
    FrameText last_;
    int width_ = 0, height_ = 0;
    long translucent_ = 0;
};

// A JSON string value of a flat reply ("" when absent), a number (-1), a boolean.
std::string json_string(const std::string& json, const std::string& key);
long json_number(const std::string& json, const std::string& key);
bool json_true(const std::string& json, const std::string& key);
// The JSON text of a string.
std::string json_quote(const std::string& s);
