// A test's own record of the frames that presenters recorded as shown,
// kept through the frame-taking seam (frame_set_present_listener).
#pragma once
#include <cstdint>

// While one lives, every frame a presenter records as shown is noted; it
// starts with an empty record and stops noting when it goes.
class PresentedFrames {
public:
    PresentedFrames();
    ~PresentedFrames();
    PresentedFrames(const PresentedFrames&) = delete;
    PresentedFrames& operator=(const PresentedFrames&) = delete;
};

// Whether the frame now in ring slot `slot` was presented while a
// PresentedFrames lived.
bool presented_frame_in_slot(int32_t slot);
