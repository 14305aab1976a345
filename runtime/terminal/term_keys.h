// The key decoder: the bytes a terminal sends for keys (characters as UTF-8,
// control characters, the xterm escape sequences and their common variants,
// and the key strings of the terminal's terminfo entry) turned into the
// runtime's key codes, with the modifiers held around them, and their
// delivery to the runtime. Ctrl+C is the Break key and Ctrl+S the Pause key;
// Ctrl+Z and Ctrl+L are the terminal's own. Mouse reports and other sequences that are no key are skipped whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/plat_key_codes.h"

// The terminal's own keys, which never reach the runtime (negative: no key
// code is).
constexpr int32_t TERM_KEY_SUSPEND = -1;  // Ctrl+Z: stop the program as every terminal program does
constexpr int32_t TERM_KEY_REPAINT = -2;  // Ctrl+L: draw the whole screen again

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key.
constexpr int32_t TERM_ESCAPE_TIMEOUT_MS = 50;

struct TermKey {
    int32_t code = 0;       // a key code of platform/plat_key_codes.h
    int32_t modifiers = 0;  // KEY_MOD_* held around it
    bool operator==(const TermKey& o) const { return code == o.code && modifiers == o.modifiers; }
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

// Hands a decoded key to the runtime as a keyboard delivers it: the
// modifiers pressed around it (Shift too for a character typed with Shift on
// the PC keyboard), then a press and an immediate release. Pause and Break
// go through the runtime's front-end event.
void term_keys_deliver(const TermKey& key);
