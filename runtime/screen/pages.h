// The PageList (pages 0, 1, ... of the current screen mode), the display,
// write and source roles, the screen statement and the page copy.
#pragma once
#include <atomic>
#include <cstdint>
#include "runtime/screen/screen_image.h"

struct PageList {
    int32_t* entries;  // image index per page number, 0 = not created
    int32_t count;
    int32_t display_page;  // image indices of the three roles
    int32_t write_page;
    int32_t source_page;
    std::atomic<ScreenImage*> display;  // read by the frame composer on another thread
    ScreenImage* write;
    ScreenImage* source;
    int32_t active_page_number;
    int32_t page0_is_user_image;
};

extern PageList rt_pages;

// The words rt_screen and the frame composer share: rt_screen raises
// rt_screen_handshake to keep the composer away while it changes pages and
// clears rt_prev_frame_valid so that the next frame is composed whole.
extern std::atomic<int32_t> rt_screen_handshake;  // SCREEN_HANDSHAKE_*
extern std::atomic<int32_t> rt_prev_frame_valid;  // PREV_FRAME_*

constexpr int32_t SCREEN_HANDSHAKE_IDLE = 0;
constexpr int32_t SCREEN_HANDSHAKE_KEEP_AWAY = 1;  // rt_screen asks the composer to keep away
constexpr int32_t SCREEN_HANDSHAKE_SEEN = 2;       // the composer has seen it and keeps away

// rt_prev_frame_valid: rt_screen writes only PREV_FRAME_INVALID; the composer
// writes the other two, so a clear that arrives while a frame is being
// composed survives the end of that composition.
constexpr int32_t PREV_FRAME_INVALID = 0;
constexpr int32_t PREV_FRAME_VALID = 1;      // the last published frame matches the composer's caches
constexpr int32_t PREV_FRAME_COMPOSING = 2;  // a composition is under way

void page_ensure(int32_t page);

// flags: bit 0 mode given, bit 2 active page given, bit 3 visual page given.
// rt_screen's flags: which arguments are given (bit 1 is not used).
constexpr int32_t SCREEN_MODE_GIVEN = 1;
constexpr int32_t SCREEN_ACTIVE_GIVEN = 4;
constexpr int32_t SCREEN_VISUAL_GIVEN = 8;
void rt_screen(int32_t mode, int32_t active, int32_t visual, int32_t flags);
void rt_pcopy(int32_t from, int32_t to);

// Width statement: rebuilds mode 0 with columns x rows of text.
void rt_width(int32_t columns, int32_t rows);

// 1 at load and after start-up's mode 0; cleared by other screen changes.
extern int32_t rt_default_screen_untouched;

// Start-up's text screen: mode 0, after which the screen counts as untouched.
void screen_set_start_up_mode();

// Makes the displayed page the write page (the END statement's prompt goes
// there); returns it, or null before there is one.
ScreenImage* page_write_to_display();
