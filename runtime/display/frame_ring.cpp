// The FrameRing: 64 slots through which composed frames pass from the
// composer to the thread that takes frames (frame_take). The composer frees
// spent slots, takes and publishes new ones; the taking side only marks
// slots consumed. No locks: a slot's pixels are complete
// before newest_slot names it (release store, acquire load), and a buffer is
// freed or reused only after the taking side has marked its slot consumed.
//
// The bookkeeping, between compositions: the slots from oldest_slot to
// newest_slot hold buffers and no other slot does (none before the first
// frame). Checked builds check it whenever a slot is taken or published.
#include <climits>
#include <cstdlib>
#include "runtime/core/rt_check.h"
#include "runtime/display/composer_internal.h"
#include "runtime/display/frame_taking.h"

FrameRing display_frame_ring;

namespace {

void* ring_malloc_bytes(size_t bytes) { return std::malloc(bytes); }
std::atomic<FrameAllocFunc> frame_alloc{ring_malloc_bytes};
std::atomic<FramePublishListener> publish_listener{nullptr};

int32_t ring_prev_slot(int32_t s) { return s == 1 ? FRAME_RING_SLOTS : s - 1; }

// Steps from slot a forward to slot b (only checked builds ask).
[[maybe_unused]] int32_t ring_slots_from(int32_t a, int32_t b) { return (b - a + FRAME_RING_SLOTS) % FRAME_RING_SLOTS; }

// Checked builds: the slots oldest to newest hold buffers and no other slot
// does, except `taken`, the slot taken for a frame not yet published (0 none).
void ring_check(int32_t taken) {
    if constexpr (RT_CHECKED) {
        const int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_relaxed);
        const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_relaxed);
        RT_CHECK(oldest >= 0 && oldest <= FRAME_RING_SLOTS && newest >= 0 && newest <= FRAME_RING_SLOTS &&
                     (oldest == 0) == (newest == 0),
                 "frame ring: oldest_slot or newest_slot out of range");
        for (int32_t s = 1; s <= FRAME_RING_SLOTS; ++s) {
            const bool held =
                s == taken || (oldest != 0 && ring_slots_from(oldest, s) <= ring_slots_from(oldest, newest));
            RT_CHECK((display_frame_ring.slots[s].pixels != nullptr) == held,
                     "frame ring: a slot outside oldest_slot..newest_slot holds a buffer, or one inside holds none");
        }
    }
}

// The newest slot and the three before it stay allocated, so that the
// presenter can still be drawing one while newer frames arrive.
bool ring_is_protected(int32_t s, int32_t newest) {
    for (int k = 0; k < 4; ++k) {
        if (s == newest) return true;
        newest = ring_prev_slot(newest);
    }
    return false;
}

}  // namespace

void compose_set_alloc_hook(FrameAllocFunc alloc) { frame_alloc.store(alloc ? alloc : ring_malloc_bytes); }

void* ring_alloc(size_t bytes) { return frame_alloc.load()(bytes); }

void ring_free_spent() {
    int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_relaxed);
    if (oldest == 0) return;
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_relaxed);
    while (!ring_is_protected(oldest, newest) &&
           display_frame_ring.slots[oldest].consumed.load(std::memory_order_acquire)) {
        FrameSlot& slot = display_frame_ring.slots[oldest];
        std::free(slot.pixels);
        slot.pixels = nullptr;
        slot.content_serial = 0;
        oldest = frame_ring_next(oldest);
    }
    display_frame_ring.oldest_slot.store(oldest, std::memory_order_release);
}

bool ring_full() {
    const int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_relaxed);
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_relaxed);
    return oldest != 0 && frame_ring_next(newest) == oldest;
}

int32_t ring_take_slot(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    const int64_t bytes = int64_t{width} * height * 4;
    if (bytes > INT32_MAX) return 0;

    ring_check(0);
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_relaxed);
    int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_relaxed);
    const int32_t s = frame_ring_next(newest);
    FrameSlot& slot = display_frame_ring.slots[s];
    // The ring-full check keeps the next slot free; a buffer here means the
    // bookkeeping is broken (checked builds stop above). Drawing over it
    // could tear a frame a presenter is showing, and dropping it could free
    // or leak one, so the slot is refused, as when no buffer can be had: no
    // frame is published, the picture shown stays, and the game goes on.
    if (slot.pixels != nullptr) return 0;

    uint32_t* buffer = nullptr;
    uint64_t content = 0;
    FrameSlot& old = display_frame_ring.slots[oldest];
    if (oldest != 0 && oldest != newest && old.pixels != nullptr && old.consumed.load(std::memory_order_acquire) &&
        old.byte_size == bytes) {
        buffer = old.pixels;
        content = old.content_serial;
        old.pixels = nullptr;
        old.content_serial = 0;
        oldest = frame_ring_next(oldest);
        display_frame_ring.oldest_slot.store(oldest, std::memory_order_release);
    } else {
        buffer = static_cast<uint32_t*>(ring_alloc(static_cast<size_t>(bytes)));
        if (buffer == nullptr) return 0;
    }
    slot.pixels = buffer;
    slot.content_serial = content;
    slot.frame_width = width;
    slot.frame_height = height;
    slot.byte_size = static_cast<int32_t>(bytes);
    slot.consumed.store(0, std::memory_order_relaxed);
    return s;
}

void ring_publish(int32_t s) {
    RT_CHECK(s == frame_ring_next(display_frame_ring.newest_slot.load(std::memory_order_relaxed)),
             "frame ring: a slot published out of turn");
    ring_check(s);
    display_frame_ring.newest_slot.store(s, std::memory_order_release);
    if (display_frame_ring.oldest_slot.load(std::memory_order_relaxed) == 0)
        display_frame_ring.oldest_slot.store(s, std::memory_order_release);
    if (FramePublishListener listener = publish_listener.load()) listener();
}

void frame_set_publish_listener(FramePublishListener listener) { publish_listener.store(listener); }
