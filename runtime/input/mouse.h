// The MouseEventQueue and the mouse events of the front end.
#pragma once
#include <cstdint>

struct MouseEvent {
    int16_t x, y;
    uint32_t buttons;  // bit 0 left, 1 middle, 2 right, 3 wheel away, 4 wheel toward
    int16_t move_x, move_y;
};

constexpr int32_t MOUSE_QUEUE_SIZE = 65536;

// Mouse events from the front end (display thread), at the front end's own pixels.
// Buttons: MOUSE_BUTTON_LEFT, _MIDDLE or _RIGHT going down or up; a wheel
// step away from the user (direction > 0) or toward (< 0); a movement.
constexpr int32_t MOUSE_BUTTON_LEFT = 0;
constexpr int32_t MOUSE_BUTTON_MIDDLE = 1;
constexpr int32_t MOUSE_BUTTON_RIGHT = 2;
void rt_on_mouse_button(int32_t button, bool down, int32_t x, int32_t y);
void rt_on_mouse_wheel(int32_t direction, int32_t x, int32_t y);
void rt_on_mouse_motion(int32_t x, int32_t y);
void rt_mouse_raw_move(int32_t dx, int32_t dy);

// The ring of records: write is the newest record, read the one the program
// currently sees; unread records follow read up to and including write.
struct MouseEventQueue {
    MouseEvent records[MOUSE_QUEUE_SIZE];
    uint32_t write;
    uint32_t read;
};

extern MouseEventQueue input_mouse_queue;

// Reading, on the program thread.
// Move to the next unread record: -1 when there was one, 0 when none.
int32_t rt_mouse_input();
// Button 1 left, 2 right, 3 middle of the current record: -1 down, 0 up.
// Error 5 for a number below 1.
int32_t rt_mouse_button(int32_t button);
// Wheel step of the current record: -1 away from the user, +1 toward, else 0.
int32_t rt_mouse_wheel();
// Pointer position of the current record in screen coordinates: pixels of
// the display page, or its 1-based column and row on a text page.
int32_t rt_mouse_x();
int32_t rt_mouse_y();
// Raw movement of the current record.
int32_t rt_mouse_move_x();
int32_t rt_mouse_move_y();

// The mapping from the front end's pixels to frame pixels, recorded by the
// front end on each presentation: frame = (pixel - offset) * scale, clamped
// to 0..max (no clamp while max is negative). Identity until first set.
void rt_mouse_set_mapping(float offset_x, float offset_y, float scale_x, float scale_y, int32_t max_x, int32_t max_y);

// A copy of record i (taken under the queue's lock), for readers and tests.
MouseEvent mouse_record(uint32_t index);

// Empty queue, record 0 cleared, identity mapping. For tests.
void mouse_queue_reset();
