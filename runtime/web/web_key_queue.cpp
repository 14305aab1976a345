// The key queue: one producer (the browser's main thread), one consumer
// (the display thread), a futex word for the consumer's sleep.
#include "runtime/web/web_key_queue.h"
#include <emscripten/threading.h>
#include <atomic>

namespace {

WebKeyEvent events[WEB_KEY_QUEUE_SIZE];
std::atomic<uint32_t> head{0};  // next to take (consumer)
std::atomic<uint32_t> tail{0};  // next to fill (producer)

}  // namespace

bool web_key_queue_push(const WebKeyEvent& event) {
    const uint32_t t = tail.load(std::memory_order_relaxed);
    if (t - head.load(std::memory_order_acquire) >= WEB_KEY_QUEUE_SIZE) return false;
    events[t % WEB_KEY_QUEUE_SIZE] = event;
    tail.store(t + 1, std::memory_order_release);
    emscripten_futex_wake(&tail, 1);
    return true;
}

bool web_key_queue_pop(WebKeyEvent* event) {
    const uint32_t h = head.load(std::memory_order_relaxed);
    if (h == tail.load(std::memory_order_acquire)) return false;
    *event = events[h % WEB_KEY_QUEUE_SIZE];
    head.store(h + 1, std::memory_order_release);
    return true;
}

void web_key_queue_wait(double timeout_ms) {
    const uint32_t t = tail.load(std::memory_order_acquire);
    if (t != head.load(std::memory_order_relaxed)) return;
    emscripten_futex_wait(&tail, t, timeout_ms);
}
