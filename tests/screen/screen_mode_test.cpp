// The screen statement: the start-up text screen, the switch to mode 12 and
// the other modes, page roles, the hand-shake with the frame composer, its
// argument errors, the width statement, and the page copy.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "runtime/display/frame_composer.h"
#include "tests/screen/screen_fixture.h"

namespace {

using ScreenMode = ScreenTest;

// Frees an image the test made, with its memory.
void discard(int32_t index) {
    // Data and palette are freed before the index because releasing the index zeroes the record
    // and loses both pointers.
    std::free(img_get(index)->data);
    std::free(img_get(index)->palette);
    img_free_index(index);
}

TEST_F(ScreenMode, StartUpTextScreenHasEightPagesInTheVideoArea) {
    // SetUp's rt_screen(0, ...) built eight text pages at indices 2 to 9. Each one wraps
    // rt_conv_memory at 0xB8000 + p*4096; 80*25 cells of 2 bytes take 4000 of those 4096 bytes.
    ASSERT_GE(rt_pages.count, 8);
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(rt_pages.entries[p], 2 + p);
        const ScreenImage* page = img_get(rt_pages.entries[p]);
        EXPECT_EQ(page->is_text, 1);
        EXPECT_EQ(page->width, 80);
        EXPECT_EQ(page->height, 25);
        EXPECT_EQ(page->font, 16);
        EXPECT_EQ(page->data, rt_conv_memory + 0xB8000 + p * 4096);
        EXPECT_EQ(page->flags & IMG_OWNS_DATA, 0u);
        EXPECT_NE(page->flags & IMG_SCREEN_PAGE, 0u);
        EXPECT_EQ(page->view_top, 1);
        EXPECT_EQ(page->view_bottom, 24);
        EXPECT_EQ(page->cursor_visible, 0);
        EXPECT_EQ(page->fg_colour, 7u);
        if (p > 0) {
            // In text mode every page has a palette of its own, unlike the pixel modes, where
            // later pages share page 0's palette.
            EXPECT_NE(page->palette, img_get(rt_pages.entries[0])->palette) << "own palette";
        }
    }
    // The *_page fields hold image indices, not page numbers, so page 0 shows up as 2. display is
    // read with load() because it is atomic.
    EXPECT_EQ(rt_pages.display_page, 2);
    EXPECT_EQ(rt_pages.write_page, 2);
    EXPECT_EQ(rt_pages.source_page, 2);
    EXPECT_EQ(rt_pages.display.load(), img_get(2));
    EXPECT_EQ(rt_pages.write, img_get(2));
    // 65536 bytes from 0xB8000 is twice the 8*4096 the pages use, and all of it holds 0x20/0x07
    // pairs after start-up.
    for (uint32_t i = 0; i < 65536; i += 2) {
        ASSERT_EQ(rt_conv_memory[0xB8000 + i], 0x20);
        ASSERT_EQ(rt_conv_memory[0xB8001 + i], 0x07);
    }
    EXPECT_EQ(rt_default_screen_untouched, 1);
}

TEST_F(ScreenMode, Mode12ReusesIndexTwoAndPageOneGetsIndexNine) {
    mode12();
    // Page 0 keeps index 2 while indices 3 to 9 are released. Because reuse is last-freed-first,
    // the next page created takes 9, the last index put on the free list.
    EXPECT_EQ(rt_pages.entries[0], 2);
    EXPECT_EQ(rt_pages.count, 1);
    const ScreenImage* page0 = rt_pages.write;
    EXPECT_EQ(page0, img_get(2));
    EXPECT_EQ(rt_pages.display.load(), page0);
    EXPECT_EQ(page0->width, 640);
    EXPECT_EQ(page0->height, 480);
    EXPECT_EQ(page0->mode, 12);
    EXPECT_EQ(page0->font, 16);
    EXPECT_EQ(page0->fg_colour, 15u);
    EXPECT_EQ(page0->bg_colour, 0u);
    EXPECT_EQ(page0->view_top, 1);
    EXPECT_EQ(page0->view_bottom, 29);
    EXPECT_EQ(page0->cursor_row, 1);
    EXPECT_EQ(page0->cursor_col, 1);
    EXPECT_EQ(std::memcmp(page0->palette, rt_palette_256, 16 * 4), 0);
    EXPECT_NE(page0->flags & IMG_SCREEN_PAGE, 0u);
    EXPECT_EQ(rt_default_screen_untouched, 0);
    for (int p = 3; p <= 9; ++p) EXPECT_FALSE(img_handle_valid(-p)) << "old page index " << p << " freed";

    // Copying to page 1 creates that page on demand, which brings count up to 2.
    rt_pcopy(0, 1);
    ASSERT_EQ(take_error(), 0);
    ASSERT_GE(rt_pages.count, 2);
    EXPECT_EQ(rt_pages.entries[1], 9);
    const ScreenImage* page1 = img_get(9);
    // The new page points at page 0's palette without owning it, so only page 0 frees it.
    EXPECT_EQ(page1->palette, page0->palette) << "pages of a mode share page 0's palette";
    EXPECT_EQ(page1->flags & IMG_OWNS_PALETTE, 0u);
    EXPECT_NE(page1->flags & IMG_SCREEN_PAGE, 0u);
    EXPECT_EQ(rt_pages.write, page0) << "the copy does not change roles";
}

TEST_F(ScreenMode, ModeChangeKeepsAnEightyBySixtyGrid) {
    mode12();
    // Font 8 on 640x480 gives an 80x60 grid.
    img_set_font(8, rt_pages.write);
    // Mode 11 has the same 640x480 size, so the 80x60 grid survives the switch with font 8 and
    // view_bottom 59.
    rt_screen(11, 0, 0, 1);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(rt_pages.write->mode, 11);
    EXPECT_EQ(rt_pages.write->font, 8);
    EXPECT_EQ(rt_pages.write->view_bottom, 59);
    // Passing through 80x25 text means the next switch to mode 12 starts again from font 16, with
    // 480/16 = 30 rows.
    rt_screen(0, 0, 0, 1);
    rt_screen(12, 0, 0, 1);
    EXPECT_EQ(rt_pages.write->font, 16) << "after 80x25 text, 80x30";
}

TEST_F(ScreenMode, EveryModeBuildsItsPageZero) {
    struct Case {
        int32_t mode, width, height, font;
    };
    const Case cases[] = {{1, 320, 200, 8},  {2, 640, 200, 8},  {7, 320, 200, 8},   {8, 640, 200, 8},
                          {9, 640, 350, 14}, {10, 640, 350, 14}, {11, 640, 480, 16}, {12, 640, 480, 16},
                          {13, 320, 200, 8}, {0, 80, 25, 16}};
    // The modes run one after another in a single test, so each case also covers changing from the
    // mode before it; mode 0 comes last and ends back on text.
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        rt_screen(c.mode, 0, 0, 1);
        ASSERT_EQ(take_error(), 0);
        const ScreenImage* w = rt_pages.write;
        EXPECT_EQ(w->mode, c.mode);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->height, c.height);
        EXPECT_EQ(w->font, c.font);
        EXPECT_EQ(rt_pages.display.load(), w);
        EXPECT_NE(w->flags & IMG_SCREEN_PAGE, 0u);
    }
}

TEST_F(ScreenMode, Mode13LivesInConvMemoryAndIsCleared) {
    // 320*200 = 64000 bytes at one byte per pixel. The 0x55 pre-fill proves that the mode switch
    // clears that memory.
    std::memset(rt_conv_memory + 0xA0000, 0x55, 64000);
    rt_screen(13, 0, 0, 1);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(rt_pages.write->data, rt_conv_memory + 0xA0000);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(rt_conv_memory[0xA0000 + i], 0);
}

TEST_F(ScreenMode, SameModeAgainChangesNothing) {
    mode12();
    print("keep me");
    rt_prev_frame_valid = 1;
    const ScreenImage* before = rt_pages.write;
    // Asking for the current mode again neither rebuilds the page nor clears the composer's
    // previous frame.
    rt_screen(12, 0, 0, 1);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(rt_pages.write, before);
    EXPECT_EQ(screen_row(1, true), "keep me");
    EXPECT_EQ(rt_prev_frame_valid.load(), 1) << "no change, so the composer's frame stays valid";
}

TEST_F(ScreenMode, BadArgumentsRaiseErrorsAndChangeNothing) {
    mode12();
    print("still here");
    // The image is created and freed at once, so -image is a handle of the right form that no
    // longer names anything.
    int32_t image = img_create(16, 16, 256);
    discard(image);  // a handle that is no longer valid
    struct Case {
        int32_t mode, active, visual, flags, error;
    };
    // Bit 1 of flags marks the mode as given, 4 the active page and 8 the visual page, so 5 is
    // 1|4, 9 is 1|8 and 13 is 1|4|8. The last case pairs a bad mode with valid pages and must
    // still fail before any page is created.
    const Case cases[] = {
        {3, 0, 0, 1, 5},    {4, 0, 0, 1, 5},    {6, 0, 0, 1, 5},     {14, 0, 0, 1, 5},   {32, 0, 0, 1, 5},
        {256, 0, 0, 1, 5},  {-image, 0, 0, 1, 258}, {-1, 0, 0, 1, 258}, {-100000, 0, 0, 1, 258},
        {12, -1, 0, 5, 5},  {12, 0, -1, 9, 5},  {0, -1, 0, 4, 5},    {4, 1, 1, 13, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " active " << c.active << " visual " << c.visual);
        // An unchanged next index shows that no image index was taken, even briefly.
        const int32_t next = img_next_index();
        rt_screen(c.mode, c.active, c.visual, c.flags);
        EXPECT_EQ(take_error(), c.error);
        EXPECT_EQ(rt_pages.entries[0], 2);
        EXPECT_EQ(rt_pages.write, img_get(2));
        EXPECT_EQ(rt_pages.count, 1) << "no page was created";
        EXPECT_EQ(img_next_index(), next);
        EXPECT_EQ(screen_row(1, true), "still here");
    }
}

// The active page is made sure of before the visual page is checked: a bad
// visual page is still an error, after the active page has been created.
TEST_F(ScreenMode, ActivePageIsEnsuredBeforeTheVisualPageIsChecked) {
    // Mode 0 here carries no mode bit, so the screen stays in mode 12. Page 2 is created for the
    // active page before the visual page -1 is rejected with error 5.
    mode12();
    rt_screen(0, 2, -1, 4 | 8);
    EXPECT_EQ(take_error(), 5);
    ASSERT_GE(rt_pages.count, 3);
    EXPECT_NE(rt_pages.entries[2], 0) << "page 2 exists";
    EXPECT_EQ(rt_pages.write, img_get(rt_pages.entries[0])) << "no page changed its role";
    EXPECT_EQ(rt_pages.display.load(), img_get(rt_pages.entries[0]));
    // A bad active page is found before anything is created.
    rt_screen(0, -1, 3, 4 | 8);
    EXPECT_EQ(take_error(), 5);
    EXPECT_LT(rt_pages.count, 4);
}

TEST_F(ScreenMode, NothingHappensWhileAnErrorIsPending) {
    // With an error already pending, rt_screen returns without changing the mode or clearing
    // rt_default_screen_untouched.
    rt_control.error_pending = 5;
    rt_screen(12, 0, 0, 1);
    EXPECT_EQ(rt_pages.write->mode, 0);
    EXPECT_EQ(rt_default_screen_untouched, 1);
}

TEST_F(ScreenMode, ActiveAndVisualPages) {
    mode12();
    // This changes page 0's colours, so the check further down shows that the new page 1 starts
    // from the mode defaults.
    rt_color(2, 1, 0, 3);
    // Page 1 becomes both write and source page, and page 2 is shown; both are created in this
    // call.
    rt_screen(0, 1, 2, 4 | 8);
    ASSERT_EQ(take_error(), 0);
    ASSERT_GE(rt_pages.count, 3);
    EXPECT_EQ(rt_pages.write, img_get(rt_pages.entries[1]));
    EXPECT_EQ(rt_pages.source, rt_pages.write);
    EXPECT_EQ(rt_pages.display.load(), img_get(rt_pages.entries[2]));
    EXPECT_EQ(rt_pages.active_page_number, 1);
    EXPECT_EQ(rt_pages.write->fg_colour, 15u) << "colours reset on a page switch";
    EXPECT_EQ(rt_pages.write->view_bottom, 29);
    EXPECT_EQ(rt_pages.write->mode, 12);

    // Only the active page given: it becomes the visual page too.
    rt_screen(0, 0, 0, 4);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(rt_pages.write, img_get(rt_pages.entries[0]));
    EXPECT_EQ(rt_pages.display.load(), rt_pages.write);
    EXPECT_EQ(rt_pages.active_page_number, 0);
}

TEST_F(ScreenMode, EachPageKeepsItsOwnCursor) {
    // Text pages each keep a cursor. Page 3 is made the write page while page 0 stays visible.
    rt_screen(0, 3, 0, 4 | 8);
    ASSERT_EQ(take_error(), 0);
    // Row 25 lies outside the window 1 to 24, but it is the last row and is allowed.
    locate(25, 10);
    rt_screen(0, 0, 0, 4 | 8);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), 1);
    // Coming back to page 3 finds its cursor at 25,10, while page 0 had its own 1,1.
    rt_screen(0, 3, 3, 4 | 8);
    EXPECT_EQ(row(), 25) << "the last row is inside the grid, so it stays";
    EXPECT_EQ(col(), 10);
    EXPECT_EQ(write()->view_bottom, 24);
}

TEST_F(ScreenMode, BareModeZeroKeepsTheUntouchedFlagOtherCallsClearIt) {
    // A bare mode 0 keeps the start-up screen counted as untouched. Adding the active-page bit
    // clears that flag, even for page 0.
    rt_screen(0, 0, 0, 1);
    EXPECT_EQ(rt_default_screen_untouched, 1);
    rt_screen(0, 0, 0, 1 | 4);
    EXPECT_EQ(rt_default_screen_untouched, 0);
}

TEST_F(ScreenMode, UserImageAsPageZero) {
    // A 320x240 program image becomes page 0 through its negated handle and is marked as a screen
    // page.
    int32_t index = img_create(320, 240, 256);
    rt_screen(-index, 0, 0, 1);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(rt_pages.entries[0], index);
    EXPECT_EQ(rt_pages.write, img_get(index));
    EXPECT_EQ(rt_pages.page0_is_user_image, 1);
    EXPECT_NE(img_get(index)->flags & IMG_SCREEN_PAGE, 0u);
    rt_screen(-index, 0, 0, 1);
    EXPECT_EQ(take_error(), 0) << "already page 0: no change";
    // Leaving for mode 12 releases the image from page duty: the flag is cleared and the page-0
    // marker reset, but the record stays valid.
    rt_screen(12, 0, 0, 1);
    ASSERT_EQ(take_error(), 0);
    EXPECT_TRUE(img_handle_valid(-index)) << "the program's image outlives the mode";
    EXPECT_EQ(img_get(index)->flags & IMG_SCREEN_PAGE, 0u);
    EXPECT_EQ(rt_pages.page0_is_user_image, 0);
}

TEST_F(ScreenMode, AnotherPageOfTheModeCannotBecomePageZero) {
    // Page 3 of the text screen would be freed by the mode change.
    rt_screen(-rt_pages.entries[3], 0, 0, 1);
    EXPECT_EQ(take_error(), 5);
    EXPECT_EQ(rt_pages.write->mode, 0);
    EXPECT_TRUE(img_handle_valid(-rt_pages.entries[3]));
}

TEST_F(ScreenMode, ModeChangeHandshakesWithTheComposer) {
    // The hand-shake happens only with threads started and automatic display on.
    rt_control.threads_started = 1;
    rt_control.auto_display = 1;
    rt_screen_handshake = 0;
    rt_prev_frame_valid = 1;
    std::atomic<bool> saw_request{false};
    std::thread composer([&] {
        while (rt_screen_handshake.load() != 1) std::this_thread::yield();
        saw_request = true;
        rt_screen_handshake = 2;
    });
    rt_screen(12, 0, 0, 1);
    composer.join();
    rt_control.threads_started = 0;
    EXPECT_TRUE(saw_request);
    // rt_screen returns the hand-shake to 0 and clears the previous-frame flag.
    EXPECT_EQ(rt_screen_handshake.load(), 0) << "released after the rebuild";
    EXPECT_EQ(rt_prev_frame_valid.load(), 0);
    EXPECT_EQ(rt_pages.write->mode, 12);
}

// A stand-in composer answers every request; a request stays up until it is
// answered, so none is missed, and none may come.
TEST_F(ScreenMode, NoHandshakeWithoutThreadsOrInManualDisplay) {
    // compare_exchange_strong turns each 1 into 2 exactly once, so every request is counted.
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    std::thread composer([&] {
        while (!stop.load()) {
            int32_t asked = 1;
            if (rt_screen_handshake.compare_exchange_strong(asked, 2)) requests.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // The first pass has no threads but automatic display; the second has threads but manual
    // display. Neither may raise a request, and each pass still switches the mode.
    for (int32_t threads : {0, 1}) {
        rt_control.threads_started = threads;
        rt_control.auto_display = threads ? 0 : 1;
        rt_screen_handshake = 0;
        rt_screen(threads ? 12 : 1, 0, 0, 1);
        EXPECT_EQ(rt_pages.write->mode, threads ? 12 : 1);
    }
    stop.store(true);
    composer.join();
    EXPECT_EQ(requests.load(), 0);
    rt_control.threads_started = 0;
    rt_control.auto_display = 1;
}

TEST_F(ScreenMode, PageChangeInvalidatesThePreviousFrame) {
    rt_prev_frame_valid = 1;
    // Flags 8 alone creates page 1 and shows it, and any change of the displayed page invalidates
    // the previous frame.
    rt_screen(0, 0, 1, 8);
    EXPECT_EQ(rt_prev_frame_valid.load(), 0);
    EXPECT_EQ(rt_pages.display.load(), img_get(rt_pages.entries[1]));
}

TEST_F(ScreenMode, WidthRebuildsTheTextScreen) {
    struct Case {
        int32_t columns, rows, font, stride;
    };
    // Page strides follow the size: 80*50*2 = 8000, 80*43*2 = 6880, while 40x25 (2000 bytes) and
    // 80x25 (4000 bytes) sit on strides of 2048 and 4096.
    const Case cases[] = {{80, 50, 8, 8000}, {40, 25, 17, 2048}, {80, 43, 8, 6880}, {80, 25, 16, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << "x" << c.rows);
        rt_width(c.columns, c.rows);
        ASSERT_EQ(take_error(), 0);
        EXPECT_EQ(rt_default_screen_untouched, 0);
        for (int p = 0; p < 8; ++p) {
            const ScreenImage* page = img_get(rt_pages.entries[p]);
            EXPECT_EQ(page->width, c.columns);
            EXPECT_EQ(page->height, c.rows);
            EXPECT_EQ(page->font, c.font);
            EXPECT_EQ(page->view_bottom, c.rows - 1);
            EXPECT_EQ(page->data, rt_conv_memory + 0xB8000 + p * c.stride);
        }
    }
    // 80x60 pages no longer all fit: pages 6 and 7 get memory of their own.
    rt_width(80, 60);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(img_get(rt_pages.entries[5])->data, rt_conv_memory + 0xB8000 + 5 * 9600);
    EXPECT_NE(img_get(rt_pages.entries[6])->flags & IMG_OWNS_DATA, 0u);
}

TEST_F(ScreenMode, WidthRejectsOtherSizesAndPixelModes) {
    // 81 columns, 26 rows, zero sizes and negative sizes are all rejected with error 5, and the
    // page keeps its 25 rows.
    for (auto [columns, rows] : {std::pair{81, 25}, {80, 26}, {0, 0}, {-80, 25}, {80, -1}}) {
        rt_width(columns, rows);
        EXPECT_EQ(take_error(), 5) << columns << "x" << rows;
        EXPECT_EQ(rt_pages.write->height, 25);
    }
    mode12();
    // Mode 12 is a pixel mode, and width is refused there, leaving the mode unchanged.
    rt_width(80, 50);
    EXPECT_EQ(take_error(), 5);
    EXPECT_EQ(rt_pages.write->mode, 12);
}

TEST_F(ScreenMode, PageCopy) {
    mode12();
    print("original");
    rt_pcopy(0, 1);
    ASSERT_EQ(take_error(), 0);
    const ScreenImage* page1 = img_get(rt_pages.entries[1]);
    // 640*480 = 307200 bytes at one byte per pixel, so the whole page must match.
    EXPECT_EQ(std::memcmp(page1->data, rt_pages.write->data, 307200), 0);
    EXPECT_EQ(image_row(page1, 1, true), "original");

    rt_cls(0, 0, 0);
    print("changed");
    // Copying back restores the text, but the cursor stays on row 2, where print("changed") left
    // it.
    rt_pcopy(1, 0);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(screen_row(1, true), "original");
    EXPECT_EQ(row(), 2) << "the cursor is not copied";

    // Copying a page onto itself is accepted and raises no error.
    rt_pcopy(0, 0);
    EXPECT_EQ(take_error(), 0);
}

// The copy writes only the rows that differ: a target that differs from
// the source in its first byte, its last byte or one in between must still
// end up equal to the source, on a pixel page and on a text page alike.
TEST_F(ScreenMode, PageCopyOverAPageThatDiffersInAFewPlacesGivesTheSource) {
    // Each pass switches the whole screen: pixels first, then text.
    for (bool text : {false, true}) {
        if (text)
            rt_screen(0, 0, 0, SCREEN_MODE_GIVEN);
        else
            mode12();
        print("saved");
        rt_pcopy(0, 1);
        ASSERT_EQ(take_error(), 0);
        const ScreenImage* saved = img_get(rt_pages.entries[1]);
        ScreenImage* shown = rt_pages.write;
        // A row is 640*1 bytes in mode 12 and 80*2 = 160 bytes on a text page. The three offsets
        // hit the first row, a middle row and the last row.
        const size_t row_bytes = size_t(shown->width) * shown->bytes_per_unit;
        const size_t size = row_bytes * shown->height;
        for (size_t at : {size_t(0), size / 2 + 3, size - 1}) {
            shown->data[at] ^= 0x5A;
            // The test writes the byte directly, so it must report that single row, [r, r+1),
            // itself; otherwise the copy would skip it.
            img_rows_written(shown, int64_t(at / row_bytes), int64_t(at / row_bytes) + 1);
            rt_pcopy(1, 0);
            ASSERT_EQ(take_error(), 0);
            EXPECT_EQ(std::memcmp(shown->data, saved->data, size), 0) << (text ? "text" : "pixels") << " byte " << at;
        }
    }
}

// A page copy looks only at the rows written into its target since the last
// copy from the same source, so every statement that writes a page must
// report its rows. Random statements on both pages of mode 12 (text with
// wrapping and scrolling, located text, the clear statement's kinds, text
// windows, colours, writes to the saved page, saving again), each copy back
// checked to give the saved page exactly.
TEST_F(ScreenMode, PageCopyRestoresEveryRowTheStatementsWrote) {
    // Page 1 is the saved copy and page 0 is both shown and written.
    mode12();
    print("saved screen");
    rt_pcopy(0, 1);
    ASSERT_EQ(take_error(), 0);
    const ScreenImage* saved = img_get(rt_pages.entries[1]);
    const ScreenImage* shown = img_get(rt_pages.entries[0]);
    // A fixed seed makes the 400 steps repeat exactly from run to run, so a failing step number
    // can be reproduced.
    std::mt19937 rng(2026);
    int checked = 0;
    for (int step = 0; step < 400; ++step) {
        switch (rng() % 9) {
            case 0:
            case 1:  // anywhere in the text window
                locate(write()->view_top + int(rng() % (write()->view_bottom - write()->view_top + 1)),
                       int(1 + rng() % 80));
                print(std::string(1 + rng() % 120, char('A' + rng() % 26)), rng() % 2 == 0);
                break;
            case 2: print("scrolls at the bottom"); break;
            // The clear kind is drawn from 0 to 2, and CLS_KIND_GIVEN makes the kind count.
            case 3: rt_cls(int32_t(rng() % 3), 0, CLS_KIND_GIVEN); break;
            case 4: rt_color(1 + rng() % 15, rng() % 8, 0, COLOR_FG_GIVEN | COLOR_BG_GIVEN); break;
            case 5: {
                const int32_t top = int32_t(1 + rng() % 20);
                rt_view_print(top, top + int32_t(rng() % 9), rng() % 3 == 0 ? 0 : VIEW_PRINT_ROWS_GIVEN);
                break;
            }
            case 6:  // a change to the saved page itself
                // Writing to page 1 changes the saved page itself, so the next copy back must
                // bring those rows to page 0 as well.
                rt_screen(0, 1, 0, SCREEN_ACTIVE_GIVEN);
                locate(write()->view_top, int(1 + rng() % 70));
                print("saved page changed");
                rt_screen(0, 0, 0, SCREEN_ACTIVE_GIVEN);
                break;
            // Saving again resets what the next copy has to compare.
            case 7: rt_pcopy(0, 1); break;  // saved again
            default:  // one character in the last column, which takes the general path
                locate(write()->view_bottom, 80);
                print("Z", false);
                break;
        }
        ASSERT_EQ(take_error(), 0) << "step " << step;
        // About half of the 400 steps end with a copy back and a full check, roughly 200, so more
        // than 150 are expected.
        if (rng() % 2 == 0) {
            rt_pcopy(1, 0);
            ASSERT_EQ(take_error(), 0);
            ASSERT_EQ(std::memcmp(shown->data, saved->data, 640 * 480), 0) << "step " << step;
            ++checked;
        }
    }
    EXPECT_GT(checked, 150);
}

TEST_F(ScreenMode, PageCopyChecksItsArguments) {
    mode12();
    // big is 640x480 in mode 256, small has the wrong size, wide stores 4 bytes per pixel, and
    // freed is no longer a valid handle.
    int32_t big = img_create(640, 480, 256);
    int32_t small = img_create(320, 200, 12);
    int32_t wide = img_create(640, 480, 32);
    int32_t freed = img_create(640, 480, 12);
    discard(freed);
    struct Case {
        int32_t from, to, error;
    };
    // Every argument error here is 5, even for handles that name nothing, whereas rt_screen
    // reports 258 for those. Copying page 0 into big is allowed, since mask 15 fits within 255.
    const Case cases[] = {
        {-small, 0, 5}, {0, -small, 5}, {0, -wide, 5}, {-big, 0, 5} /* target mask 15 < 255 */,
        {0, -big, 0},   {-freed, 0, 5}, {0, -freed, 5}, {-1, 0, 5}, {0, -100000, 5},
    };
    for (const Case& c : cases) {
        rt_pcopy(c.from, c.to);
        EXPECT_EQ(take_error(), c.error) << c.from << " -> " << c.to;
    }
}

}  // namespace
