// The MouseEventQueue: records appended by the window's mouse callbacks and
// the raw-movement hook, its overflow, and the reading functions.
#include <gtest/gtest.h>
#include <GL/freeglut.h>
#include "runtime/window/glut_events.h"
#include "runtime/core/control.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/mouse.h"
#include "tests/support/runtime_harness.h"

namespace {

// A plain comparable copy of a MouseEvent's fields, so that a whole list of records can be
// compared and printed in one step.
struct Rec {
    int x, y;
    uint32_t buttons;
    int mx, my;
    bool operator==(const Rec&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << "{" << r.x << "," << r.y << " b=" << r.buttons << " m=" << r.mx << "," << r.my << "}";
}

// The records after `from` up to and including the write index.
std::vector<Rec> records_after(uint32_t from) {
    std::vector<Rec> out;
    // The index is incremented before each read, so record `from` itself is skipped; for example,
    // with from 0 and write 2, records 1 and 2 are returned. The mask wraps only because the size
    // is a power of two.
    for (uint32_t i = from; i != input_mouse_queue.write;) {
        i = (i + 1) & (MOUSE_QUEUE_SIZE - 1);
        MouseEvent e = mouse_record(i);
        out.push_back({e.x, e.y, e.buttons, e.move_x, e.move_y});
    }
    return out;
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is reset and the pending error is cleared, so an error raised by the
        // button-number test cannot affect the tests that follow.
        mouse_queue_reset();
        rt_control.error_pending.store(0);
    }
};

TEST_F(MouseTest, RecordIsTwelveBytes) { EXPECT_EQ(sizeof(MouseEvent), 12u); }

TEST_F(MouseTest, LeftButtonPressAndRelease) {
    window_mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    window_mouse_button(GLUT_LEFT_BUTTON, GLUT_UP, 11, 21);
    EXPECT_EQ(records_after(0), (std::vector<Rec>{{10, 20, 1, 0, 0}, {11, 21, 0, 0, 0}}));
}

TEST_F(MouseTest, ButtonsAccumulateAndOtherButtonsOrStatesAreIgnored) {
    window_mouse_button(GLUT_RIGHT_BUTTON, GLUT_DOWN, 1, 1);
    window_mouse_button(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 2, 2);
    window_mouse_button(3, GLUT_DOWN, 3, 3);
    window_mouse_button(GLUT_LEFT_BUTTON, 7, 4, 4);
    window_mouse_button(GLUT_RIGHT_BUTTON, GLUT_UP, 5, 5);
    // Right gives 4 and middle adds 2 to make 6, button 3 and state 7 change nothing, and
    // releasing right clears its 4, leaving 2.
    EXPECT_EQ(records_after(0), (std::vector<Rec>{{1, 1, 4, 0, 0}, {2, 2, 6, 0, 0}, {5, 5, 2, 0, 0}}));
}

TEST_F(MouseTest, WheelStepsAreAPairOfRecords) {
    window_mouse_wheel(0, 1, 7, 8);
    window_mouse_button(GLUT_RIGHT_BUTTON, GLUT_DOWN, 7, 8);
    window_mouse_wheel(0, 1, 7, 8);
    window_mouse_wheel(0, -1, 7, 8);
    window_mouse_wheel(0, 0, 7, 8);
    // Each wheel step adds a record with 8 (one way) or 16 (the other) on top of the held buttons,
    // then a record with the buttons alone; a step of 0 adds no records.
    EXPECT_EQ(records_after(0), (std::vector<Rec>{{7, 8, 8, 0, 0},
                                                  {7, 8, 0, 0, 0},
                                                  {7, 8, 4, 0, 0},
                                                  {7, 8, 12, 0, 0},
                                                  {7, 8, 4, 0, 0},
                                                  {7, 8, 20, 0, 0},
                                                  {7, 8, 4, 0, 0}}));
}

TEST_F(MouseTest, MotionAppendsTwoRecordsKeepingTheButtons) {
    window_mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    window_mouse_motion(30, 40);
    // Starting after record 1 skips the press record; the motion's two records both keep the held
    // left button (1).
    EXPECT_EQ(records_after(1), (std::vector<Rec>{{30, 40, 1, 0, 0}, {30, 40, 1, 0, 0}}));
}

TEST_F(MouseTest, RawMovementThroughTheWindowHook) {
    window_mouse_motion(5, 6);
    // The hook returns 0 and adds a record carrying the movement, followed by a record with no
    // movement; starting after record 2 skips the two records from the earlier motion.
    EXPECT_EQ(rt_window_hook(HOOK_RAW_MOUSE, -3, 4), 0);
    EXPECT_EQ(records_after(2), (std::vector<Rec>{{5, 6, 0, -3, 4}, {5, 6, 0, 0, 0}}));
}

TEST_F(MouseTest, FullQueueLosesTheOldestUnreadRecord) {
    // Writes records at indices 1 to MOUSE_QUEUE_SIZE - 1, which fills every slot except slot 0;
    // read still points at 0.
    for (int i = 1; i <= MOUSE_QUEUE_SIZE - 1; i++) window_mouse_button(GLUT_LEFT_BUTTON, i % 2 ? GLUT_DOWN : GLUT_UP, i, 0);
    EXPECT_EQ(input_mouse_queue.read, 0u) << "65535 unread records still fit";
    // This write wraps to index 0, the slot read points at, so read moves on to 1 and record 1 is
    // dropped unread.
    window_mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 65536, 0);
    EXPECT_EQ(input_mouse_queue.read, 1u);
    EXPECT_EQ(input_mouse_queue.write, 0u);
    // Reading now starts after the lost record 1: with x 2.
    EXPECT_EQ(rt_mouse_input(), -1);
    EXPECT_EQ(rt_mouse_x(), 2);
}

TEST_F(MouseTest, ReadingWalksTheRecords) {
    EXPECT_EQ(rt_mouse_input(), 0) << "empty";
    window_mouse_button(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 50);
    window_mouse_button(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 101, 51);
    window_mouse_wheel(0, 1, 102, 52);
    window_mouse_wheel(0, -1, 102, 52);

    struct Expect {
        int x, y, left, right, middle, wheel;
    };
    // A button reads -1 while held; the wheel reads -1 on the record with the 8 bit, 1 on the
    // record with the 16 bit, and 0 on the records that follow them.
    const Expect seq[] = {
        {100, 50, 0, -1, 0, 0}, {101, 51, 0, -1, -1, 0}, {102, 52, 0, -1, -1, -1},
        {102, 52, 0, -1, -1, 0}, {102, 52, 0, -1, -1, 1}, {102, 52, 0, -1, -1, 0},
    };
    for (const Expect& e : seq) {
        ASSERT_EQ(rt_mouse_input(), -1);
        EXPECT_EQ(rt_mouse_x(), e.x);
        EXPECT_EQ(rt_mouse_y(), e.y);
        EXPECT_EQ(rt_mouse_button(1), e.left);
        EXPECT_EQ(rt_mouse_button(2), e.right);
        EXPECT_EQ(rt_mouse_button(3), e.middle);
        EXPECT_EQ(rt_mouse_wheel(), e.wheel);
    }
    EXPECT_EQ(rt_mouse_input(), 0);
    EXPECT_EQ(rt_control.error_pending.load(), 0);
}

TEST_F(MouseTest, ButtonNumberBelowOneIsIllegal) {
    // The harness hooks are installed so that the error raised for button 0 is recorded, here as
    // 5.
    harness_install_hooks();
    EXPECT_EQ(rt_mouse_button(0), 0);
    EXPECT_EQ(rt_control.error_pending.load(), 5);
}

TEST_F(MouseTest, PositionsGoThroughTheWindowMapping) {
    // x = (110 - 10) * 0.5 = 50 and y = (70 - 20) * 0.5 = 25; the second motion gives 245 and -10,
    // which are clamped to 99 and 0.
    rt_mouse_set_mapping(10, 20, 0.5f, 0.5f, 99, 49);
    window_mouse_motion(110, 70);
    window_mouse_motion(500, 0);
    ASSERT_EQ(rt_mouse_input(), -1);
    EXPECT_EQ(rt_mouse_x(), 50);
    EXPECT_EQ(rt_mouse_y(), 25);
    // Skips the second record of the first motion, since each motion adds two.
    rt_mouse_input();
    ASSERT_EQ(rt_mouse_input(), -1);
    EXPECT_EQ(rt_mouse_x(), 99) << "clamped to the frame";
    EXPECT_EQ(rt_mouse_y(), 0);
}

}  // namespace
