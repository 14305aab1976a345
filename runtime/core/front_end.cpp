// The front end in use and the services the runtime asks of it.
#include "runtime/core/front_end.h"

const RtFrontEnd* rt_front_end = nullptr;

PlatMsgBoxResult rt_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    const RtFrontEnd* front = rt_front_end;
    if (front != nullptr && front->message_box != nullptr) return front->message_box(text, caption, buttons);
    return plat_message_box(text, caption, buttons);
}

PlatKeyState rt_read_key_state() {
    const RtFrontEnd* front = rt_front_end;
    if (front != nullptr && front->key_state != nullptr) return front->key_state();
    return plat_read_key_state();
}
