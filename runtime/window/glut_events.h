// The window's GLUT key and mouse callbacks, and the translation of GLUT's
// key and mouse events into the runtime's key codes and mouse events.
#pragma once
#include <cstdint>

// GLUT modifier bits (glutGetModifiers) as the runtime's KEY_MOD_* bits.
int32_t window_modifiers(int32_t glut_modifiers);
// The key code of a GLUT special-key number; 0 for numbers outside the map.
int32_t window_special_code(int32_t glut_key);

// A character key or a special key as GLUT reports it, pressed or released,
// passed on to the runtime (the callbacks below call these).
void window_char_key(int32_t key, bool pressed, int32_t glut_modifiers);
void window_special_key(int32_t glut_key, bool pressed);

// A mouse button (GLUT_LEFT_BUTTON ...) going GLUT_DOWN or GLUT_UP, a wheel
// step, a movement, passed on to the mouse queue.
void window_mouse_button(int button, int state, int x, int y);
void window_mouse_wheel(int wheel, int direction, int x, int y);
void window_mouse_motion(int x, int y);

// Registers the key and mouse callbacks with GLUT (current window).
void window_register_input_callbacks();
