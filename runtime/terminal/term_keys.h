// The key decoder: the bytes a terminal sends for keys (characters as UTF-8,
// control characters, the xterm escape sequences and their common variants,
// and the key strings of the terminal's terminfo entry) turned into the keys
// the window would report, with their modifiers. Mouse reports and other
// sequences that are no key are skipped whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum TermKeyKind {
    TERM_KEY_CHAR = 1,     // key: a code page 437 character, as the window's character callback
    TERM_KEY_SPECIAL = 2,  // key: the window's special-key number (1-12 F keys, 100-108 cursor keys)
    TERM_KEY_BREAK = 3,    // Ctrl+C: the Break key
    TERM_KEY_PAUSE = 4,    // Ctrl+S: the Pause key
    TERM_KEY_SUSPEND = 5,  // Ctrl+Z: stop the program as every terminal program does
    TERM_KEY_REPAINT = 6,  // Ctrl+L: draw the whole screen again
};

// Modifier bits, the same values the runtime's key handlers take.
constexpr int32_t TERM_MOD_SHIFT = 1;
constexpr int32_t TERM_MOD_CTRL = 2;
constexpr int32_t TERM_MOD_ALT = 4;

// The special-key numbers of the window's special-key callback.
constexpr int32_t TERM_SPECIAL_F1 = 1;  // F1 to F12: 1 to 12
constexpr int32_t TERM_SPECIAL_LEFT = 100;
constexpr int32_t TERM_SPECIAL_UP = 101;
constexpr int32_t TERM_SPECIAL_RIGHT = 102;
constexpr int32_t TERM_SPECIAL_DOWN = 103;
constexpr int32_t TERM_SPECIAL_PAGE_UP = 104;
constexpr int32_t TERM_SPECIAL_PAGE_DOWN = 105;
constexpr int32_t TERM_SPECIAL_HOME = 106;
constexpr int32_t TERM_SPECIAL_END = 107;
constexpr int32_t TERM_SPECIAL_INSERT = 108;
constexpr int32_t TERM_SPECIAL_LEFT_SHIFT = 112;
constexpr int32_t TERM_SPECIAL_LEFT_CTRL = 114;
constexpr int32_t TERM_SPECIAL_LEFT_ALT = 116;

// The window reports Delete as character 127, Backspace as 8, Enter as 13.
constexpr int32_t TERM_CHAR_BACKSPACE = 8;
constexpr int32_t TERM_CHAR_TAB = 9;
constexpr int32_t TERM_CHAR_ENTER = 13;
constexpr int32_t TERM_CHAR_ESCAPE = 27;
constexpr int32_t TERM_CHAR_DELETE = 127;

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key.
constexpr int32_t TERM_ESCAPE_TIMEOUT_MS = 50;

struct TermKey {
    int32_t kind = 0;
    int32_t key = 0;
    int32_t modifiers = 0;
    bool operator==(const TermKey& o) const { return kind == o.kind && key == o.key && modifiers == o.modifiers; }
};

// A key string the terminal's terminfo entry names, and its key.
struct TermKeySequence {
    std::string bytes;
    TermKey key;
};

// Bytes of a sequence that has not ended yet (a read may stop in the
// middle of one), and the terminal's own key strings, which are tried before
// the built-in sequences.
struct TermKeyDecoder {
    uint8_t pending[32];
    size_t count = 0;
    std::vector<TermKeySequence> known;
};

// Decode bytes, appending the keys they complete; an unfinished sequence
// stays in the decoder for the next bytes.
void term_keys_feed(TermKeyDecoder& decoder, const uint8_t* bytes, size_t size, std::vector<TermKey>& out);

// No more bytes came within the Escape timeout: decode what is waiting as it
// stands (a lone Escape is the Escape key, Escape and a character Alt and
// that character).
void term_keys_flush(TermKeyDecoder& decoder, std::vector<TermKey>& out);

inline bool term_keys_waiting(const TermKeyDecoder& decoder) { return decoder.count > 0; }
