// rt_input on a running (headless) runtime: the program thread edits a line
// while the test types into the window's key callbacks.
#include <gtest/gtest.h>
#include <GL/freeglut.h>
#include <atomic>
#include <cstring>
#include <string>
#include "runtime/window/glut_events.h"
#include "runtime/core/control.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_statements.h"
#include "runtime/strings/rt_string.h"
#include "tests/input/input_test_support.h"
#include "tests/support/runtime_harness.h"

namespace {

// What the program thread does; set by each test before the start.
void (*before_input)() = nullptr;
// The number of targets rt_input fills; run() overwrites it with the number of targets it was
// given, so the initial 1 only matters before the first run.
int32_t input_count = 1;
// Passed to rt_input as its second argument: 1 moves the cursor to the next row when input ends,
// and 0 leaves it after the typed text (see the two line-end tests).
int32_t input_newline = 1;
// Set by the program thread just before it calls rt_input; run() waits on it so that no key is
// typed before the input is about to start.
std::atomic<bool> in_input{false};
std::atomic<bool> input_done{false};

// Variables the tests read back.
int16_t v16;
int32_t v32;
float vsng;
RtString* vstr;
char fixed_storage[5];
RtString* vfixed;
// Read on the program thread right after rt_input returns, so they hold the state input left
// behind rather than anything that changes later.
uint8_t cursor_visible_after;
int32_t auto_display_after;

// Runs on the program thread started by harness_start_runtime; input_done is stored last, so once
// finish() sees it every snapshot above is in place.
void input_program() {
    if (before_input) before_input();
    in_input.store(true);
    rt_input(input_count, input_newline);
    cursor_visible_after = rt_pages.write->cursor_visible;
    auto_display_after = rt_control.auto_display.load();
    input_done.store(true);
}

class LineInputTest : public ::testing::Test {
protected:
    // Targets are copied in order, so the first one is index 0; a string target is given as
    // nullptr here and filled in by before_input on the program thread, after this copy.
    void run(std::initializer_list<InputTarget> targets) {
        int i = 0;
        for (const InputTarget& t : targets) rt_input_targets[i++] = t;
        input_count = i;
        fake_clock_install();
        harness_start_runtime(input_program);
        // Typing before this point could reach the ring before rt_input is reading it.
        ASSERT_TRUE(harness_wait_until([] { return in_input.load(); }));
    }

    // Type keys one at a time, each once the previous one has been read.
    void type(const std::string& keys) {
        for (char c : keys) {
            // An empty ring (head equal to tail) means the previous key has been taken, so each
            // key arrives alone and in order.
            ASSERT_TRUE(harness_wait_until([] { return ring_head() == ring_tail(); }));
            // Each character is sent as a press followed by a release.
            window_char_key(static_cast<uint8_t>(c), true, 0);
            window_char_key(static_cast<uint8_t>(c), false, 0);
        }
    }

    void finish() { ASSERT_TRUE(harness_wait_until([] { return input_done.load(); })); }

    // Characters of a row of the text page (after input has finished).
    static std::string row_text(int row, int columns) {
        const ScreenImage* page = rt_pages.write;
        std::string text;
        for (int col = 1; col <= columns; col++)
            text += static_cast<char>(page->data[((row - 1) * page->width + (col - 1)) * 2]);
        return text;
    }

    // Built from the pointer and the length, so the text needs no terminator and keeps every byte.
    static std::string str(RtString* s) { return std::string(reinterpret_cast<const char*>(s->data), s->len); }
};

TEST_F(LineInputTest, SixteenBitEntryRefusesTheDigitThatWouldOverflow) {
    run({{16, &v16}});
    // After "4000", a fifth digit would give 40000, which exceeds the 16-bit maximum of 32767, so
    // the test expects that digit to be refused.
    type("40000\r");
    finish();
    EXPECT_EQ(v16, 4000);
    // The trailing spaces show the refused digit was not echoed either.
    EXPECT_EQ(row_text(1, 6), "4000  ");
}

TEST_F(LineInputTest, BackspaceRemovesTheLastCharacterAndReprints) {
    run({{16, &v16}});
    // 1 and 2 are typed, the backspace removes the 2, then 3 follows, giving 13.
    type("12\b3\r");
    finish();
    EXPECT_EQ(v16, 13);
    EXPECT_EQ(row_text(1, 4), "13  ");
}

TEST_F(LineInputTest, CommaWithOneVariableIsRefusedAndAnEmptyLineStoresZero) {
    // Starts at 99 so that storing the empty entry's 0 can be told apart from leaving the variable
    // untouched.
    v16 = 99;
    run({{16, &v16}});
    type(",\r");
    finish();
    EXPECT_EQ(v16, 0);
    EXPECT_EQ(row_text(1, 2), "  ");
}

TEST_F(LineInputTest, SeveralVariablesWithAQuotedField) {
    before_input = [] {
        // The string is created on the program thread and put into slot 0, which run() left as
        // nullptr.
        vstr = rts_new(0, 0);
        rt_input_targets[0].variable = vstr;
    };
    // Numeric targets give their bit width, with INPUT_TYPE_FLOAT or'ed in for the single; a
    // string target uses INPUT_TYPE_STRING.
    run({{INPUT_TYPE_STRING, nullptr}, {32, &v32}, {32 | INPUT_TYPE_FLOAT, &vsng}});
    // The comma inside the quotes belongs to the first field, so the line splits into three fields
    // rather than four.
    type("\"a,b\",-7,2.5\r");
    finish();
    EXPECT_EQ(str(vstr), "a,b");
    EXPECT_EQ(v32, -7);
    EXPECT_EQ(vsng, 2.5f);
    // The echo shows the 12 typed characters, quotes included, followed by a blank cell.
    EXPECT_EQ(row_text(1, 13), "\"a,b\",-7,2.5 ");
}

TEST_F(LineInputTest, TabFeedsSpacesToTheNextMultipleOfEight) {
    before_input = [] {
        vstr = rts_new(0, 0);
        rt_input_targets[0].variable = vstr;
    };
    run({{INPUT_TYPE_STRING, nullptr}});
    type("ab\tc\r");
    finish();
    // "ab" fills two places and the tab adds six spaces to reach eight, so "c" becomes the ninth
    // character.
    EXPECT_EQ(str(vstr), "ab      c");
}

TEST_F(LineInputTest, FixedLengthStringIsClearedToSpaces) {
    // Filled with 'x' so that the test can see every byte was rewritten.
    std::memcpy(fixed_storage, "xxxxx", 5);
    before_input = [] {
        vfixed = rts_wrap_fixed(fixed_storage, 5, 0);
        rt_input_targets[0].variable = vfixed;
    };
    run({{INPUT_TYPE_STRING, nullptr}});
    type("\r");
    finish();
    EXPECT_EQ(std::string(fixed_storage, 5), "     ");
}

// A string target takes every byte it is given, so a key's first byte (0)
// or its scan code (';' for F1, 'H' for Up) would show up in it.
TEST_F(LineInputTest, ExtendedKeysAreIgnored) {
    before_input = [] {
        vstr = rts_new(0, 0);
        rt_input_targets[0].variable = vstr;
    };
    run({{INPUT_TYPE_STRING, nullptr}});
    // type() waits only before its own keys, so the ring must be checked for emptiness here before
    // the extended keys are sent.
    ASSERT_TRUE(harness_wait_until([] { return ring_head() == ring_tail(); }));
    window_special_key(GLUT_KEY_F1, true);
    window_special_key(GLUT_KEY_UP, true);
    type("5\r");
    finish();
    EXPECT_EQ(str(vstr), "5");
    EXPECT_EQ(row_text(1, 3), "5  ");
}

TEST_F(LineInputTest, LineEndOnlyWhenAsked) {
    input_newline = 0;
    run({{16, &v16}});
    type("42\r");
    finish();
    // With no line end, the cursor stays on row 1, just after the two digits of "42".
    EXPECT_EQ(rt_pages.write->cursor_row, 1);
    EXPECT_EQ(rt_pages.write->cursor_col, 3);
}

TEST_F(LineInputTest, LineEndMovesToTheNextRow) {
    run({{16, &v16}});
    type("42\r");
    finish();
    EXPECT_EQ(rt_pages.write->cursor_row, 2);
    EXPECT_EQ(rt_pages.write->cursor_col, 1);
}

TEST_F(LineInputTest, CursorVisibilityAndManualDisplayAreRestored) {
    // Automatic display is switched off before input; the test expects it to still be 0 afterwards
    // and the cursor to be hidden again.
    before_input = [] { rt_control.auto_display.store(0); };
    run({{16, &v16}});
    type("1\r");
    finish();
    EXPECT_EQ(cursor_visible_after, 0);
    EXPECT_EQ(auto_display_after, 0);
}

TEST_F(LineInputTest, PixelPageKeepsTheTextAndLosesTheDrawnCursor) {
    // After this, the page holds one byte per pixel, y * width + x, so width counts pixels here,
    // not cells.
    before_input = [] { rt_screen(12, 0, 0, 1); };
    input_newline = 0;
    run({{16, &v16}});
    // The 7 is typed, then erased by the backspace, so 8 is left in column 1 and the cursor ends
    // in column 2, since input_newline is 0.
    type("7\b8\r");
    finish();
    EXPECT_EQ(v16, 8);
    const ScreenImage* page = rt_pages.write;
    // Counts lit pixels in an 8-pixel-wide character cell between two pixel lines; column 2 spans
    // x values 8 to 15.
    auto cell_pixels = [&](int col, int line_from, int line_to) {
        int on = 0;
        for (int y = line_from; y <= line_to; y++)
            for (int x = (col - 1) * 8; x < col * 8; x++) on += page->data[y * page->width + x] != 0;
        return on;
    };
    EXPECT_GT(cell_pixels(1, 0, 15), 0) << "the 8 is drawn";
    EXPECT_EQ(cell_pixels(2, 0, 15), 0) << "no cursor left behind the text";
}

}  // namespace
