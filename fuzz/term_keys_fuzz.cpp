// Fuzz target of the terminal's key decoder: any bytes a terminal may send,
// with a few key strings of its own as a terminfo entry names them.
//
// Checked besides crashes:
// - the bytes fed whole, one at a time, and in pieces of random sizes give
//   the same keys, before and after the Escape timeout's flush: no timeout
//   passes between the pieces of one read, so how reads cut the bytes must
//   not matter;
// - a flush while nothing waits gives no key (the timeout only ever decides
//   an unfinished sequence), and after a flush nothing waits;
// - every key is a character, a key the decoder names or a terminfo key,
//   with no modifier beyond Shift, Ctrl and Alt;
// - without Escape, terminfo strings or bytes beyond ASCII, every byte is
//   one key.
#include <cstring>
#include <string>
#include <vector>
#include "fuzz/fuzz_support.h"
#include "runtime/terminal/term_keys.h"

namespace {

constexpr size_t MAX_KNOWN = 4;     // terminfo key strings drawn per input
constexpr size_t MAX_KNOWN_LEN = 6;  // bytes in each
constexpr int32_t KNOWN_KEY_BASE = KEY_F1;

bool named_code(int32_t code) {
    static const int32_t named[] = {
        KEY_F11,  KEY_F12,       KEY_HOME,   KEY_UP,     KEY_PAGE_UP, KEY_LEFT,  KEY_RIGHT,        KEY_END,
        KEY_DOWN, KEY_PAGE_DOWN, KEY_INSERT, KEY_DELETE, KEY_PAUSE,   KEY_BREAK, TERM_KEY_SUSPEND, TERM_KEY_REPAINT,
    };
    if (code >= 0 && code <= 0xFF) return true;
    if (code >= KEY_F1 && code <= KEY_F10 && code % KEY_F_STEP == 0) return true;
    for (int32_t n : named)
        if (code == n) return true;
    return false;
}

std::string describe(const std::vector<TermKey>& keys) {
    std::string s;
    for (const TermKey& k : keys) s += std::to_string(k.code) + "/" + std::to_string(k.modifiers) + " ";
    return s;
}

void expect_same(const std::vector<TermKey>& a, const std::vector<TermKey>& b, const char* what) {
    if (a != b) fuzz_fail("term_keys", std::string(what) + ": [" + describe(a) + "] against [" + describe(b) + "]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size};
    TermKeyDecoder prototype;
    const size_t known = fuzz_below(in, MAX_KNOWN + 1);
    for (size_t i = 0; i < known; ++i) {
        std::string bytes = fuzz_string(in, MAX_KNOWN_LEN);
        if (!bytes.empty())
            prototype.known.push_back({bytes, {KNOWN_KEY_BASE + static_cast<int32_t>(i), KEY_MOD_SHIFT}});
    }
    const uint8_t piece_seed = fuzz_byte(in);
    const uint8_t* bytes = in.data;
    const size_t count = in.size;

    // Whole.
    TermKeyDecoder whole = prototype;
    std::vector<TermKey> whole_keys;
    term_keys_feed(whole, bytes, count, whole_keys);
    const bool whole_waiting = term_keys_waiting(whole);
    std::vector<TermKey> whole_before_flush = whole_keys;
    term_keys_flush(whole, whole_keys);
    if (term_keys_waiting(whole)) fuzz_fail("term_keys", "bytes wait after a flush");

    // One byte at a time, with a flush wherever nothing waits.
    TermKeyDecoder single = prototype;
    std::vector<TermKey> single_keys;
    for (size_t i = 0; i < count; ++i) {
        term_keys_feed(single, bytes + i, 1, single_keys);
        if (single.count > sizeof single.pending) fuzz_fail("term_keys", "pending bytes beyond the buffer");
        if (!term_keys_waiting(single)) {
            const size_t before = single_keys.size();
            term_keys_flush(single, single_keys);
            if (single_keys.size() != before) fuzz_fail("term_keys", "a flush with nothing waiting made a key");
        }
    }
    expect_same(single_keys, whole_before_flush, "one byte at a time, before the flush");
    if (term_keys_waiting(single) != whole_waiting) fuzz_fail("term_keys", "waiting differs by the split");
    term_keys_flush(single, single_keys);
    expect_same(single_keys, whole_keys, "one byte at a time");

    // Pieces of 1 to 40 bytes (beyond the pending buffer's size too).
    TermKeyDecoder pieces = prototype;
    std::vector<TermKey> piece_keys;
    uint32_t state = piece_seed * 2654435761u + 1;
    for (size_t at = 0; at < count;) {
        state = state * 1103515245u + 12345u;
        size_t n = 1 + (state >> 16) % 40;
        if (n > count - at) n = count - at;
        term_keys_feed(pieces, bytes + at, n, piece_keys);
        at += n;
    }
    term_keys_flush(pieces, piece_keys);
    expect_same(piece_keys, whole_keys, "random pieces");

    bool plain = prototype.known.empty();
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == 0x1B || bytes[i] >= 0x80) plain = false;
    if (plain && whole_keys.size() != count)
        fuzz_fail("term_keys", "plain ASCII gave " + std::to_string(whole_keys.size()) + " keys for " +
                                   std::to_string(count) + " bytes");
    for (const TermKey& k : whole_keys) {
        const bool known_key = k.code >= KNOWN_KEY_BASE && k.code < KNOWN_KEY_BASE + static_cast<int32_t>(MAX_KNOWN);
        if (!named_code(k.code) && !known_key) fuzz_fail("term_keys", "unknown key code " + std::to_string(k.code));
        if (k.modifiers & ~(KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT))
            fuzz_fail("term_keys", "modifier bits " + std::to_string(k.modifiers));
    }
    return 0;
}
