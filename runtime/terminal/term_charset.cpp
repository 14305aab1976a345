// Code page 437 to Unicode and UTF-8, both ways.
#include "runtime/terminal/term_charset.h"
#include <array>
#include "runtime/terminal/cp437_map.h"  // generated from console-data at build time

namespace {

// Where the terminal shows a byte otherwise than the character console-data's
// map lists first for it.
constexpr TermCharOverride CP437_OVERRIDES[] = {
    {0x00, 0x0020, "an empty cell: a NUL written to a terminal moves no cursor and shows nothing"},
    {0x10, 0x25BA, "the map's second choice: U+25B6 has an emoji form many terminals draw two columns wide"},
    {0x11, 0x25C4, "the map's second choice: U+25C0 has an emoji form many terminals draw two columns wide"},
    {0xE1, 0x00DF, "the map's second choice: code page 437 text uses 0xE1 as the German sharp s"},
};

// Copies the generated map and then writes each override over its byte, so an override always
// wins; the table is built at compile time.
constexpr std::array<uint32_t, 256> with_overrides() {
    std::array<uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = CP437_MAP_UNICODE[i];
    for (const TermCharOverride& o : CP437_OVERRIDES) table[o.byte] = o.code_point;
    return table;
}

// The reverse lookup searches this same table, so an override's code point maps back to its byte
// unless a byte searched earlier holds the same value.
constexpr std::array<uint32_t, 256> CP437_UNICODE = with_overrides();

}  // namespace

uint32_t term_cp437_to_unicode(uint8_t ch) { return CP437_UNICODE[ch]; }

std::span<const TermCharOverride> term_cp437_overrides() { return CP437_OVERRIDES; }

int32_t term_unicode_to_cp437(uint32_t code_point) {
    // Printable ASCII answers itself without a search. This also means a space (0x20) never comes
    // back as byte 0, even though byte 0's entry is a space.
    if (code_point >= 0x20 && code_point < 0x7F) return int32_t(code_point);
    // The high half is searched before the control range, so a code point found in both gets its
    // byte of 0x80 or above.
    for (int32_t i = 0x80; i < 256; ++i)
        if (CP437_UNICODE[i] == code_point) return i;
    // Starts at 1: byte 0 is never returned by a search.
    for (int32_t i = 1; i < 0x20; ++i)
        if (CP437_UNICODE[i] == code_point) return i;
    // Byte 0x7F is never searched; only the code point 0x2302 gives it. Anything else not found
    // gives -1.
    return code_point == 0x2302 ? 0x7F : -1;
}

// Picks the length by range. For example, 0xDF takes two bytes: 0xC0|(0xDF>>6) is 0xC3, and
// 0x80|(0xDF&0x3F) is 0x9F.
void term_append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, 0x25BA becomes the bytes 0xE2, 0x96, 0xBA.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
