// The terminal front end's loop on the display thread: it reads and decodes
// keys and hands them to the runtime as key presses and releases, turns the
// rows of the newest composed frame that changed into cells and writes the
// cells that changed, keeps to the terminal's size, answers hang-up and
// termination as the window's close button, stop and continue as every
// terminal program does, and shows the message boxes.
#include "runtime/terminal/term_front_end.h"
#include <langinfo.h>
#include <locale.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "platform/plat_process.h"
#include "platform/plat_term.h"
#include "platform/plat_term_signals.h"
#include "platform/plat_time.h"
#include "runtime/display/frame_taking.h"
#include "runtime/input/keyboard.h"
#include "runtime/terminal/term_ascii.h"
#include "runtime/terminal/term_cells.h"
#include "runtime/terminal/term_dialog.h"
#include "runtime/terminal/term_job.h"
#include "runtime/terminal/term_keys.h"
#include "runtime/terminal/term_output.h"
#include "runtime/terminal/term_render.h"
#include "runtime/terminal/term_size.h"
#include "runtime/terminal/term_terminfo.h"

namespace {

// The loop sleeps until a key, a signal, a message box or a frame it must
// show wakes it (plat_term_wake), or until the size is next due to be asked
// for: every SIZE_POLL_MS when no SIGWINCH says it changed (no controlling
// terminal, a terminal that sends none).
//
// A published frame is shown by the thread that published it, when it can
// take the screen's lock at once: between statements that is the program
// thread, which writes the changed cells itself instead of waking the
// display thread for every frame (at the prompt, 30 a second). When the
// display thread holds the lock, or the terminal has not taken everything
// yet, the display thread is woken and shows the newest frame.
constexpr int64_t SIZE_POLL_MS = 500;
constexpr int32_t DIALOG_POLL_MS = 10;
// Once the terminal has gone, the loop only asks for the exit, this often,
// until the exit ends it.
constexpr int32_t GONE_POLL_MS = 16;

std::thread::id display_thread;
// The terminal's capabilities, read from terminfo before start-up.
TermCaps caps;

// A message box asked for by another thread, answered by the display thread.
// Lock order: taken after screen_mutex or alone, never with output_mutex
// (term_output.cpp) held, and screen_mutex is never taken under it.
std::mutex dialog_mutex;
TermDialog dialog;
bool dialog_open = false;                            // guarded by dialog_mutex
std::atomic<int32_t> dialog_answer{PLAT_MB_FAILED};  // set when the box closes
std::atomic<int> dialog_request{0};                  // 1: a box waits to be shown, 2: shown

struct Loop {
    TermGrid grid;
    TermScreen screen;
    TermKeyDecoder decoder;
    FramePresenter presenter;
    int64_t escape_since = -1;  // when the decoder began to wait, -1 when not
    int32_t term_columns = 0, term_rows = 0;
    int64_t size_asked_at = 0;
    bool too_small = false;
    bool redraw = true;  // the terminal's contents are not the frame's
    bool dialog_shown = false;
    bool changed = false;            // a frame came that is not written yet
    std::vector<TermCell> composed;  // the frame's cells with the box over them
};

// The screen's state and the order of its writes: held by the display thread
// while it is awake, and by a thread that shows the frame it published.
// Lock order: the first of the terminal's locks. The publish listener takes
// it only with a try-lock; under it come dialog_mutex or output_mutex
// (term_output.cpp), one at a time, each held briefly.
std::mutex screen_mutex;
Loop state;  // guarded by screen_mutex

bool locale_is_utf8() {
    // The user's character set, asked of a locale object of its own: the
    // process's locale stays "C" for the runtime.
    locale_t l = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (l == locale_t(0)) return false;
    const bool utf8 = term_charset_is_utf8(nl_langinfo_l(CODESET, l));
    freelocale(l);
    return utf8;
}

const char* term_open() {
    if (!plat_term_open()) return "tolmerand-term: standard input and output must be a terminal\n";
    std::string why;
    if (!term_terminfo_load(caps, &why)) {
        // Kept for rt_main to print: the reason lives as long as the process.
        static std::string reason;
        reason = "tolmerand-term: " + why + ".\n";
        return reason.c_str();
    }
    caps.ascii = !locale_is_utf8();
    plat_term_install_signals();
    int32_t columns = 0, rows = 0;
    if (!plat_term_size(&columns, &rows)) term_terminfo_size(&columns, &rows);
    const std::string restore = term_restore_bytes(caps, rows);
    plat_term_set_restore(restore.data(), restore.size());
    plat_at_exit(term_output_restore_at_exit);
    display_thread = std::this_thread::get_id();
    term_job_continue(caps);  // raw mode and the alternate screen
    term_output_flush();
    return nullptr;
}

// Close an open box with an answer; with `ending`, the answer that ends the
// program (No, or OK in a box that has only OK).
void close_dialog(PlatMsgBoxResult answer, bool ending = false) {
    std::lock_guard<std::mutex> lock(dialog_mutex);
    if (!dialog_open) return;
    dialog_open = false;
    if (ending) answer = dialog.buttons == PLAT_MB_YES_NO ? PLAT_MB_RESULT_NO : PLAT_MB_RESULT_OK;
    dialog_answer.store(answer);
    dialog_request.store(0);
}

void request_close() {
    rt_window_hook(HOOK_CLOSE_REQUEST, 0, 0);
    // Nobody may be left to answer an open box: it closes as a box that
    // could not be shown, so the orderly exit is not held up by it.
    close_dialog(PLAT_MB_FAILED);
}

// The screen is drawn anew: after a stop, a repaint key, foreign output.
void repaint(Loop& loop) {
    term_screen_invalidate(loop.screen);
    loop.redraw = true;
    loop.dialog_shown = false;
}

void check_size(Loop& loop);

void handle_keys(Loop& loop, const std::vector<TermKey>& keys) {
    for (const TermKey& key : keys) {
        // The terminal's own keys: whatever is on the screen.
        if (key.code == TERM_KEY_SUSPEND) {
            term_job_stop(caps, true);
            check_size(loop);
            repaint(loop);
            continue;
        }
        if (key.code == TERM_KEY_REPAINT) {
            repaint(loop);
            continue;
        }
        if (key.code == KEY_BREAK) {
            // Break ends the game at once, an open box too: it is answered
            // as the answer that ends the program.
            term_keys_deliver(key);
            close_dialog(PLAT_MB_FAILED, true);
            loop.redraw = true;
            continue;
        }
        // While the size message shows, the game is not seen: no key reaches it.
        if (loop.too_small) continue;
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
        term_keys_deliver(key);
    }
}

void check_size(Loop& loop) {
    loop.size_asked_at = plat_clock_ms();
    int32_t columns = 0, rows = 0;
    // A terminal that reports 0x0 (a serial line) has the size its type says.
    if (!plat_term_size(&columns, &rows) && !term_terminfo_size(&columns, &rows)) return;
    if (columns != loop.term_columns || rows != loop.term_rows) {
        loop.term_columns = columns;
        loop.term_rows = rows;
        loop.redraw = true;
        const std::string restore = term_restore_bytes(caps, rows);
        plat_term_set_restore(restore.data(), restore.size());
    }
    loop.too_small = term_size_too_small(columns, rows, loop.grid.columns, loop.grid.rows);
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
    const FrameView view = frame_take(loop.presenter);
    if (view.pixels != nullptr) {
        if (term_cells_decode_frame(loop.grid, view)) loop.redraw = true;
        frame_presented(loop.presenter, view);
        loop.changed = true;
    }
    // The terminal has not taken the last bytes yet: the newest cells are
    // written once it has, so a slow terminal skips frames instead of
    // queueing them.
    if (term_output_pending()) return;
    const bool dialog_wanted = dialog_request.load() == 1;
    if (!loop.changed && !loop.redraw && !dialog_wanted && !(dialog_request.load() == 2 && !loop.dialog_shown)) return;
    loop.changed = false;

    int32_t columns = 0, rows = 0;
    const std::vector<TermCell>& cells = cells_to_show(loop, &columns, &rows);
    loop.dialog_shown = dialog_request.load() == 2;
    if (columns == 0) return;
    std::string out;
    const bool was_small = loop.too_small;
    loop.too_small = term_size_too_small(loop.term_columns, loop.term_rows, columns, rows);
    if (loop.too_small) {
        if (!was_small || loop.redraw)
            term_render_message(loop.screen, term_size_message(columns, rows, loop.term_columns, loop.term_rows), out);
    } else {
        if (was_small || loop.redraw) term_screen_invalidate(loop.screen);
        loop.screen.top = term_size_centre_offset(loop.term_rows, rows);
        loop.screen.left = term_size_centre_offset(loop.term_columns, columns);
        term_render(loop.screen, cells.data(), columns, rows, out);
    }
    loop.redraw = false;
    term_output_queue(out);
}

// The frame ring's publish listener, on the thread that published the frame.
void show_published_frame() {
    if (std::this_thread::get_id() != display_thread && !term_output_gone()) {
        std::unique_lock<std::mutex> lock(screen_mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            present(state);
            term_output_flush();
            // The rest waits for the terminal: the display thread watches it.
            if (!term_output_pending()) return;
        }
    }
    plat_term_wake();
}

// The loop's start on the display thread: the signals, the colours and key
// strings of the terminal, the frame listener and the first size.
void begin_loop(Loop& loop) {
    plat_term_take_signals_here();
    loop.screen.depth = term_colour_depth(std::getenv("COLORTERM"));
    loop.screen.caps = &caps;
    loop.decoder.known = term_terminfo_keys();
    frame_set_publish_listener(show_published_frame);
    check_size(loop);
}

// The signals since the last pass: hang-up and termination are the close
// button, stop and continue leave and take back the terminal, and a resize
// (or the size poll falling due) asks for the size.
void handle_signals(Loop& loop) {
    const uint32_t signals = plat_term_take_signals();
    if (signals & PLAT_TERM_HANGUP) term_output_set_gone();
    if (signals & (PLAT_TERM_HANGUP | PLAT_TERM_CLOSE)) request_close();
    if ((signals & PLAT_TERM_STOP) && !term_output_gone()) {
        term_job_stop(caps, false);
        repaint(loop);
    } else if ((signals & PLAT_TERM_CONTINUED) && !term_output_gone()) {
        // Stopped by something that did not ask (SIGSTOP): the terminal
        // may be in anyone's modes and show anyone's text.
        term_job_continue(caps);
        repaint(loop);
    }
    if ((signals & (PLAT_TERM_RESIZED | PLAT_TERM_STOP | PLAT_TERM_CONTINUED)) ||
        plat_clock_ms() - loop.size_asked_at >= SIZE_POLL_MS)
        check_size(loop);
}

// How long the loop may sleep: until the size is due to be asked for, or
// until a waiting Escape counts as the Escape key.
int32_t sleep_ms(const Loop& loop) {
    const int64_t now = plat_clock_ms();
    int64_t wait = loop.size_asked_at + SIZE_POLL_MS - now;
    if (term_keys_waiting(loop.decoder)) wait = std::min(wait, loop.escape_since + TERM_ESCAPE_TIMEOUT_MS - now);
    return int32_t(std::clamp<int64_t>(wait, 0, SIZE_POLL_MS));
}

// The keys the terminal sent, decoded; bytes that began a sequence and
// stopped wait for the Escape timeout, then are decoded as they stand.
// False when the terminal could not be read.
bool read_keys(Loop& loop, uint32_t ready, std::vector<TermKey>& keys) {
    keys.clear();
    if (ready & PLAT_TERM_READABLE) {
        uint8_t buf[256];
        const int n = plat_term_read(buf, sizeof buf);
        if (n < 0) return false;
        if (n > 0) term_keys_feed(loop.decoder, buf, size_t(n), keys);
    }
    if (term_keys_waiting(loop.decoder)) {
        if (loop.escape_since < 0) loop.escape_since = plat_clock_ms();
        if (plat_clock_ms() - loop.escape_since >= TERM_ESCAPE_TIMEOUT_MS) term_keys_flush(loop.decoder, keys);
    }
    if (!term_keys_waiting(loop.decoder)) loop.escape_since = -1;
    return true;
}

void term_run(int, char**) {
    std::unique_lock<std::mutex> lock(screen_mutex);
    Loop& loop = state;
    begin_loop(loop);
    std::vector<TermKey> keys;
    for (;;) {
        handle_signals(loop);
        if (term_output_gone()) {
            // Nothing more to read or show; the exit is on its way.
            request_close();
            lock.unlock();
            plat_sleep_ms(GONE_POLL_MS);
            lock.lock();
            continue;
        }
        const int32_t wait = sleep_ms(loop);
        const bool want_write = term_output_pending();
        lock.unlock();
        const uint32_t ready = plat_term_wait(wait, want_write);
        lock.lock();
        if (ready & PLAT_TERM_GONE) {
            term_output_set_gone();
            continue;
        }
        if (ready & PLAT_TERM_WRITABLE) term_output_flush();
        if (!read_keys(loop, ready, keys)) {
            term_output_set_gone();
            continue;
        }
        handle_keys(loop, keys);
        present(loop);
        term_output_flush();
    }
}

PlatMsgBoxResult term_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    // The display thread cannot wait for its own loop to answer: a box
    // raised there counts as one that could not be shown, as does a box
    // after the terminal has gone.
    if (term_output_gone() || std::this_thread::get_id() == display_thread) return PLAT_MB_FAILED;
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
    plat_term_wake();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(dialog_mutex);
            if (!dialog_open) break;
        }
        if (term_output_gone()) close_dialog(PLAT_MB_FAILED);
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
    .open = term_open,
    .message_box = term_message_box,
    .key_state = rt_key_state_unknown,  // a terminal tells nothing of the lock keys or of modifiers held alone
    .run = term_run,
    .set_title = term_set_title,
    .show = term_show,
    .fullscreen = term_fullscreen,
    .resize_mode = term_resize_mode,
};
