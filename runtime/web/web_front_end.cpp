// The web front end's C++ side. The display thread (a worker) hands the
// queued key events to the runtime's key handlers. The browser's main
// thread paints: on each animation frame the page asks for the newest
// composed frame (web_frame_take) and draws it only when it is new. The
// message boxes are the page's dialogs, answered through web_dialog_answer;
// at the end of the process the page is told to keep the last screen.
#include "runtime/web/web_front_end.h"
#include <emscripten/em_asm.h>
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <atomic>
#include <mutex>
#include "platform/plat_keys.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_process.h"
#include "runtime/core/control.h"
#include "runtime/display/frame_bands.h"
#include "runtime/display/frame_taking.h"
#include "runtime/input/keyboard.h"
#include "runtime/web/web_key_queue.h"
#include "runtime/web/web_keys.h"

namespace {

// The display thread wakes this often even without keys (a guard, not a period).
constexpr double KEY_WAIT_MS = 1000;

// Translation state: the browser's main thread only.
WebKeyMemory key_memory;

// The open message box's answer: PLAT_MB_FAILED while it waits.
std::mutex dialog_mutex;  // one box at a time
std::atomic<int32_t> dialog_answer{PLAT_MB_FAILED};

// The frame the page draws: the browser's main thread is the presenter.
FramePresenter presenter;
FrameView view;
constexpr FrameBandRule PAGE_BANDS = {1, FRAME_BANDS_MAX};
FrameBands bands;

void deliver(const WebKeyEvent& key) {
    if (key.kind == WEB_KEY_HOOK) {
        rt_window_hook(HOOK_PAUSE_BREAK, key.code, key.pressed ? 1 : -1);
    } else if (key.kind == WEB_KEY_CODE) {
        if (key.pressed)
            rt_key_press(key.code);
        else
            rt_key_release(key.code);
    }
}

// The process's end (plat_exit's first exit callback): the page paints the
// last frame, stops every thread of the game, this one included, and says
// that the game has ended. So the page never runs the C library's exit,
// which in a browser leaves the page with an exception and threads that
// run on.
void at_exit() {
    MAIN_THREAD_EM_ASM({ Module["tolEnded"](); });
    static std::atomic<uint32_t> never{0};
    for (;;) emscripten_futex_wait(&never, 0, KEY_WAIT_MS);
}

const char* web_open() {
    plat_at_exit(at_exit);
    return nullptr;
}

[[noreturn]] void web_run(int, char**) {
    MAIN_THREAD_EM_ASM({ Module["tolStarted"](); });
    for (;;) {
        WebKeyEvent key;
        while (web_key_queue_pop(&key)) deliver(key);
        web_key_queue_wait(KEY_WAIT_MS);
    }
}

PlatMsgBoxResult web_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    // The main thread cannot wait for its own dialog.
    if (emscripten_is_main_browser_thread()) return PLAT_MB_FAILED;
    std::lock_guard<std::mutex> lock(dialog_mutex);
    dialog_answer.store(PLAT_MB_FAILED);
    MAIN_THREAD_EM_ASM({ Module["tolShowDialog"](UTF8ToString($0), UTF8ToString($1), $2); }, caption, text,
                       static_cast<int>(buttons));
    for (;;) {
        const int32_t answer = dialog_answer.load();
        if (answer != PLAT_MB_FAILED) return static_cast<PlatMsgBoxResult>(answer);
        emscripten_futex_wait(&dialog_answer, static_cast<uint32_t>(PLAT_MB_FAILED), KEY_WAIT_MS);
    }
}

}  // namespace

// The page's entry points (browser main thread).
extern "C" {

// A DOM keydown (pressed 1) or keyup, translated and queued for the game.
// Returns 1 when the page should stop the browser's default action.
EMSCRIPTEN_KEEPALIVE int web_dom_key(const char* key, const char* code, int modifiers, int pressed) {
    bool prevent = false;
    const WebKeyEvent event = web_translate_key(key_memory, key, code, modifiers, pressed != 0, &prevent);
    if (event.kind != WEB_KEY_NONE) web_key_queue_push(event);
    return prevent ? 1 : 0;
}

// The newest composed frame when the page has not drawn it yet (none while
// the game is paused: the page keeps what it shows): 1 when there is one,
// whose pixels, size and bands of changed rows the functions below give until the
// page calls web_frame_done; 0 when there is nothing new.
EMSCRIPTEN_KEEPALIVE int web_frame_take() {
    view = frame_take(presenter);
    return view.pixels != nullptr ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint32_t* web_frame_pixels() { return view.pixels; }
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return view.width; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return view.height; }
// The bands of rows changed since the frame the page shows, asked once a
// frame: the address of a FrameBands record (int32 words: the count, then
// the first row and row count of each band), valid until the next call.
// Rows are grouped only where they touch, so the page converts no row that
// did not change.
EMSCRIPTEN_KEEPALIVE const FrameBands* web_frame_bands() {
    bands = frame_changed_bands(view, PAGE_BANDS);
    return &bands;
}
EMSCRIPTEN_KEEPALIVE void web_frame_done() { frame_presented(presenter, view); }

// The button the player chose in the open dialog (PlatMsgBoxResult).
EMSCRIPTEN_KEEPALIVE void web_dialog_answer(int answer) {
    dialog_answer.store(answer);
    emscripten_futex_wake(&dialog_answer, 1);
}

}  // extern "C"

namespace {

// The window statements: the title is the page's; the screen hidden or
// shown is the canvas's visibility. A page cannot go full screen without
// the player's gesture, and its layout scales the screen itself, so the
// full-screen and resize statements change nothing.
void web_set_title(const char* title, int32_t len) {
    MAIN_THREAD_EM_ASM({ document.title = UTF8ToString($0, $1); }, title, len);
}

void web_show(bool visible) {
    MAIN_THREAD_ASYNC_EM_ASM({ document.getElementById("screen").style.visibility = $0 ? "" : "hidden"; },
                             visible ? 1 : 0);
}

void web_fullscreen(int32_t, bool) {}
void web_resize_mode(int32_t, int32_t) {}

}  // namespace

const RtFrontEnd rt_web_front_end = {
    .open = web_open,
    .message_box = web_message_box,
    .key_state = rt_key_state_unknown,  // a page cannot read the lock keys
    .run = web_run,
    .set_title = web_set_title,
    .show = web_show,
    .fullscreen = web_fullscreen,
    .resize_mode = web_resize_mode,
};
