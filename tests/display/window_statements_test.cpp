// The window statements' effects on WindowState that need no window: a bad
// full-screen kind and the resize mode.
#include <gtest/gtest.h>
#include "runtime/core/control.h"
#include "runtime/display/window.h"

namespace {

class WindowStatements : public ::testing::Test {
protected:
    void SetUp() override {
        rt_control.error_pending.store(0);
        rt_window.fullscreen_smooth.store(0);
        rt_window.fullscreen_request.store(-1);
    }
    void TearDown() override { rt_control.error_pending.store(0); }
};

// The smoothing option is recorded first, even for a kind that is then refused.
TEST_F(WindowStatements, FullScreenOfAnUnknownKindKeepsTheSmoothingAndRaisesError5) {
    for (int32_t kind : {-1, 4, 100}) {
        rt_window.fullscreen_smooth.store(0);
        rt_fullscreen(kind, 1);
        EXPECT_EQ(rt_control.error_pending.exchange(0), 5) << kind;
        EXPECT_EQ(rt_window.fullscreen_smooth.load(), 1) << kind;
        EXPECT_EQ(rt_window.fullscreen_request.load(), -1) << "no request for kind " << kind;
    }
    rt_fullscreen(9, 0);
    EXPECT_EQ(rt_control.error_pending.exchange(0), 5);
    EXPECT_EQ(rt_window.fullscreen_smooth.load(), 0);
}

}  // namespace
