// Taking composed frames for a front end: the one way every front end gets
// the frame to present, from whatever thread presents.
//
// - frame_take hands over the newest composed frame that the presenter has
//   not presented yet, with the rows in which it differs from the frame the
//   presenter presented last (from the serials at which the composer saw
//   each row change).
// - Pause: while the program is paused, nothing new is handed over; the
//   presenter keeps the picture it shows, and the first take after the
//   pause hands the newest frame with every row changed since. A presenter
//   that loses its picture while paused (frame_presenter_forget) is handed
//   the picture it showed when the pause began, kept for it, so that what
//   it shows again is what it showed; one that showed nothing then is
//   handed the newest frame.
// - Validity: the handed pixels stay intact until this presenter's next
//   frame_take. Each take releases every frame handed before, so the
//   composer may recycle them.
// - A process has one presenter taking frames at a time (the front end's
//   presenting thread: the window's display thread, the page's browser main
//   thread, the terminal's display or composing thread under its screen
//   lock); frame_presented records what it shows.
#pragma once
#include <cstdint>
#include <vector>

// A presenter's own record of the frame it shows.
struct FramePresenter {
    uint64_t shown_serial = 0;  // serial of the frame shown, 0 none (or its picture was lost)
    int32_t shown_width = 0;
    int32_t shown_height = 0;
    // The frame presented last, while its slot is not released yet (0 once
    // it is): the one frame the pause may still copy. Kept across a lost
    // picture.
    int32_t held_slot = 0;
    uint64_t held_serial = 0;
    // While the program is paused: a copy of the picture shown when the
    // pause began, taken once a newer frame is composed, before the slot
    // is released for the composer to recycle. kept_serial is 0 when there
    // is none.
    std::vector<uint32_t> kept;
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    uint64_t kept_serial = 0;
};

struct FrameView {
    const uint32_t* pixels = nullptr;  // 0xAARRGGBB rows from the top; null: nothing to present
    int32_t width = 0;
    int32_t height = 0;
    uint64_t serial = 0;
    int32_t slot = 0;  // 0: nothing, or the presenter's kept picture (not in the ring)
    // Rows changed since the presenter's frame (see frame_row_changed): the
    // slot's row_changed_at, null when unknown.
    const uint64_t* row_changed_at = nullptr;
    uint64_t since = 0;
};

// The newest frame not yet presented by p, or a view with null pixels.
FrameView frame_take(FramePresenter& p);

// Releases the frames before the newest for the composer to recycle, as a
// take does (keeping first the picture the pause holds for p). A presenter
// that only asks frame_waiting on a tick calls it there, so that frames it
// never takes do not fill the ring.
void frame_release_older(FramePresenter& p);

// Whether frame_take would hand p a frame now. It only asks: nothing is
// released or kept.
bool frame_waiting(const FramePresenter& p);

// Whether row y of the view differs from the frame the presenter showed
// when it took the view: every row does when it showed none, or one of
// another size. Front ends present by bands of these rows
// (frame_changed_bands, frame_bands.h).
bool frame_row_changed(const FrameView& view, int32_t y);

// The presenter now shows the view's frame.
void frame_presented(FramePresenter& p, const FrameView& view);

// The presenter's picture is lost: the next take hands the newest frame,
// presented or not, with every row changed; while the program is paused,
// the picture shown when the pause began, with every row changed.
void frame_presenter_forget(FramePresenter& p);

// Called on the composing thread after each frame is published, so that a
// presenting thread may sleep until there is a frame to take instead of
// looking on a tick, or so that the front end takes and shows the frame
// there and then. It must not wait for anything: a front end that shows the
// frame takes its own lock without waiting and otherwise leaves the frame
// to its presenting thread. Null, the default: nobody is told.
using FramePublishListener = void (*)();
void frame_set_publish_listener(FramePublishListener listener);

// Test seam: called on the presenting thread with every view a presenter
// records as shown (frame_presented), so that a test can keep its own
// record of what was presented. Null, the default, in the shipped
// executables.
using FramePresentListener = void (*)(const FrameView& view);
void frame_set_present_listener(FramePresentListener listener);
