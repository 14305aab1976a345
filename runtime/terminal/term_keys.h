// The key decoder: the bytes a terminal sends for keys (characters as UTF-8,
// control characters, the xterm escape sequences and their common variants)
// turned into the runtime's key codes, with the modifiers held around them.
// Ctrl+C is the Break key and Ctrl+S the Pause key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/plat_key_codes.h"

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key.
constexpr int32_t TERM_ESCAPE_TIMEOUT_MS = 50;

struct TermKey {
    int32_t code = 0;       // a key code of platform/plat_key_codes.h
    int32_t modifiers = 0;  // KEY_MOD_* held around it
    bool operator==(const TermKey& o) const { return code == o.code && modifiers == o.modifiers; }
};

// Bytes of a sequence that has not ended yet (a read may stop in the
// middle of one).
struct TermKeyDecoder {
    uint8_t pending[32];
    size_t count = 0;
};

// Decode bytes, appending the keys they complete; an unfinished sequence
// stays in the decoder for the next bytes.
void term_keys_feed(TermKeyDecoder& decoder, const uint8_t* bytes, size_t size, std::vector<TermKey>& out);

// No more bytes came within the Escape timeout: decode what is waiting as it
// stands (a lone Escape is the Escape key, Escape and a character Alt and
// that character).
void term_keys_flush(TermKeyDecoder& decoder, std::vector<TermKey>& out);

inline bool term_keys_waiting(const TermKeyDecoder& decoder) { return decoder.count > 0; }
