// The output queue. A mutex orders the display thread's writes with the
// restore at exit on the frame thread, so the restore never lands inside a
// write and nothing follows it.
#include "runtime/terminal/term_output.h"
#include <atomic>
#include <mutex>
#include "platform/plat_term.h"

namespace {

// Lock order: taken after screen_mutex (term_front_end.cpp) or alone (the
// restore at exit), never together with dialog_mutex; no lock is taken
// under it.
std::mutex output_mutex;
std::string queued;  // guarded by output_mutex
size_t queued_from = 0;
std::atomic<int> gone{0};
std::atomic<int> pending{0};

}  // namespace

void term_output_queue(const std::string& bytes) {
    if (bytes.empty() || gone.load()) return;
    std::lock_guard<std::mutex> lock(output_mutex);
    queued += bytes;
    pending.store(1);
}

bool term_output_pending() { return pending.load() != 0; }

void term_output_flush() {
    std::lock_guard<std::mutex> lock(output_mutex);
    while (queued_from < queued.size()) {
        const long w = plat_term_write(queued.data() + queued_from, queued.size() - queued_from);
        if (w < 0) {
            gone.store(1);
            queued.clear();
            queued_from = 0;
            break;
        }
        if (w == 0) break;  // the rest when the terminal takes it
        queued_from += size_t(w);
    }
    if (queued_from >= queued.size()) {
        queued.clear();
        queued_from = 0;
        pending.store(0);
    }
}

bool term_output_gone() { return gone.load() != 0; }
void term_output_set_gone() { gone.store(1); }

void term_output_leave() {
    std::lock_guard<std::mutex> lock(output_mutex);
    queued.clear();
    queued_from = 0;
    pending.store(0);
    plat_term_leave();
}

void term_output_enter(const std::string& enter_bytes) {
    {
        std::lock_guard<std::mutex> lock(output_mutex);
        queued.clear();
        queued_from = 0;
        pending.store(0);
        plat_term_enter();
    }
    term_output_queue(enter_bytes);
}

void term_output_restore_at_exit() {
    std::lock_guard<std::mutex> lock(output_mutex);
    plat_term_restore();
}
