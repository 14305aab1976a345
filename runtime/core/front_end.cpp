// The front end in use and the services the runtime asks of it.
#include "runtime/core/front_end.h"
#include <atomic>
#include <cstddef>
#include <tuple>

namespace {

std::atomic<const RtFrontEnd*> front_in_use{nullptr};

// Every field of the record, as the completeness check reads them.
constexpr auto checked_fields =
    std::make_tuple(&RtFrontEnd::open, &RtFrontEnd::message_box, &RtFrontEnd::key_state, &RtFrontEnd::run,
                    &RtFrontEnd::set_title, &RtFrontEnd::show, &RtFrontEnd::fullscreen, &RtFrontEnd::resize_mode);

template <typename Field>
constexpr size_t field_size(Field RtFrontEnd::*) {
    return sizeof(Field);
}

// A field added to the record but not to checked_fields makes the record
// larger than the fields checked.
static_assert(std::apply([](auto... field) { return (field_size(field) + ...); }, checked_fields) == sizeof(RtFrontEnd),
              "every field of RtFrontEnd must be in checked_fields");

}  // namespace

bool rt_front_end_complete(const RtFrontEnd& f) {
    return std::apply([&f](auto... field) { return ((f.*field != nullptr) && ...); }, checked_fields);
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
