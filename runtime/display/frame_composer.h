// The frame composer: turns the display page into 32-bit frames and hands
// them through the 64-slot FrameRing to the presenter, the thread on which
// the front end takes frames.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "runtime/screen/pages.h"  // rt_screen_handshake, rt_prev_frame_valid

constexpr int32_t FRAME_RING_SLOTS = 64;

struct FrameSlot {
    uint32_t* pixels;  // 0xAARRGGBB, row-major from the top; null when free
    int32_t frame_width;
    int32_t frame_height;
    int32_t byte_size;
    std::atomic<uint8_t> consumed;  // the presenter has moved past it
    uint64_t content_serial;        // composer's own: the palette-page frame the
                                    // buffer holds (it moves with the buffer), 0 unknown
    uint64_t serial;                // the frame's serial: every published frame takes the next
    // For each pixel row, the serial of the last frame in which the row
    // changed, up to this one (row_capacity entries, belonging to the slot
    // number, not to the buffer); null when unknown (every row counts as
    // changed).
    uint64_t* row_changed_at;
    int32_t row_capacity;
};

struct FrameRing {
    FrameSlot slots[FRAME_RING_SLOTS + 1];  // slots 1 to 64; index 0 unused
    std::atomic<int32_t> oldest_slot;       // 0 while no frame was ever published
    std::atomic<int32_t> newest_slot;       // last published (release store)
};

extern FrameRing display_frame_ring;

// Composes the display page while the program thread may be writing it
// (the frame thread, and tests): every row of a pixel page is compared with
// the composer's copy.
void compose_frame();

// Composes the display page on the program thread between statements,
// with automatic display off: no write is under way then, and only the rows
// the writers reported (img_rows_written) since the last such composition
// are compared.
void compose_frame_between_statements();

// Makes sure the page as it is now has been composed: while automatic
// display is on, waits for the frame thread's next composition (or the
// shutdown); otherwise composes between statements (program thread).
void compose_frame_now();

// The frame thread's count of its composing passes (every second pass); the
// text cursor and blinking characters run by it.
void frame_count_tick();

// The presenting side of the ring is frame_take (frame_taking.h).

// The slot after s, 64 wrapping to 1 (the slot after 0 is 1).
inline int32_t frame_ring_next(int32_t s) { return s % FRAME_RING_SLOTS + 1; }

// Test seam: the allocator of frame buffers and of the composer's caches.
// It must return memory that free() releases, or null for a failed
// allocation; null restores malloc. The shipped executable never calls it.
using FrameAllocFunc = void* (*)(size_t bytes);
void compose_set_alloc_hook(FrameAllocFunc alloc);
