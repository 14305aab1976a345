// Keyboard state in the browser: a page cannot read the lock keys or
// modifiers held before it had focus, so they read as off and released.
#include <atomic>
#include "platform/plat_keys.h"

namespace {

std::atomic<PlatKeyStateHook> key_state_hook{nullptr};

}  // namespace

PlatKeyState plat_read_key_state() {
    if (PlatKeyStateHook hook = key_state_hook.load()) return hook();
    PlatKeyState state{};
    state.valid = true;
    return state;
}

void plat_set_key_state_hook(PlatKeyStateHook hook) { key_state_hook.store(hook); }
