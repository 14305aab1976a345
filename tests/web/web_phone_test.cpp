// The game in a phone's browser (chromium's phone emulation: a 390x844
// touch screen, no key events for characters): a tap opens the keyboard of
// an editable element, characters typed as a soft keyboard gives them reach
// the game once each, the screen fits the width and nothing scrolls sideways.
#include <gtest/gtest.h>
#include <unistd.h>
#include <memory>
#include <string>
#include "game/game_text.h"
#include "tests/support/game_screens.h"
#include "tests/support/runtime_harness.h"
#include "tests/web/web_page.h"

using namespace game_expect;

namespace {

const std::string BUNDLE = std::string(TOL_WEB_BUILD_DIR) + "/bundle";

class WebPhone : public ::testing::Test {
protected:
    void SetUp() override {
        if (access((BUNDLE + "/index.html").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no bundle in " << BUNDLE << " (tools/build-web makes it)";
        page_ = std::make_unique<WebPage>(BUNDLE, 0, true);
        ASSERT_EQ(page_->error(), "");
    }

    void TearDown() override {
        if (!page_) return;
        const std::string problems = page_->console_problems();
        EXPECT_NE(problems.find("\"problems\":[]"), std::string::npos) << problems;
    }

    // Nothing wider than the screen, nothing scrolled.
    void expect_no_sideways_scroll() {
        const std::string state = page_->state();
        EXPECT_LE(json_number(state, "pageWidth"), json_number(state, "viewWidth")) << state;
        EXPECT_EQ(json_number(state, "scrollX"), 0) << state;
    }

    bool wait_room(int room, std::string_view typed = "") {
        return page_->wait_screen([&](const FrameText& s) {
            return rows_without_countdown(s) == room_screen(room, typed) && shows_countdown(s);
        });
    }

    std::unique_ptr<WebPage> page_;
};

TEST_F(WebPhone, ATapGivesAnEditableElementTheFocusAndTheScreenFitsTheWidth) {
    ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
    EXPECT_EQ(page_->canvas_width(), 640) << "the bitmap keeps the frame's size";
    EXPECT_EQ(page_->canvas_height(), 480);
    std::string state = page_->state();
    EXPECT_TRUE(json_true(state, "editable")) << state;
    EXPECT_EQ(json_string(state, "focus"), "keys") << state;
    EXPECT_TRUE(json_true(state, "bar")) << "the keyboard button and the keys a phone lacks: " << state;
    EXPECT_EQ(json_number(state, "width"), 390) << state;
    expect_no_sideways_scroll();
    // The keyboard button closes the keyboard and opens it again.
    page_->command("{\"op\":\"tap\",\"selector\":\"#keyboard\"}");
    EXPECT_FALSE(json_true(page_->state(), "editable"));
    page_->command("{\"op\":\"tap\",\"selector\":\"#keyboard\"}");
    state = page_->state();
    EXPECT_TRUE(json_true(state, "editable")) << state;
}

TEST_F(WebPhone, TextFromTheSoftKeyboardPlaysToAnEndingWithABackspaceCorrection) {
    ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
    ASSERT_GE(page_->answer_typed("x"), 1);
    ASSERT_TRUE(wait_room(1)) << page_->last().dump();
    page_->insert_text("leave tolmeranx");
    page_->press("Backspace");
    page_->insert_text("d");
    ASSERT_TRUE(wait_room(1, "LEAVE TOLMERAND")) << "each character once\n" << page_->last().dump();
    expect_no_sideways_scroll();
    page_->press("Enter");
    const auto ending = ending_screen(lines_of(game_text::ending_of_leaving), end_prompt);
    ASSERT_TRUE(page_->wait_rows(ending)) << page_->last().dump();
    ASSERT_EQ(page_->answer_typed("x"), 1);
    ASSERT_TRUE(harness_wait_until([&] { return json_true(page_->state(), "ended"); }, HANG_GUARD_MS, 50));
    expect_no_sideways_scroll();
}

// The bar's Pause holds the game; the next character lets it go on untyped.
TEST_F(WebPhone, TheBarsPauseHoldsTheGameUntilACharacterThatIsNotTyped) {
    ASSERT_TRUE(page_->wait_rows(introduction_screen())) << page_->last().dump();
    ASSERT_GE(page_->answer_typed("x"), 1);
    ASSERT_TRUE(wait_room(1)) << page_->last().dump();
    page_->command("{\"op\":\"tap\",\"selector\":\"#pause\"}");
    page_->insert_text("q");
    page_->insert_text("west");
    page_->press("Enter");
    ASSERT_TRUE(wait_room(2)) << page_->last().dump();
}

}  // namespace
