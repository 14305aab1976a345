// The checks of checked builds on the rules the composer rests on: one
// composer at a time, the ring's bookkeeping, and every changed row of the
// display page reported as written. Each broken rule must end the process
// with its message; the death tests are skipped in builds without the checks
// (TOL_CHECKED), where a broken ring is refused instead (tested here too).
#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "display_fixture.h"
#include "runtime/core/control.h"
#include "runtime/core/rt_check.h"
#include "runtime/display/frame_taking.h"

namespace {

// Death tests of the checks: each runs in a fresh process of its own
// (threadsafe style), whatever ran before it in this one.
class CheckedBuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RT_CHECKED) GTEST_SKIP() << "the runtime's checks are compiled out of this build (no TOL_CHECKED)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// A mode-12 page composed once, its frame presented.
ScreenImage* composed_mode12_page() {
    screen_setup(12);
    EXPECT_TRUE(compose_publishes());
    consume_frames();
    return display_page();
}

// --- one composer at a time ---

// The publish listener runs inside a composition: a second thread composing
// from there enters while the first is still inside.
void compose_on_another_thread() {
    std::thread([] { compose_frame(); }).join();
}

TEST_F(CheckedBuild, SecondComposerEnteringWhileOneComposesIsCaught) {
    EXPECT_DEATH(
        {
            ScreenImage* page = composed_mode12_page();
            frame_set_publish_listener(compose_on_another_thread);
            page->data[640 * 50] = 3;
            compose_frame();
        },
        "second composer entered while one was composing");
}

TEST(OneComposer, ThreadsTakingTurnsComposeEveryChange) {
    ScreenImage* page = composed_mode12_page();
    for (int n = 1; n <= 4; ++n) {
        page->data[640 * n] = uint8_t(n);
        bool published = false;
        // Odd turns on a thread of their own, as the frame thread and the
        // program thread take turns.
        if (n % 2)
            std::thread([&] { published = compose_publishes(); }).join();
        else
            published = compose_publishes();
        ASSERT_TRUE(published) << "turn " << n;
        EXPECT_EQ(newest_frame()[640 * n], page->palette[n]) << "turn " << n;
        consume_frames();
    }
}

// --- the ring's bookkeeping ---

// Ways to break the ring after one frame was published in slot `newest`.
struct BrokenRing {
    const char* name;
    void (*spoil)(int32_t newest);
};

const BrokenRing broken_rings[] = {
    // A buffer in the slot the next frame takes: drawing there could tear
    // a frame a presenter shows.
    {"buffer after the newest slot",
     [](int32_t newest) { display_frame_ring.slots[frame_ring_next(newest)].pixels = new uint32_t[16]; }},
    // A buffer in a slot far from oldest..newest.
    {"buffer in a slot outside the frames",
     [](int32_t newest) { display_frame_ring.slots[frame_ring_next(newest + 20)].pixels = new uint32_t[16]; }},
    // The newest frame without its buffer.
    {"newest slot without a buffer", [](int32_t newest) { display_frame_ring.slots[newest].pixels = nullptr; }},
};

TEST_F(CheckedBuild, BrokenRingBookkeepingIsCaughtAtTheNextFrame) {
    for (const BrokenRing& broken : broken_rings) {
        SCOPED_TRACE(broken.name);
        EXPECT_DEATH(
            {
                ScreenImage* page = composed_mode12_page();
                broken.spoil(newest_slot());
                page->data[640 * 70] = 5;
                compose_frame();
            },
            "frame ring: a slot outside oldest_slot..newest_slot holds a buffer, or one inside holds none");
    }
}

// Without the checks a buffer where the next frame goes is never drawn
// over nor dropped: the frame is not published, the picture shown stays.
TEST(BrokenRing, BufferInTheNextSlotIsLeftAloneWithoutTheChecks) {
    if (RT_CHECKED) GTEST_SKIP() << "checked builds stop at a broken ring (the death test above)";
    ScreenImage* page = composed_mode12_page();
    const int32_t before = newest_slot();
    uint32_t stray[16] = {7};
    FrameSlot& next = display_frame_ring.slots[frame_ring_next(before)];
    next.pixels = stray;
    page->data[640 * 70] = 5;
    EXPECT_FALSE(compose_publishes());
    EXPECT_EQ(newest_slot(), before);
    EXPECT_EQ(next.pixels, stray);
    EXPECT_EQ(stray[0], 7u);
    next.pixels = nullptr;
}

// --- rows written without their report ---

// Compositions between statements (automatic display off) compare only the
// reported rows; checked builds compare the rest too. A write of row
// `written`, reported as rows first to end - 1 (none when end is 0).
struct RowReport {
    const char* name;
    int32_t written, first, end;
    bool caught;
};

const RowReport row_reports[] = {
    {"reported", 200, 200, 201, false},
    {"reported among others", 479, 400, 480, false},
    {"not reported", 200, 0, 0, true},
    {"the row above reported", 201, 200, 201, true},
    {"the last row not reported", 479, 0, 479, true},
};

// A page composed twice between statements, so that the next composition
// compares the reported rows alone.
ScreenImage* page_composed_between_statements() {
    screen_setup(12);
    rt_control.auto_display.store(RT_AUTO_DISPLAY_OFF);
    ScreenImage* page = display_page();
    EXPECT_NE(page->rows_since_frame, nullptr);
    compose_frame_between_statements();
    page->data[0] = 9;
    img_rows_written(page, 0, 1);
    compose_frame_between_statements();
    consume_frames();
    return page;
}

void write_row(ScreenImage* page, const RowReport& r) {
    page->data[640 * r.written + 17] = 12;
    if (r.end > 0) img_rows_written(page, r.first, r.end);
}

TEST_F(CheckedBuild, RowWrittenWithoutItsReportIsCaught) {
    for (const RowReport& r : row_reports) {
        if (!r.caught) continue;
        SCOPED_TRACE(r.name);
        EXPECT_DEATH(
            {
                ScreenImage* page = page_composed_between_statements();
                write_row(page, r);
                compose_frame_between_statements();
            },
            "differs from the composed copy but was not reported as written");
    }
}

TEST(RowReports, ReportedRowsAreComposedBetweenStatements) {
    for (const RowReport& r : row_reports) {
        if (r.caught) continue;
        SCOPED_TRACE(r.name);
        ScreenImage* page = page_composed_between_statements();
        const int32_t before = newest_slot();
        write_row(page, r);
        compose_frame_between_statements();
        ASSERT_NE(newest_slot(), before);
        EXPECT_EQ(newest_frame()[640 * r.written + 17], page->palette[12]);
        consume_frames();
    }
}

}  // namespace
