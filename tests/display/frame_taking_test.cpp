// Taking frames for a front end: the handed frame stays intact until the
// presenter's next take however far the composer runs on and recycles, the
// rows named changed are those that changed since the presented frame (over
// skipped frames, across page kinds and sizes), and the pause rule.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "display_fixture.h"
#include "runtime/core/control.h"
#include "runtime/display/frame_taking.h"
#include "runtime/screen/pages.h"
#include "tests/support/presented_frames.h"

namespace {

// Paints pixel rows first to last - 1 of the mode-12 page in colour.
void paint_rows(int32_t first, int32_t last, uint8_t colour) {
    ScreenImage* page = display_page();
    std::memset(page->data + size_t(first) * page->width, colour, size_t(last - first) * page->width);
}

std::vector<int32_t> changed_rows(const FrameView& view) {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < view.height; ++y)
        if (frame_row_changed(view, y)) rows.push_back(y);
    return rows;
}

std::vector<int32_t> row_range(int32_t first, int32_t last) {
    std::vector<int32_t> rows;
    for (int32_t y = first; y < last; ++y) rows.push_back(y);
    return rows;
}

class FrameTaking : public ::testing::Test {
protected:
    void SetUp() override {
        rt_control.paused.store(0);
        screen_setup(12);
    }
    void TearDown() override { rt_control.paused.store(0); }
    PresentedFrames presented;
    FramePresenter presenter;
};

// The interleaving that once crashed: the presenter holds a frame while the
// composer publishes far past it and recycles every buffer it may. The held
// frame must neither be freed nor drawn over until the presenter takes again;
// after that it may be, and is, recycled.
TEST_F(FrameTaking, AHandedFrameStaysIntactUntilTheNextTakeWhileTheComposerRecycles) {
    paint_rows(0, 480, 1);
    ASSERT_TRUE(compose_publishes());
    // Older frames, released by the take below, give the composer buffers to recycle.
    for (int n = 0; n < 6; ++n) {
        paint_rows(0, 480, uint8_t(2 + n % 2));
        ASSERT_TRUE(compose_publishes());
    }
    paint_rows(0, 480, 5);
    ASSERT_TRUE(compose_publishes());
    const FrameView held = frame_take(presenter);
    ASSERT_NE(held.pixels, nullptr);
    const std::vector<uint32_t> snapshot(held.pixels, held.pixels + size_t(held.width) * held.height);
    ASSERT_EQ(snapshot[0], display_page()->palette[5]);

    for (int n = 0; n < 20; ++n) {
        paint_rows(0, 480, uint8_t(6 + n % 4));
        ASSERT_TRUE(compose_publishes()) << n;
        ASSERT_EQ(display_frame_ring.slots[held.slot].pixels, held.pixels) << "the held buffer was taken away at " << n;
        ASSERT_EQ(0, std::memcmp(held.pixels, snapshot.data(), snapshot.size() * 4)) << "drawn over at " << n;
    }
    // The held frame was not presented: the next take still hands the newest.
    const FrameView next = frame_take(presenter);
    ASSERT_NE(next.pixels, nullptr);
    EXPECT_NE(next.slot, held.slot);
    frame_presented(presenter, next);
    // Released now: the composer frees or reuses the old slot's buffer.
    for (int n = 0; n < 8; ++n) {
        paint_rows(0, 480, uint8_t(1 + n % 2));
        ASSERT_TRUE(compose_publishes());
    }
    EXPECT_EQ(display_frame_ring.slots[held.slot].pixels, nullptr) << "the released frame's buffer stays held";
}

TEST_F(FrameTaking, NothingIsHandedTwiceAndNothingBeforeTheFirstFrame) {
    EXPECT_EQ(frame_take(presenter).pixels, nullptr);
    ASSERT_TRUE(compose_publishes());
    const FrameView first = frame_take(presenter);
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(changed_rows(first).size(), 480u) << "a presenter that showed nothing gets every row";
    frame_presented(presenter, first);
    EXPECT_EQ(frame_take(presenter).pixels, nullptr);
    EXPECT_TRUE(presented_frame_in_slot(first.slot));
}

// A presenter that looks on a tick asks whether a frame waits, which
// releases nothing, and releases the frames it passes over on its own: the
// newest stays for it to take, and a frame is waiting until it presents it.
TEST_F(FrameTaking, AskingReleasesNothingAndReleasingKeepsTheNewest) {
    EXPECT_FALSE(frame_waiting(presenter)) << "before the first frame";
    for (int n = 0; n < 3; ++n) {
        paint_rows(0, 480, uint8_t(1 + n));
        ASSERT_TRUE(compose_publishes());
    }
    const int32_t oldest = display_frame_ring.oldest_slot.load();
    const int32_t newest = newest_slot();
    ASSERT_NE(oldest, newest);
    EXPECT_TRUE(frame_waiting(presenter));
    for (int32_t s = oldest; s != newest; s = frame_ring_next(s))
        EXPECT_EQ(display_frame_ring.slots[s].consumed.load(), 0) << "asking released slot " << s;

    frame_release_older(presenter);
    for (int32_t s = oldest; s != newest; s = frame_ring_next(s))
        EXPECT_EQ(display_frame_ring.slots[s].consumed.load(), 1) << "slot " << s << " was not released";
    EXPECT_EQ(display_frame_ring.slots[newest].consumed.load(), 0) << "the newest frame was released untaken";
    EXPECT_TRUE(frame_waiting(presenter)) << "releasing took the newest frame away";

    const FrameView view = frame_take(presenter);
    ASSERT_EQ(view.slot, newest);
    EXPECT_TRUE(frame_waiting(presenter)) << "taken but not presented yet";
    frame_presented(presenter, view);
    EXPECT_FALSE(frame_waiting(presenter));
}

TEST_F(FrameTaking, TheRowsChangedSinceThePresentedFrameAreNamedOverSkippedFrames) {
    ASSERT_TRUE(compose_publishes());
    frame_presented(presenter, frame_take(presenter));
    paint_rows(100, 102, 4);
    ASSERT_TRUE(compose_publishes());
    FrameView view = frame_take(presenter);
    ASSERT_NE(view.pixels, nullptr);
    EXPECT_EQ(changed_rows(view), row_range(100, 102));
    frame_presented(presenter, view);
    // Two frames composed, neither presented: the third names both changes.
    paint_rows(10, 11, 4);
    ASSERT_TRUE(compose_publishes());
    paint_rows(300, 303, 4);
    ASSERT_TRUE(compose_publishes());
    view = frame_take(presenter);
    std::vector<int32_t> expected = row_range(10, 11);
    for (int32_t y : row_range(300, 303)) expected.push_back(y);
    EXPECT_EQ(changed_rows(view), expected);
    frame_presented(presenter, view);
    // A colour change changes every row that shows it: all of them here.
    display_page()->palette[0] = 0xFF123456u;
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(changed_rows(frame_take(presenter)).size(), 480u);
}

TEST_F(FrameTaking, OnATextPageTheRowsOfTheCellsThatChangedAreNamed) {
    screen_setup(0);
    ScreenImage* page = display_page();
    page->cursor_visible = 0;
    ASSERT_TRUE(compose_publishes());
    frame_presented(presenter, frame_take(presenter));
    page->data[(3 * page->width + 5) * 2] = 'X';
    ASSERT_TRUE(compose_publishes());
    const FrameView view = frame_take(presenter);
    ASSERT_NE(view.pixels, nullptr);
    EXPECT_EQ(changed_rows(view), row_range(3 * 16, 4 * 16));
    frame_presented(presenter, view);
    // Another page kind and size: every row is new.
    screen_setup(12);
    ASSERT_TRUE(compose_publishes());
    const FrameView other = frame_take(presenter);
    EXPECT_EQ(other.height, 480);
    EXPECT_EQ(changed_rows(other).size(), 480u);
}

TEST_F(FrameTaking, WhilePausedNothingIsHandedAndAfterwardsTheRowsSinceThePresentedFrame) {
    ASSERT_TRUE(compose_publishes());
    frame_presented(presenter, frame_take(presenter));
    rt_control.paused.fetch_or(RT_PAUSED);
    paint_rows(200, 201, 3);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(frame_take(presenter).pixels, nullptr);
    paint_rows(400, 401, 3);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(frame_take(presenter).pixels, nullptr);
    rt_control.paused.fetch_and(static_cast<uint8_t>(~RT_PAUSED));
    const FrameView view = frame_take(presenter);
    ASSERT_NE(view.pixels, nullptr);
    EXPECT_EQ(changed_rows(view), (std::vector<int32_t>{200, 400}));
}

// A window unmapped and mapped again while the program is paused has lost
// its picture: it is handed the picture it showed when the pause began,
// whole, though newer frames were composed meanwhile and the composer has
// recycled that frame's slot; the pause still holds, and once it ends the
// newest frame comes with the rows changed since that picture.
TEST_F(FrameTaking, APictureLostWhilePausedIsHandedAgainAsItWas) {
    paint_rows(0, 480, 1);
    ASSERT_TRUE(compose_publishes());
    const FrameView shown = frame_take(presenter);
    ASSERT_NE(shown.pixels, nullptr);
    frame_presented(presenter, shown);
    const std::vector<uint32_t> picture(shown.pixels, shown.pixels + size_t(shown.width) * shown.height);

    rt_control.paused.fetch_or(RT_PAUSED);
    for (int n = 0; n < 12; ++n) {
        paint_rows(200, 201, uint8_t(2 + n % 2));
        paint_rows(400, 401, uint8_t(4 + n % 2));
        ASSERT_TRUE(compose_publishes()) << n;
        ASSERT_EQ(frame_take(presenter).pixels, nullptr) << "handed while paused at " << n;
    }
    for (int32_t s = 1; s <= FRAME_RING_SLOTS; ++s) {
        const FrameSlot& slot = display_frame_ring.slots[s];
        ASSERT_FALSE(slot.pixels != nullptr && slot.serial == shown.serial) << "the shown frame is still in the ring";
    }

    for (int loss = 0; loss < 2; ++loss) {
        frame_presenter_forget(presenter);
        ASSERT_TRUE(frame_waiting(presenter)) << "loss " << loss;
        const FrameView again = frame_take(presenter);
        ASSERT_NE(again.pixels, nullptr) << "nothing to show again after loss " << loss;
        EXPECT_EQ(again.serial, shown.serial);
        ASSERT_EQ(again.width, shown.width);
        ASSERT_EQ(again.height, shown.height);
        EXPECT_EQ(0, std::memcmp(again.pixels, picture.data(), picture.size() * 4)) << "loss " << loss;
        EXPECT_EQ(changed_rows(again).size(), 480u);
        frame_presented(presenter, again);
        EXPECT_FALSE(frame_waiting(presenter)) << "the pause no longer holds after loss " << loss;
        EXPECT_EQ(frame_take(presenter).pixels, nullptr) << "loss " << loss;
        paint_rows(300, 301, uint8_t(6 + loss));
        ASSERT_TRUE(compose_publishes());
    }

    rt_control.paused.fetch_and(static_cast<uint8_t>(~RT_PAUSED));
    const FrameView after = frame_take(presenter);
    ASSERT_NE(after.pixels, nullptr);
    EXPECT_GT(after.serial, shown.serial);
    EXPECT_EQ(changed_rows(after), (std::vector<int32_t>{200, 300, 400}));
    EXPECT_EQ(after.pixels[size_t(300) * after.width], display_page()->palette[7]);
}

// The edges of a picture lost while paused: lost before anything was
// composed after the shown frame (its slot still holds it), lost having
// shown nothing (the newest frame is better than none), lost before the
// pause began.
TEST_F(FrameTaking, APictureLostWhilePausedAtTheEdges) {
    struct Case {
        const char* name;
        bool present_first;  // a frame is shown before the pause
        bool forget_before_pause;
        bool compose_in_pause;  // a frame is composed while paused, before the loss
    };
    const Case cases[] = {Case{"nothing newer composed", true, false, false},
                          Case{"lost before the pause", true, true, true},
                          Case{"nothing shown", false, false, true}};
    uint8_t colour = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt_control.paused.store(0);
        presenter = FramePresenter{};
        paint_rows(0, 480, ++colour);
        ASSERT_TRUE(compose_publishes());
        const FrameView first = frame_take(presenter);
        ASSERT_NE(first.pixels, nullptr);
        const std::vector<uint32_t> picture(first.pixels, first.pixels + size_t(first.width) * first.height);
        if (c.present_first) frame_presented(presenter, first);
        if (c.forget_before_pause) frame_presenter_forget(presenter);
        rt_control.paused.fetch_or(RT_PAUSED);
        if (c.compose_in_pause) {
            paint_rows(0, 480, ++colour);
            ASSERT_TRUE(compose_publishes());
        }
        frame_presenter_forget(presenter);
        const FrameView again = frame_take(presenter);
        ASSERT_NE(again.pixels, nullptr);
        EXPECT_EQ(changed_rows(again).size(), 480u);
        if (c.present_first) {
            EXPECT_EQ(again.serial, first.serial);
            EXPECT_EQ(0, std::memcmp(again.pixels, picture.data(), picture.size() * 4));
        } else {
            EXPECT_EQ(again.serial, display_frame_ring.slots[newest_slot()].serial);
        }
        frame_presented(presenter, again);
        EXPECT_EQ(frame_take(presenter).pixels, nullptr) << "the pause holds";
    }
}

TEST_F(FrameTaking, AForgottenPictureGetsTheNewestFrameWhole) {
    ASSERT_TRUE(compose_publishes());
    const FrameView first = frame_take(presenter);
    frame_presented(presenter, first);
    frame_presenter_forget(presenter);
    const FrameView again = frame_take(presenter);
    ASSERT_NE(again.pixels, nullptr);
    EXPECT_EQ(again.serial, first.serial);
    EXPECT_EQ(changed_rows(again).size(), 480u);
}

// A display thread that sleeps between frames is woken by the listener: it
// hears of every frame published, once, and of nothing else (a composition
// that finds the page unchanged publishes nothing).
TEST_F(FrameTaking, TheListenerHearsOfEachPublishedFrameOnce) {
    static int heard = 0;
    heard = 0;
    frame_set_publish_listener([] { ++heard; });
    paint_rows(0, 16, 1);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(compose_publishes());
    EXPECT_EQ(heard, 1) << "an unchanged page is no frame";
    paint_rows(16, 32, 2);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(heard, 2);
    frame_set_publish_listener(nullptr);
    paint_rows(32, 48, 3);
    ASSERT_TRUE(compose_publishes());
    EXPECT_EQ(heard, 2) << "nobody is told once the listener is taken away";
}

// A front end may show each frame on the composing thread, from the
// listener: the take there hands the frame just published, with the rows
// changed since the one before it, and releases the older slots, so the
// composer recycles its buffers and never finds the ring full however many
// frames pass.
TEST_F(FrameTaking, AListenerThatTakesEachFrameGetsItWithItsRowsAndTheRingNeverFills) {
    static FramePresenter shown;
    static std::vector<FrameView> taken;
    shown = FramePresenter{};
    taken.clear();
    frame_set_publish_listener([] {
        const FrameView view = frame_take(shown);
        if (view.pixels != nullptr) frame_presented(shown, view);
        taken.push_back(view);
    });
    for (int n = 0; n < 3 * FRAME_RING_SLOTS; ++n) {
        const int32_t row = (n % 30) * 16;
        const int32_t colour = 1 + (n + n / 30) % 15;  // never the colour the row has
        paint_rows(row, row + 16, uint8_t(colour));
        ASSERT_TRUE(compose_publishes()) << "frame " << n;
        ASSERT_EQ(taken.size(), size_t(n) + 1);
        const FrameView& view = taken.back();
        ASSERT_NE(view.pixels, nullptr) << "frame " << n;
        EXPECT_EQ(view.pixels[size_t(row) * view.width + 7], display_page()->palette[colour]) << "frame " << n;
        if (n > 0) {
            EXPECT_EQ(view.serial, taken[size_t(n) - 1].serial + 1) << "frame " << n;
            EXPECT_EQ(changed_rows(view), row_range(row, row + 16)) << "frame " << n;
        }
        EXPECT_LE(allocated_slots(), 5) << "frame " << n;
    }
    frame_set_publish_listener(nullptr);
}

}  // namespace
