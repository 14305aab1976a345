// The queue of translated key events from the browser's main thread (which
// must never block) to the display thread, which hands them to the
// runtime's key handlers in order.
#pragma once
#include <cstdint>
#include "runtime/web/web_keys.h"

// Room for this many events not yet taken; the display thread takes them
// within a millisecond or so, so a full queue means a stalled page.
constexpr uint32_t WEB_KEY_QUEUE_SIZE = 4096;

// Browser main thread: append one event; false when the queue is full.
bool web_key_queue_push(const WebKeyEvent& event);
// Display thread: take the oldest event; false when the queue is empty.
bool web_key_queue_pop(WebKeyEvent* event);
// Display thread: wait until an event may be waiting (up to timeout_ms).
void web_key_queue_wait(double timeout_ms);
