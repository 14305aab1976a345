// The MouseEventQueue: the front end's button, wheel, motion and raw-movement
// events appended on the display thread, and the reading functions of the
// program thread. The append moves the read index when the queue is full,
// so both sides take the queue's lock.
#include "runtime/input/mouse.h"
#include <cmath>
#include <mutex>
#include "runtime/core/errors.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"

// The one queue shared by the display thread, which appends, and the program thread, which reads;
// every access in this file holds mouse_mutex. As a global it starts zeroed: read equals write
// (empty), and record 0 has position 0,0 and no buttons.
MouseEventQueue input_mouse_queue;

namespace {

// Indices wrap by AND, which relies on MOUSE_QUEUE_SIZE being a power of two; for example (65535 +
// 1) & MASK is 0.
constexpr uint32_t MASK = MOUSE_QUEUE_SIZE - 1;

// The defaults are the identity mapping; a negative max turns off clamping on that axis.
struct MouseMapping {
    float offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
    int32_t max_x = -1, max_y = -1;
};

std::mutex mouse_mutex;
MouseMapping mapping;

// Append one record: the newest record's buttons (changed by the caller
// through the returned reference) unless the caller overwrites them.
MouseEvent& append_locked() {
    // The caller must hold mouse_mutex.
    uint32_t old = input_mouse_queue.write;
    uint32_t next = (old + 1) & MASK;
    // When the queue is full, the record the program currently sees is dropped. Because read ==
    // write means empty, at most MOUSE_QUEUE_SIZE - 1 records are ever unread.
    if (next == input_mouse_queue.read) input_mouse_queue.read = (input_mouse_queue.read + 1) & MASK;
    MouseEvent& r = input_mouse_queue.records[next];
    // The new record carries on the newest position and buttons, and its movement is zeroed, so
    // only rt_mouse_raw_move records report movement.
    r = MouseEvent{input_mouse_queue.records[old].x, input_mouse_queue.records[old].y,
                   input_mouse_queue.records[old].buttons, 0, 0};
    input_mouse_queue.write = next;
    return r;
}

void append_at(int x, int y, uint32_t buttons) {
    MouseEvent& r = append_locked();
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.buttons = buttons;
}

const MouseEvent& current_locked() { return input_mouse_queue.records[input_mouse_queue.read]; }

int32_t to_frame(int16_t window, float offset, float scale, int32_t max) {
    // Example: window 100, offset 20 and scale 0.5 give 40; with max 30 the result is 30. A window
    // coordinate left of the offset gives a negative value, which becomes 0 only while max >= 0.
    int32_t v = static_cast<int32_t>(std::floor((window - offset) * scale));
    if (max >= 0) v = v < 0 ? 0 : (v > max ? max : v);
    return v;
}

// Frame pixel to the display page's coordinate: the 1-based cell on a text
// page, the pixel itself otherwise.
int32_t to_screen(int32_t pixel, bool horizontal) {
    const ScreenImage* page = rt_pages.display.load();
    if (!page || !page->is_text) return pixel;
    int32_t fw = 0, fh = 0;
    font_cell_size(page->font, &fw, &fh);
    // Example: with 8-pixel-wide cells, pixel 17 becomes column 3.
    return pixel / (horizontal ? fw : fh) + 1;
}

}  // namespace

void rt_on_mouse_button(int32_t button, bool down, int32_t x, int32_t y) {
    if (button < MOUSE_BUTTON_LEFT || button > MOUSE_BUTTON_RIGHT) return;
    std::lock_guard<std::mutex> lock(mouse_mutex);
    uint32_t bit = 1u << button;
    // The buttons come from the newest record, not the one being read, so pressing and releasing
    // builds on every event already queued.
    uint32_t buttons = input_mouse_queue.records[input_mouse_queue.write].buttons;
    append_at(x, y, down ? buttons | bit : buttons & ~bit);
}

void rt_on_mouse_wheel(int32_t direction, int32_t x, int32_t y) {
    if (direction == 0) return;
    std::lock_guard<std::mutex> lock(mouse_mutex);
    // The wheel bit is set in one record and cleared in the next, so each step shows in exactly
    // one record and never stays down.
    uint32_t bit = direction > 0 ? 1u << 3 : 1u << 4;
    uint32_t buttons = input_mouse_queue.records[input_mouse_queue.write].buttons;
    append_at(x, y, buttons | bit);
    append_at(x, y, buttons & ~bit);
}

void rt_on_mouse_motion(int32_t x, int32_t y) {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    uint32_t buttons = input_mouse_queue.records[input_mouse_queue.write].buttons;
    append_at(x, y, buttons);
    append_at(x, y, buttons);
}

void rt_mouse_raw_move(int32_t dx, int32_t dy) {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    // The first record carries the movement; the second is appended with movement zeroed, so the
    // step is reported once.
    MouseEvent& moved = append_locked();
    moved.move_x = static_cast<int16_t>(dx);
    moved.move_y = static_cast<int16_t>(dy);
    append_locked();
}

int32_t rt_mouse_input() {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    // When nothing is unread the current record stays, and its values can still be read.
    if (input_mouse_queue.read == input_mouse_queue.write) return 0;
    input_mouse_queue.read = (input_mouse_queue.read + 1) & MASK;
    return -1;
}

int32_t rt_mouse_button(int32_t button) {
    if (button < 1) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    // 1 left, 2 right, 3 middle; other numbers have no button.
    static constexpr int BIT[] = {0, 2, 1};
    if (button > 3) return 0;
    std::lock_guard<std::mutex> lock(mouse_mutex);
    return (current_locked().buttons >> BIT[button - 1]) & 1 ? -1 : 0;
}

int32_t rt_mouse_wheel() {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    uint32_t b = current_locked().buttons;
    bool away = b & (1u << 3), toward = b & (1u << 4);
    return away == toward ? 0 : (away ? -1 : 1);
}

int32_t rt_mouse_x() {
    int32_t pixel;
    {
        std::lock_guard<std::mutex> lock(mouse_mutex);
        // The conversion happens under the lock because the front end may replace the mapping at
        // any time. to_screen runs after the lock is released.
        pixel = to_frame(current_locked().x, mapping.offset_x, mapping.scale_x, mapping.max_x);
    }
    return to_screen(pixel, true);
}

int32_t rt_mouse_y() {
    int32_t pixel;
    {
        std::lock_guard<std::mutex> lock(mouse_mutex);
        pixel = to_frame(current_locked().y, mapping.offset_y, mapping.scale_y, mapping.max_y);
    }
    return to_screen(pixel, false);
}

int32_t rt_mouse_move_x() {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    return current_locked().move_x;
}

int32_t rt_mouse_move_y() {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    return current_locked().move_y;
}

void rt_mouse_set_mapping(float offset_x, float offset_y, float scale_x, float scale_y, int32_t max_x, int32_t max_y) {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    mapping = MouseMapping{offset_x, offset_y, scale_x, scale_y, max_x, max_y};
}

MouseEvent mouse_record(uint32_t index) {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    // Any index is accepted; it wraps into the ring.
    return input_mouse_queue.records[index & MASK];
}

void mouse_queue_reset() {
    std::lock_guard<std::mutex> lock(mouse_mutex);
    input_mouse_queue.write = input_mouse_queue.read = 0;
    // With record 0 cleared, the first append copies a zero position and no buttons.
    input_mouse_queue.records[0] = MouseEvent{};
    mapping = MouseMapping{};
}
