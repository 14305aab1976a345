// The terminal front end's loop on the display thread: it reads and decodes
// keys and hands them to the runtime as key presses and releases, turns the
// rows of the newest composed frame that changed into cells and writes the
// cells that changed, keeps to the terminal's size, answers hang-up and
// termination as the window's close button, and shows the message boxes.
#include "runtime/terminal/term_front_end.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "platform/plat_process.h"
#include "platform/plat_term.h"
#include "platform/plat_time.h"
#include "runtime/display/frame_taking.h"
#include "runtime/input/keyboard.h"
#include "runtime/terminal/term_cells.h"
#include "runtime/terminal/term_dialog.h"
#include "runtime/terminal/term_keys.h"
#include "runtime/terminal/term_render.h"

namespace {

// The loop's longest wait for input before it looks for a new frame: the
// window's redisplay period.
constexpr int32_t POLL_MS = 8;
constexpr int32_t DIALOG_POLL_MS = 10;

// Output to the terminal is serialised with the restore at exit.
std::mutex output_mutex;
std::atomic<int> terminal_gone{0};
std::thread::id display_thread;

// A message box asked for by another thread, answered by the display thread.
std::mutex dialog_mutex;
TermDialog dialog;
bool dialog_open = false;                         // guarded by dialog_mutex
std::atomic<int32_t> dialog_answer{PLAT_MB_FAILED};  // set when the box closes
std::atomic<int> dialog_request{0};               // 1: a box waits to be shown, 2: shown

struct Loop {
    TermGrid grid;
    TermScreen screen;
    TermKeyDecoder decoder;
    FramePresenter presenter;
    int64_t escape_since = -1;     // when the decoder began to wait, -1 when not
    int32_t term_columns = 0, term_rows = 0;
    bool too_small = false;
    bool redraw = true;            // the terminal's contents are not the frame's
    bool dialog_shown = false;
    std::vector<TermCell> composed;  // the frame's cells with the box over them
};

void write_out(const std::string& bytes) {
    if (bytes.empty() || terminal_gone.load()) return;
    std::lock_guard<std::mutex> lock(output_mutex);
    if (!plat_term_write(bytes.data(), bytes.size())) terminal_gone.store(1);
}

void restore_at_exit() {
    // Waits for a frame being written to finish, so the restore does not
    // land in the middle of an escape sequence.
    std::lock_guard<std::mutex> lock(output_mutex);
    plat_term_restore();
}

bool term_open() {
    if (!plat_term_open(TERM_RESTORE)) return false;
    plat_at_exit(restore_at_exit);
    display_thread = std::this_thread::get_id();
    std::string enter = TERM_ENTER;
    write_out(enter);
    return true;
}

PlatKeyState term_key_state() {
    // A terminal tells nothing of the lock keys or of modifiers held alone:
    // the locks read as off, nothing held.
    PlatKeyState s{};
    s.valid = true;
    return s;
}

// Characters typed with Shift on the PC keyboard, beside the capitals.
bool shifted_character(int32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return true;
    for (const char* p = "~!@#$%^&*()_+{}|:\"<>?"; *p; ++p)
        if (ch == *p) return true;
    return false;
}

void press_and_release(int32_t code) {
    rt_key_press(code);
    rt_key_release(code);
}

// A decoded key to the runtime, as a keyboard delivers it: the modifiers
// pressed around it, then a press and an immediate release.
void deliver_key(const TermKey& key) {
    if (key.code == KEY_BREAK || key.code == KEY_PAUSE) {
        rt_window_hook(HOOK_PAUSE_BREAK, key.code, 1);
        rt_window_hook(HOOK_PAUSE_BREAK, key.code, -1);
        return;
    }
    int32_t mods = key.modifiers;
    if (key.code <= 0xFF && shifted_character(key.code)) mods |= KEY_MOD_SHIFT;
    const struct {
        int32_t bit, code;
    } modifier_keys[] = {
        {KEY_MOD_SHIFT, KEY_LEFT_SHIFT},
        {KEY_MOD_CTRL, KEY_LEFT_CTRL},
        {KEY_MOD_ALT, KEY_LEFT_ALT},
    };
    for (const auto& m : modifier_keys)
        if (mods & m.bit) rt_key_press(m.code);
    press_and_release(key.code);
    for (int i = 2; i >= 0; --i)
        if (mods & modifier_keys[i].bit) rt_key_release(modifier_keys[i].code);
}

void close_dialog(PlatMsgBoxResult answer) {
    std::lock_guard<std::mutex> lock(dialog_mutex);
    if (!dialog_open) return;
    dialog_open = false;
    dialog_answer.store(answer);
    dialog_request.store(0);
}

void request_close() {
    rt_window_hook(HOOK_CLOSE_REQUEST, 0, 0);
    // Nobody may be left to answer an open box: it closes as a box that
    // could not be shown, so the orderly exit is not held up by it.
    close_dialog(PLAT_MB_FAILED);
}

void handle_keys(Loop& loop, const std::vector<TermKey>& keys) {
    for (const TermKey& key : keys) {
        if (dialog_request.load() != 0) {
            std::unique_lock<std::mutex> lock(dialog_mutex);
            if (dialog_open) {
                PlatMsgBoxResult answer = term_dialog_key(dialog, key);
                lock.unlock();
                if (answer != PLAT_MB_FAILED) close_dialog(answer);
                loop.dialog_shown = false;  // drawn again: focus, or the screen restored
                loop.redraw = true;
                continue;
            }
        }
        deliver_key(key);
    }
}

void check_size(Loop& loop) {
    int32_t columns = 0, rows = 0;
    if (!plat_term_size(&columns, &rows)) return;
    if (columns != loop.term_columns || rows != loop.term_rows) {
        loop.term_columns = columns;
        loop.term_rows = rows;
        loop.redraw = true;
    }
}

// The grid's cells, with an open message box drawn over them.
const std::vector<TermCell>& cells_to_show(Loop& loop, int32_t* columns, int32_t* rows) {
    *columns = loop.grid.columns;
    *rows = loop.grid.rows;
    std::lock_guard<std::mutex> lock(dialog_mutex);
    if (!dialog_open) return loop.grid.cells;
    if (*columns == 0) {
        // No frame yet: the box on an empty screen of the console's size.
        *columns = 80;
        *rows = 25;
        loop.composed.assign(size_t(80) * 25, TermCell{});
    } else {
        loop.composed = loop.grid.cells;
    }
    term_dialog_draw(dialog, loop.composed, *columns, *rows);
    dialog_request.store(2);
    return loop.composed;
}

void present(Loop& loop) {
    bool changed = false;
    const FrameView view = frame_take(loop.presenter);
    if (view.pixels != nullptr) {
        if (term_decode_frame(loop.grid, view)) loop.redraw = true;
        frame_presented(loop.presenter, view);
        changed = true;
    }
    const bool dialog_wanted = dialog_request.load() == 1;
    if (!changed && !loop.redraw && !dialog_wanted && !(dialog_request.load() == 2 && !loop.dialog_shown)) return;

    int32_t columns = 0, rows = 0;
    const std::vector<TermCell>& cells = cells_to_show(loop, &columns, &rows);
    loop.dialog_shown = dialog_request.load() == 2;
    if (columns == 0) return;
    std::string out;
    if (loop.term_columns < columns || loop.term_rows < rows) {
        if (!loop.too_small || loop.redraw) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "Tolmerand needs a terminal of at least %dx%d characters; this one is %dx%d.",
                          int(columns), int(rows), int(loop.term_columns), int(loop.term_rows));
            std::string line(message);
            if (loop.term_columns > 0 && line.size() > size_t(loop.term_columns)) line.resize(size_t(loop.term_columns));
            term_render_message(loop.screen, line, out);
        }
        loop.too_small = true;
    } else {
        if (loop.too_small || loop.redraw) term_screen_invalidate(loop.screen);
        loop.too_small = false;
        term_render(loop.screen, cells.data(), columns, rows, out);
    }
    loop.redraw = false;
    write_out(out);
}

void term_run(int, char**) {
    static Loop loop;
    loop.screen.depth = term_colour_depth(std::getenv("COLORTERM"));
    check_size(loop);
    std::vector<TermKey> keys;
    uint8_t buf[256];
    for (;;) {
        const uint32_t signals = plat_term_take_signals();
        if (signals & PLAT_TERM_HANGUP) terminal_gone.store(1);
        if (signals & (PLAT_TERM_HANGUP | PLAT_TERM_CLOSE)) request_close();
        if (signals & PLAT_TERM_RESIZED) check_size(loop);

        if (terminal_gone.load()) {
            // Nothing more to read or show; the exit is on its way.
            request_close();
            plat_sleep_ms(16);
            continue;
        }
        int32_t wait = POLL_MS;
        if (term_keys_waiting(loop.decoder)) {
            const int64_t left = loop.escape_since + TERM_ESCAPE_TIMEOUT_MS - plat_clock_ms();
            wait = left < 0 ? 0 : left < POLL_MS ? int32_t(left) : POLL_MS;
        }
        const int n = plat_term_read(buf, sizeof buf, wait);
        keys.clear();
        if (n < 0) {
            terminal_gone.store(1);
            continue;
        }
        if (n > 0) term_keys_feed(loop.decoder, buf, size_t(n), keys);
        if (term_keys_waiting(loop.decoder)) {
            if (loop.escape_since < 0) loop.escape_since = plat_clock_ms();
            if (plat_clock_ms() - loop.escape_since >= TERM_ESCAPE_TIMEOUT_MS) term_keys_flush(loop.decoder, keys);
        }
        if (!term_keys_waiting(loop.decoder)) loop.escape_since = -1;
        handle_keys(loop, keys);
        present(loop);
    }
}

PlatMsgBoxResult term_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    // The display thread cannot wait for its own loop to answer: a box
    // raised there counts as one that could not be shown, as does a box
    // after the terminal has gone.
    if (terminal_gone.load() || std::this_thread::get_id() == display_thread) return PLAT_MB_FAILED;
    {
        std::lock_guard<std::mutex> lock(dialog_mutex);
        if (dialog_open) return PLAT_MB_FAILED;  // one box at a time
        dialog.caption = caption;
        dialog.text = text;
        dialog.buttons = buttons;
        dialog.focused = 0;
        dialog_open = true;
        dialog_answer.store(PLAT_MB_FAILED);
        dialog_request.store(1);
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(dialog_mutex);
            if (!dialog_open) break;
        }
        if (terminal_gone.load()) close_dialog(PLAT_MB_FAILED);
        plat_sleep_ms(DIALOG_POLL_MS);
    }
    return static_cast<PlatMsgBoxResult>(dialog_answer.load());
}

// A terminal has no title, no hidden screen, no full screen and no window
// to resize: those statements change nothing.
void term_set_title(const char*, int32_t) {}
void term_show(bool) {}
void term_fullscreen(int32_t, bool) {}
void term_resize_mode(int32_t, int32_t) {}

}  // namespace

const RtFrontEnd rt_term_front_end = {
    term_open,
    "tolmerand-term: standard input and output must be a terminal\n",
    term_message_box,
    term_key_state,
    term_run,
    term_set_title,
    term_show,
    term_fullscreen,
    term_resize_mode,
};
