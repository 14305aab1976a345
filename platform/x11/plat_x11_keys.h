// The lock and modifier keys' state read from the X server.
#pragma once
#include "platform/plat_keys.h"

// Read the current state (its own display connection, opened on first use by
// the calling thread). Tests may replace the source with a hook.
PlatKeyState plat_read_key_state(PlatKeyParts parts);
void plat_set_key_state_hook(PlatKeyStateFunc hook);
