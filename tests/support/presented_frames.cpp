// The record of presented frames: the serials of the views presenters
// recorded as shown, which identify frames across recycled slots.
#include "tests/support/presented_frames.h"
#include <mutex>
#include <set>
#include "runtime/display/frame_composer.h"
#include "runtime/display/frame_taking.h"

namespace {

std::mutex record_mutex;
std::set<uint64_t> presented_serials;

void note_presented(const FrameView& view) {
    if (view.slot == 0) return;  // a presenter's kept picture, not a frame of the ring
    std::lock_guard<std::mutex> lock(record_mutex);
    presented_serials.insert(view.serial);
}

}  // namespace

PresentedFrames::PresentedFrames() {
    {
        std::lock_guard<std::mutex> lock(record_mutex);
        presented_serials.clear();
    }
    frame_set_present_listener(note_presented);
}

PresentedFrames::~PresentedFrames() { frame_set_present_listener(nullptr); }

bool presented_frame_in_slot(int32_t slot) {
    const FrameSlot& s = display_frame_ring.slots[slot];
    if (s.pixels == nullptr) return false;
    std::lock_guard<std::mutex> lock(record_mutex);
    return presented_serials.count(s.serial) != 0;
}
