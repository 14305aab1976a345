// frame_take and its companions: the presenting side of the FrameRing.
#include "runtime/display/frame_taking.h"
#include <atomic>
#include "runtime/core/control.h"
#include "runtime/display/frame_composer.h"

namespace {

// What taking_newest_for hands in place of a slot: the presenter's kept picture.
constexpr int32_t KEPT_PICTURE = -1;

// Marks every slot from oldest up to, not including, newest as consumed:
// the composer may free or recycle them from then on.
void taking_release_before(int32_t oldest, int32_t newest) {
    int32_t s = oldest;
    for (int n = 0; n < FRAME_RING_SLOTS && s != newest; ++n) {
        display_frame_ring.slots[s].consumed.store(1, std::memory_order_release);
        s = frame_ring_next(s);
    }
}

// Copies the frame p presented last out of its slot, which is not released
// yet, so the composer leaves it alone while it is read.
void taking_keep_held_frame(FramePresenter& p) {
    if (p.kept_serial == p.held_serial) return;
    const FrameSlot& slot = display_frame_ring.slots[p.held_slot];
    p.kept.assign(slot.pixels, slot.pixels + size_t(slot.frame_width) * size_t(slot.frame_height));
    p.kept_width = slot.frame_width;
    p.kept_height = slot.frame_height;
    p.kept_serial = p.held_serial;
}

// Releases the frames before the newest, keeping first the picture p shows
// while paused; returns the newest slot it released up to (0 before the
// first frame), the one frame_take may hand.
int32_t taking_release(FramePresenter& p) {
    const int32_t oldest = display_frame_ring.oldest_slot.load(std::memory_order_acquire);
    if (oldest == 0) return 0;
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_acquire);
    const bool paused = rt_paused();
    // The picture shown while paused is kept before its slot is released.
    if (paused && p.held_slot != 0 && p.held_slot != newest) taking_keep_held_frame(p);
    if (!paused) p.kept_serial = 0;
    taking_release_before(oldest, newest);
    if (p.held_slot != newest) p.held_slot = 0;
    return newest;
}

// What frame_take hands p, once the frames before `newest` are released:
// that slot; KEPT_PICTURE for a presenter that lost its picture while paused and
// has it kept; 0 when there is nothing to hand (no frame yet, paused, or
// presented).
int32_t taking_newest_for(const FramePresenter& p, int32_t newest) {
    if (newest == 0) return 0;
    if (!rt_paused()) return display_frame_ring.slots[newest].serial == p.shown_serial ? 0 : newest;
    // Paused: a presenter that shows its picture keeps it; one that lost it
    // gets it again, from the copy or from its slot when that is the newest
    // still (or the newest frame when it showed none).
    if (p.shown_serial != 0) return 0;
    return p.kept_serial != 0 ? KEPT_PICTURE : newest;
}

std::atomic<FramePresentListener> present_listener{nullptr};

}  // namespace

void frame_release_older(FramePresenter& p) { taking_release(p); }

bool frame_waiting(const FramePresenter& p) {
    if (display_frame_ring.oldest_slot.load(std::memory_order_acquire) == 0) return false;
    const int32_t newest = display_frame_ring.newest_slot.load(std::memory_order_acquire);
    // Paused, a presenter that lost its picture is handed one again, kept or
    // in the ring: taking_newest_for answers no other way once it is kept.
    if (rt_paused()) return p.shown_serial == 0;
    return display_frame_ring.slots[newest].serial != p.shown_serial;
}

FrameView frame_take(FramePresenter& p) {
    FrameView view;
    const int32_t newest = taking_newest_for(p, taking_release(p));
    if (newest == 0) return view;
    if (newest == KEPT_PICTURE) {
        view.pixels = p.kept.data();
        view.width = p.kept_width;
        view.height = p.kept_height;
        view.serial = p.kept_serial;
        return view;  // no row serials: every row counts as changed
    }
    const FrameSlot& slot = display_frame_ring.slots[newest];
    view.pixels = slot.pixels;
    view.width = slot.frame_width;
    view.height = slot.frame_height;
    view.serial = slot.serial;
    view.slot = newest;
    view.row_changed_at = slot.row_changed_at;
    if (p.shown_width == slot.frame_width && p.shown_height == slot.frame_height) view.since = p.shown_serial;
    return view;
}

bool frame_row_changed(const FrameView& view, int32_t y) {
    return view.since == 0 || view.row_changed_at == nullptr || view.row_changed_at[y] > view.since;
}

void frame_presented(FramePresenter& p, const FrameView& view) {
    if (view.pixels == nullptr) return;
    p.held_slot = view.slot;
    p.held_serial = view.serial;
    p.shown_serial = view.serial;
    p.shown_width = view.width;
    p.shown_height = view.height;
    if (FramePresentListener listener = present_listener.load()) listener(view);
}

void frame_presenter_forget(FramePresenter& p) {
    // What was shown and is held or kept stays known, for a pause.
    p.shown_serial = 0;
    p.shown_width = 0;
    p.shown_height = 0;
}

void frame_set_present_listener(FramePresentListener listener) { present_listener.store(listener); }
