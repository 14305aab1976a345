// The window's GLUT key and mouse callbacks: GLUT's character, special-key
// and mouse events translated once into the runtime's key codes and mouse
// events. The pointer position GLUT passes with a key is not used.
#include "runtime/window/glut_events.h"
#include <GL/freeglut.h>
#include "platform/plat_key_codes.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/mouse.h"

// GLUT's button numbers must equal the runtime's, because window_mouse_button hands `button` to
// rt_on_mouse_button unchanged.
static_assert(MOUSE_BUTTON_LEFT == GLUT_LEFT_BUTTON && MOUSE_BUTTON_MIDDLE == GLUT_MIDDLE_BUTTON &&
              MOUSE_BUTTON_RIGHT == GLUT_RIGHT_BUTTON);

namespace {

void key_event(int32_t code, bool pressed) {
    if (pressed)
        rt_key_press(code);
    else
        rt_key_release(code);
}

// glutGetModifiers is read here, inside the callback, because GLUT reports modifiers only while a
// key or mouse callback runs; special keys pass none.
void on_keyboard(unsigned char key, int, int) { window_char_key(key, true, glutGetModifiers()); }
void on_keyboard_up(unsigned char key, int, int) { window_char_key(key, false, glutGetModifiers()); }
void on_special(int key, int, int) { window_special_key(key, true); }
void on_special_up(int key, int, int) { window_special_key(key, false); }

}  // namespace

// Only Shift, Ctrl and Alt carry over; any other GLUT modifier bit is dropped.
int32_t window_modifiers(int32_t glut_modifiers) {
    int32_t mods = 0;
    if (glut_modifiers & GLUT_ACTIVE_SHIFT) mods |= KEY_MOD_SHIFT;
    if (glut_modifiers & GLUT_ACTIVE_CTRL) mods |= KEY_MOD_CTRL;
    if (glut_modifiers & GLUT_ACTIVE_ALT) mods |= KEY_MOD_ALT;
    return mods;
}

int32_t window_special_code(int32_t key) {
    // F1 to F10 are spaced KEY_F_STEP apart: GLUT_KEY_F3 gives KEY_F1 + 2 * KEY_F_STEP. F11 and
    // F12 are off that step and are mapped one by one.
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F10) return KEY_F1 + (key - GLUT_KEY_F1) * KEY_F_STEP;
    switch (key) {
        case GLUT_KEY_F11: return KEY_F11;
        case GLUT_KEY_F12: return KEY_F12;
        case GLUT_KEY_LEFT: return KEY_LEFT;
        case GLUT_KEY_UP: return KEY_UP;
        case GLUT_KEY_RIGHT: return KEY_RIGHT;
        case GLUT_KEY_DOWN: return KEY_DOWN;
        case GLUT_KEY_PAGE_UP: return KEY_PAGE_UP;
        case GLUT_KEY_PAGE_DOWN: return KEY_PAGE_DOWN;
        case GLUT_KEY_HOME: return KEY_HOME;
        case GLUT_KEY_END: return KEY_END;
        case GLUT_KEY_INSERT: return KEY_INSERT;
        case GLUT_KEY_DELETE: return KEY_DELETE;  // the keypad's Delete with Num Lock off
        case GLUT_KEY_SHIFT_L: return KEY_LEFT_SHIFT;
        case GLUT_KEY_SHIFT_R: return KEY_RIGHT_SHIFT;
        case GLUT_KEY_CTRL_L: return KEY_LEFT_CTRL;
        case GLUT_KEY_CTRL_R: return KEY_RIGHT_CTRL;
        case GLUT_KEY_ALT_L: return KEY_LEFT_ALT;
        case GLUT_KEY_ALT_R: return KEY_RIGHT_ALT;
        // A key outside the map gives 0, and window_special_key then reports nothing for it.
        default: return 0;
    }
}

void window_char_key(int32_t key, bool pressed, int32_t glut_modifiers) {
    // Only the low byte of `key` goes to key_code_of_char, so the code stays within the one-byte
    // character set.
    key_event(key_code_of_char(key & 0xFF, window_modifiers(glut_modifiers)), pressed);
}

void window_special_key(int32_t glut_key, bool pressed) {
    const int32_t code = window_special_code(glut_key);
    if (code != 0) key_event(code, pressed);
}

void window_mouse_button(int button, int state, int x, int y) {
    // Any state other than GLUT_DOWN or GLUT_UP is ignored rather than counted as a release.
    if (state != GLUT_DOWN && state != GLUT_UP) return;
    rt_on_mouse_button(button, state == GLUT_DOWN, x, y);
}

// The wheel number is ignored, and GLUT's step direction goes through as it is.
void window_mouse_wheel(int, int direction, int x, int y) { rt_on_mouse_wheel(direction, x, y); }

void window_mouse_motion(int x, int y) { rt_on_mouse_motion(x, y); }

void window_register_input_callbacks() {
    glutKeyboardFunc(on_keyboard);
    glutKeyboardUpFunc(on_keyboard_up);
    glutSpecialFunc(on_special);
    glutSpecialUpFunc(on_special_up);
    glutMouseFunc(window_mouse_button);
    glutMotionFunc(window_mouse_motion);
    // Passive motion is registered too, so the pointer is tracked even while no button is held.
    glutPassiveMotionFunc(window_mouse_motion);
    glutMouseWheelFunc(window_mouse_wheel);
}
