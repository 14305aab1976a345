// frame_take and its companions: the presenting side of the FrameRing.
#include "runtime/display/frame_taking.h"
#include "runtime/core/control.h"
#include "runtime/display/frame_composer.h"

namespace {

// Marks every slot from oldest up to, not including, newest as consumed:
// the composer may free or recycle them from then on.
void release_before(int32_t oldest, int32_t newest) {
    int32_t s = oldest;
    for (int n = 0; n < FRAME_RING_SLOTS && s != newest; ++n) {
        display_frame_ring.slots[s].consumed.store(1, std::memory_order_release);
        s = frame_ring_next(s);
    }
}

// The newest slot, once the slots before it are released; 0 when there is
// none, or when the presenter must not be handed it (paused, or presented).
int32_t newest_to_take(const FramePresenter& p) {
    const int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_acquire);
    if (oldest == 0) return 0;
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_acquire);
    release_before(oldest, newest);
    if (rt_paused() || display_frame_ring.slots[newest].serial == p.shown_serial) return 0;
    return newest;
}

}  // namespace

bool frame_waiting(const FramePresenter& p) { return newest_to_take(p) != 0; }

FrameView frame_take(FramePresenter& p) {
    FrameView view;
    const int32_t newest = newest_to_take(p);
    if (newest == 0) return view;
    const FrameSlot& slot = display_frame_ring.slots[newest];
    view.pixels = slot.pixels;
    view.width = slot.frame_width;
    view.height = slot.frame_height;
    view.serial = slot.serial;
    view.slot = newest;
    view.row_serial = slot.row_serial;
    if (p.shown_width == slot.frame_width && p.shown_height == slot.frame_height) view.since = p.shown_serial;
    return view;
}

bool frame_row_changed(const FrameView& view, int32_t y) {
    return view.since == 0 || view.row_serial == nullptr || view.row_serial[y] > view.since;
}

void frame_presented(FramePresenter& p, const FrameView& view) {
    if (view.slot == 0) return;
    display_frame_ring.slots[view.slot].presented.store(1);
    p.shown_serial = view.serial;
    p.shown_width = view.width;
    p.shown_height = view.height;
}

void frame_presenter_forget(FramePresenter& p) { p = FramePresenter{}; }
