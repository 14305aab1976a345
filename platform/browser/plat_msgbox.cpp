// The message box in the browser: the page's own dialogs are the web front
// end's, so the platform has none to offer (a box asked of it could not be
// shown).
#include <atomic>
#include "platform/plat_msgbox.h"

namespace {

std::atomic<PlatMsgBoxHook> msgbox_hook{nullptr};

}  // namespace

PlatMsgBoxResult plat_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    if (PlatMsgBoxHook hook = msgbox_hook.load()) return hook(text, caption, buttons);
    return PLAT_MB_FAILED;
}

void plat_set_msgbox_hook(PlatMsgBoxHook hook) { msgbox_hook.store(hook); }
