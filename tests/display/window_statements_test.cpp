// The statements that act on the window reach the front end in use as its
// services: kinds mapped to full-screen requests, a bad kind refused with
// error 5 (the smoothing still taken), the title's bytes, show and hide.
// The window's own servicing of them needs no window for the parts here.
#include <gtest/gtest.h>
#include "runtime/core/control.h"
#include "runtime/display/display_statements.h"
#include "runtime/strings/rt_string.h"
#include "runtime/window/window.h"
#include "tests/support/test_front_end.h"

namespace {

class WindowStatements : public ::testing::Test {
protected:
    void SetUp() override {
        rt_control.error_pending.store(0);
        test_front_end_install();
        test_window_calls_clear();
    }
    void TearDown() override {
        rt_control.error_pending.store(0);
        display_set_screen_hidden(false);
        rt_set_front_end(nullptr);
    }
};

TEST_F(WindowStatements, FullScreenKindsBecomeRequests) {
    const struct {
        int32_t kind, options, request;
        bool smooth;
    } cases[] = {
        {1, 0, FULLSCREEN_WINDOWED, false},
        {0, 1, FULLSCREEN_STRETCHED, true},
        {2, 0, FULLSCREEN_STRETCHED, false},
        {3, 3, FULLSCREEN_SQUARE_PIXELS, true},
    };
    for (const auto& c : cases) {
        rt_fullscreen(c.kind, c.options);
        const TestWindowCalls calls = test_window_calls();
        EXPECT_EQ(calls.fullscreen_request, c.request) << c.kind;
        EXPECT_EQ(calls.fullscreen_smooth, c.smooth) << c.kind;
        EXPECT_EQ(rt_control.error_pending.load(), 0) << c.kind;
    }
}

// The smoothing option is handed on first, even for a kind that is then refused.
TEST_F(WindowStatements, FullScreenOfAnUnknownKindKeepsTheSmoothingAndRaisesError5) {
    for (int32_t kind : {-1, 4, 100}) {
        test_window_calls_clear();
        rt_fullscreen(kind, 1);
        EXPECT_EQ(rt_control.error_pending.exchange(0), 5) << kind;
        EXPECT_EQ(test_window_calls().fullscreen_request, FULLSCREEN_NO_REQUEST) << "no request for kind " << kind;
        EXPECT_TRUE(test_window_calls().fullscreen_smooth) << kind;
    }
}

TEST_F(WindowStatements, TitleShowHideAndResizeReachTheFrontEnd) {
    RtString* title = rts_from_cstring("A house");
    rt_title(title);
    rt_screen_hide();
    EXPECT_TRUE(display_screen_hidden());
    rt_screen_show();
    EXPECT_FALSE(display_screen_hidden());
    rt_resize_mode(1, 2);
    const TestWindowCalls calls = test_window_calls();
    EXPECT_EQ(calls.title, "A house");
    EXPECT_EQ(calls.hides, 1);
    EXPECT_EQ(calls.shows, 1);
    EXPECT_EQ(calls.resize_kind, 1);
    EXPECT_EQ(calls.resize_value, 2);
}

TEST_F(WindowStatements, WithoutAFrontEndTheStatementsOnlyChangeTheRuntime) {
    rt_set_front_end(nullptr);
    rt_screen_hide();
    EXPECT_TRUE(display_screen_hidden());
    rt_fullscreen(7, 0);
    EXPECT_EQ(rt_control.error_pending.exchange(0), 5);
    rt_title(rts_from_cstring("nobody"));
    EXPECT_EQ(test_window_calls().titles, 0);
}

// The window's servicing: the smoothing is recorded, a refused kind makes no request.
TEST_F(WindowStatements, TheWindowRecordsTheSmoothingOfARefusedKind) {
    rt_set_front_end(&rt_window_front_end);
    rt_window.fullscreen_request.store(FULLSCREEN_NO_REQUEST);
    for (int32_t kind : {-1, 4, 100}) {
        rt_window.fullscreen_smooth.store(0);
        rt_fullscreen(kind, 1);
        EXPECT_EQ(rt_control.error_pending.exchange(0), 5) << kind;
        EXPECT_EQ(rt_window.fullscreen_smooth.load(), 1) << kind;
        EXPECT_EQ(rt_window.fullscreen_request.load(), FULLSCREEN_NO_REQUEST) << kind;
    }
    rt_resize_mode(1, STRETCH_SMOOTH);
    EXPECT_EQ(rt_window.follow_frame.load(), 0);
    EXPECT_EQ(rt_window.stretch_mode.load(), STRETCH_SMOOTH);
    rt_resize_mode(2, STRETCH_NONE);
    EXPECT_EQ(rt_window.follow_frame.load(), 1);
}

}  // namespace
