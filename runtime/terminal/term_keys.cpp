// The key decoder and the delivery of its keys. A sequence is decoded only
// once it is complete, so a read that stops in the middle of one leaves it
// waiting for the next read.
#include "runtime/terminal/term_keys.h"
#include <algorithm>
#include <cstring>
#include "runtime/input/keyboard.h"
#include "runtime/terminal/term_charset.h"

namespace {

enum Parse { PARSE_DONE, PARSE_NEED_MORE, PARSE_INVALID };

TermKey char_key(int32_t ch, int32_t mods = 0) { return {key_code_of_char(ch, mods), mods}; }
TermKey special_key(int32_t code, int32_t mods = 0) { return {code, mods}; }

// The code of function key n (1 to 12).
int32_t function_key(int32_t n) {
    if (n == 11) return KEY_F11;
    if (n == 12) return KEY_F12;
    return KEY_F1 + (n - 1) * KEY_F_STEP;
}

bool is_character(const TermKey& key) { return key.code >= 0 && key.code != KEY_BREAK && key.code != KEY_PAUSE; }

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
int32_t modifiers_of(int32_t param) {
    if (param < 2) return 0;
    const int32_t bits = param - 1;
    int32_t mods = 0;
    if (bits & 1) mods |= KEY_MOD_SHIFT;
    if (bits & 2) mods |= KEY_MOD_ALT;
    if (bits & 4) mods |= KEY_MOD_CTRL;
    return mods;
}

// A single byte that is not part of an escape sequence.
bool control_or_char(uint8_t b, int32_t extra_mods, TermKey* key) {
    switch (b) {
        case 0x03: *key = {KEY_BREAK, 0}; return true;
        case 0x13: *key = {KEY_PAUSE, 0}; return true;
        case 0x1A: *key = {TERM_KEY_SUSPEND, 0}; return true;
        case 0x0C: *key = {TERM_KEY_REPAINT, 0}; return true;
        case 0x0D: *key = char_key(KEY_CHAR_ENTER, extra_mods); return true;
        case 0x09: *key = char_key(KEY_CHAR_TAB, extra_mods); return true;
        case 0x7F:
        case 0x08: *key = char_key(KEY_CHAR_BACKSPACE, extra_mods); return true;
        case 0x1B: *key = char_key(KEY_CHAR_ESCAPE, extra_mods); return true;
        default: break;
    }
    if (b == 0x00) {
        *key = char_key(0, extra_mods | KEY_MOD_CTRL);  // Ctrl+Space / Ctrl+@
        return true;
    }
    if (b < 0x20) {
        // Ctrl+letter and Ctrl+\ ] ^ _ arrive as their control codes.
        *key = char_key(b, extra_mods | KEY_MOD_CTRL);
        return true;
    }
    if (b < 0x80) {
        *key = char_key(b, extra_mods);
        return true;
    }
    return false;
}

// UTF-8 of a character from byte `at`: its length, 0 when more bytes are
// needed, -1 when the bytes are not UTF-8.
int utf8_length(const uint8_t* p, size_t n, uint32_t* cp) {
    int len;
    uint32_t v;
    if ((p[0] & 0xE0) == 0xC0)
        len = 2, v = p[0] & 0x1F;
    else if ((p[0] & 0xF0) == 0xE0)
        len = 3, v = p[0] & 0x0F;
    else if ((p[0] & 0xF8) == 0xF0)
        len = 4, v = p[0] & 0x07;
    else
        return -1;
    for (int i = 1; i < len; ++i) {
        if (size_t(i) >= n) return 0;
        if ((p[i] & 0xC0) != 0x80) return -1;
        v = (v << 6) | (p[i] & 0x3F);
    }
    *cp = v;
    return len;
}

// The key of "CSI n ~".
int32_t tilde_key(int32_t n) {
    switch (n) {
        case 1:
        case 7: return KEY_HOME;
        case 2: return KEY_INSERT;
        case 3: return KEY_DELETE;
        case 4:
        case 8: return KEY_END;
        case 5: return KEY_PAGE_UP;
        case 6: return KEY_PAGE_DOWN;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return function_key(1 + (n - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return function_key(6 + (n - 17));
        case 23:
        case 24: return function_key(11 + (n - 23));
        default: return 0;
    }
}

// The key of a final letter of CSI or SS3 (cursor keys, Home, End, F1-F4,
// keypad Enter); 0 for none.
bool letter_key(uint8_t final, TermKey* key) {
    switch (final) {
        case 'A': *key = special_key(KEY_UP); return true;
        case 'B': *key = special_key(KEY_DOWN); return true;
        case 'C': *key = special_key(KEY_RIGHT); return true;
        case 'D': *key = special_key(KEY_LEFT); return true;
        case 'H': *key = special_key(KEY_HOME); return true;
        case 'F': *key = special_key(KEY_END); return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': *key = special_key(function_key(1 + (final - 'P'))); return true;
        case 'M': *key = char_key(KEY_CHAR_ENTER); return true;
        default: return false;
    }
}

// SS3: ESC O letter, with xterm's variant ESC O mod letter.
Parse parse_ss3(const uint8_t* p, size_t n, size_t* used, TermKey* key) {
    if (n < 3) return PARSE_NEED_MORE;
    size_t i = 2;
    int32_t mods = 0;
    if (p[i] >= '2' && p[i] <= '8') {
        mods = modifiers_of(p[i] - '0');
        if (n < 4) return PARSE_NEED_MORE;
        ++i;
    }
    *used = i + 1;
    if (!letter_key(p[i], key)) return PARSE_INVALID;
    key->modifiers |= mods;
    return PARSE_DONE;
}

// The Linux console's F1-F5: ESC [ [ A-E.
Parse parse_console_function_key(const uint8_t* p, size_t n, size_t* used, TermKey* key) {
    if (n < 4) return PARSE_NEED_MORE;
    if (p[3] < 'A' || p[3] > 'E') return PARSE_INVALID;
    *key = special_key(function_key(1 + (p[3] - 'A')));
    *used = 4;
    return PARSE_DONE;
}

// The bytes of a CSI sequence before its final byte.
struct CsiBody {
    int32_t params[4] = {0, 0, 0, 0};
    int count = 1;
    bool no_key = false;  // a private marker or an intermediate byte
    size_t final_at = 0;  // where the final byte is
};

// ECMA-48: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one
// final byte 0x40-0x7E. A private marker (< = > ?) or an intermediate byte
// makes a sequence that is no key (an SGR mouse report, a terminal's
// answer): it is read to its end so that it can be skipped whole.
Parse scan_csi(const uint8_t* p, size_t n, CsiBody* body) {
    body->no_key = p[2] >= 0x3C && p[2] <= 0x3F;
    for (size_t i = body->no_key ? 3 : 2;; ++i) {
        if (i >= n) return i < sizeof(TermKeyDecoder::pending) ? PARSE_NEED_MORE : PARSE_INVALID;
        const uint8_t b = p[i];
        int32_t& param = body->params[body->count - 1];
        if (b >= 0x40 && b <= 0x7E) {
            body->final_at = i;
            return PARSE_DONE;
        }
        if (b >= 0x20 && b <= 0x2F) {
            body->no_key = true;
        } else if (b >= '0' && b <= '9') {
            if (!body->no_key && param <= 9999) param = param * 10 + (b - '0');
        } else if (b == ';') {
            if (body->count < 4)
                ++body->count;
            else
                body->no_key = true;
        } else if (b >= 0x30 && b <= 0x3F) {
            body->no_key = true;
        } else {
            return PARSE_INVALID;  // not a sequence at all: the Escape stands alone
        }
    }
}

// The key of a whole CSI sequence that may be one: "CSI n ~", back-tab, or a
// final letter, with xterm's modifier parameter.
Parse csi_key(const CsiBody& body, uint8_t final, TermKey* key) {
    const int32_t mods = body.count >= 2 ? modifiers_of(body.params[1]) : 0;
    if (final == '~') {
        const int32_t k = tilde_key(body.params[0]);
        if (k == 0) return PARSE_INVALID;
        *key = special_key(k, mods);
        return PARSE_DONE;
    }
    if (final == 'Z') {
        *key = char_key(KEY_CHAR_TAB, KEY_MOD_SHIFT);
        return PARSE_DONE;
    }
    if (!letter_key(final, key)) return PARSE_INVALID;
    key->modifiers |= mods;
    return PARSE_DONE;
}

// CSI: ESC [ params final.
Parse parse_csi(const uint8_t* p, size_t n, size_t* used, TermKey* key) {
    if (n < 3) return PARSE_NEED_MORE;
    if (p[2] == '[') return parse_console_function_key(p, n, used, key);
    CsiBody body;
    const Parse scanned = scan_csi(p, n, &body);
    if (scanned != PARSE_DONE) return scanned;
    const uint8_t final = p[body.final_at];
    *used = body.final_at + 1;
    if (final == 'M' && body.final_at == 2) {
        // An X10 mouse report: ESC [ M and three bytes of button and position.
        if (n < 6) return PARSE_NEED_MORE;
        *used = 6;
        return PARSE_INVALID;
    }
    // An SGR or urxvt mouse report (ESC [ < ... M, ESC [ b;x;y M) or any
    // other sequence that is no key.
    if (body.no_key || final == 'M' || final == 'm') return PARSE_INVALID;
    return csi_key(body, final, key);
}

// An escape sequence at p[0] == ESC; *used gets its length.
Parse parse_escape(const uint8_t* p, size_t n, size_t* used, TermKey* key) {
    if (n < 2) return PARSE_NEED_MORE;
    if (p[1] == 'O') return parse_ss3(p, n, used, key);
    if (p[1] == '[') return parse_csi(p, n, used, key);
    return PARSE_INVALID;
}

// One of the terminal's own key strings at the front of the pending bytes.
Parse match_known(const TermKeyDecoder& d, size_t* used, TermKey* key) {
    bool prefix = false;
    size_t best = 0;
    for (const TermKeySequence& k : d.known) {
        const size_t len = k.bytes.size();
        if (len <= d.count) {
            if (len > best && std::memcmp(d.pending, k.bytes.data(), len) == 0) {
                best = len;
                *key = k.key;
            }
        } else if (std::memcmp(d.pending, k.bytes.data(), d.count) == 0) {
            prefix = true;
        }
    }
    *used = best;
    if (prefix) return PARSE_NEED_MORE;
    return best > 0 ? PARSE_DONE : PARSE_INVALID;
}

void drop(TermKeyDecoder& d, size_t n) {
    std::memmove(d.pending, d.pending + n, d.count - n);
    d.count -= n;
}

// What one decoding step did with the front of the pending bytes.
enum Step {
    STEP_TOOK,  // it took bytes (and appended their key, if they make one)
    STEP_WAIT,  // the bytes there may be the start of more: wait for them
    STEP_PASS,  // nothing of its kind is there: another step may take them
};

// Appends the key and drops the bytes that made it.
Step take(TermKeyDecoder& d, std::vector<TermKey>& out, const TermKey& key, size_t used) {
    out.push_back(key);
    drop(d, used);
    return STEP_TOOK;
}

// One of the terminal's own key strings; a longer one that may still come
// is waited for unless flushing.
Step decode_known(TermKeyDecoder& d, std::vector<TermKey>& out, bool flush) {
    if (d.known.empty()) return STEP_PASS;
    size_t used = 0;
    TermKey key;
    const Parse p = match_known(d, &used, &key);
    if (p == PARSE_NEED_MORE && !flush) return STEP_WAIT;
    if (p == PARSE_DONE || (p == PARSE_NEED_MORE && used > 0)) return take(d, out, key, used);
    return STEP_PASS;
}

// An Escape that starts no sequence the decoder knows.
Step decode_lone_escape(TermKeyDecoder& d, std::vector<TermKey>& out) {
    // Escape then Enter is Enter, not Alt+Enter: the runtime keeps an
    // Alt+Enter press from the program, and the typed Enter must not be lost.
    if (d.count >= 2 && d.pending[1] == 0x0D) return take(d, out, char_key(KEY_CHAR_ENTER), 2);
    // Escape before a key: Alt and that key.
    TermKey key;
    if (d.count >= 2 && d.pending[1] != 0x1B && control_or_char(d.pending[1], KEY_MOD_ALT, &key) && is_character(key))
        return take(d, out, key, 2);
    return take(d, out, char_key(KEY_CHAR_ESCAPE), 1);
}

// The bytes from an Escape: a sequence, a whole sequence of a key we do not
// know (skipped), or the Escape key on its own or with Alt.
Step decode_escape(TermKeyDecoder& d, std::vector<TermKey>& out, bool flush) {
    size_t used = 0;
    TermKey key;
    const Parse p = parse_escape(d.pending, d.count, &used, &key);
    if (p == PARSE_DONE) return take(d, out, key, used);
    if (p == PARSE_NEED_MORE && !flush) return STEP_WAIT;
    if (p == PARSE_INVALID && used > 0) {
        drop(d, used);
        return STEP_TOOK;
    }
    return decode_lone_escape(d, out);
}

// A character in UTF-8, as its code page 437 byte; bytes that are not UTF-8
// and characters the code page lacks are dropped.
Step decode_utf8(TermKeyDecoder& d, std::vector<TermKey>& out, bool flush) {
    uint32_t cp = 0;
    const int len = utf8_length(d.pending, d.count, &cp);
    if (len == 0 && !flush) return STEP_WAIT;
    if (len <= 0) {
        drop(d, 1);
        return STEP_TOOK;
    }
    const int32_t ch = term_unicode_to_cp437(cp);
    if (ch > 0) out.push_back(char_key(ch));
    drop(d, size_t(len));
    return STEP_TOOK;
}

// Decode from the front of the pending bytes while something is complete;
// with `flush`, whatever waits is decoded as it stands.
void decode(TermKeyDecoder& d, std::vector<TermKey>& out, bool flush) {
    while (d.count > 0) {
        Step step = decode_known(d, out, flush);
        if (step == STEP_PASS) {
            const uint8_t b = d.pending[0];
            if (b == 0x1B) {
                step = decode_escape(d, out, flush);
            } else if (b >= 0x80) {
                step = decode_utf8(d, out, flush);
            } else {
                TermKey key;
                control_or_char(b, 0, &key);
                step = take(d, out, key, 1);
            }
        }
        if (step == STEP_WAIT) return;
    }
}

}  // namespace

void term_keys_feed(TermKeyDecoder& d, const uint8_t* bytes, size_t size, std::vector<TermKey>& out) {
    while (size > 0) {
        const size_t take = std::min(size, sizeof d.pending - d.count);
        std::memcpy(d.pending + d.count, bytes, take);
        d.count += take;
        bytes += take;
        size -= take;
        decode(d, out, false);
        // A sequence that fills the buffer without ending is not one.
        if (d.count == sizeof d.pending) decode(d, out, true);
    }
}

void term_keys_flush(TermKeyDecoder& d, std::vector<TermKey>& out) { decode(d, out, true); }

namespace {

// Characters typed with Shift on the PC keyboard, beside the capitals.
bool shifted_character(int32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return true;
    for (const char* p = "~!@#$%^&*()_+{}|:\"<>?"; *p; ++p)
        if (ch == *p) return true;
    return false;
}

}  // namespace

void term_keys_deliver(const TermKey& key) {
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
    rt_key_press(key.code);
    rt_key_release(key.code);
    for (int i = 2; i >= 0; --i)
        if (mods & modifier_keys[i].bit) rt_key_release(modifier_keys[i].code);
}
