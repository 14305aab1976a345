// The lock and modifier keys' state read from the X server.
#pragma once
#include "platform/plat_keys.h"

// Read the current state: the toggles alone, once the window's event loop
// watches them, from what that loop last heard; anything else asked of the
// server through the calling thread's own connection, opened on its first
// read. Tests may replace the source with a hook.
PlatKeyState plat_read_key_state(PlatKeyParts parts);
void plat_set_key_state_hook(PlatKeyStateFunc hook);

// The window's event loop watches the lock keys' indicators on the window's
// connection (the current OpenGL context's; display thread, before it reads
// any event): from then on a read of the toggles alone asks no connection.
// Without XKB nothing changes.
void plat_x11_watch_indicators();
