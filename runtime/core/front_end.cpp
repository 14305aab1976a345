// The front end in use and the services the runtime asks of it.
#include "runtime/core/front_end.h"
#include <atomic>

namespace {

std::atomic<const RtFrontEnd*> front_in_use{nullptr};

}  // namespace

bool rt_front_end_complete(const RtFrontEnd& f) {
    return f.open != nullptr && f.unavailable != nullptr && f.message_box != nullptr && f.key_state != nullptr &&
           f.run != nullptr && f.set_title != nullptr && f.show != nullptr && f.fullscreen != nullptr &&
           f.resize_mode != nullptr;
}

const RtFrontEnd* rt_front_end() { return front_in_use.load(std::memory_order_acquire); }

void rt_set_front_end(const RtFrontEnd* front) { front_in_use.store(front, std::memory_order_release); }

PlatMsgBoxResult rt_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    if (const RtFrontEnd* front = rt_front_end()) return front->message_box(text, caption, buttons);
    plat_msgbox_to_stderr(text, caption);
    return PLAT_MB_FAILED;
}

PlatKeyState rt_read_key_state(PlatKeyParts parts) {
    if (const RtFrontEnd* front = rt_front_end()) return front->key_state(parts);
    return PlatKeyState{};
}
