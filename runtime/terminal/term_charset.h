// Code page 437 to Unicode and UTF-8, both ways, for the terminal.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The Unicode code point a code page 437 character shows as (0 shows as a
// space, the control range as the console's symbols).
uint32_t term_cp437_to_unicode(uint8_t ch);

// A byte the terminal shows otherwise than console-data's code page 437 map
// lists first, and why.
struct TermCharOverride {
    uint8_t byte;
    uint32_t code_point;
    const char* reason;
};
std::span<const TermCharOverride> term_cp437_overrides();

// The code page 437 character of a code point; -1 when it has none.
int32_t term_unicode_to_cp437(uint32_t code_point);

// Append the UTF-8 form of a code point.
void term_append_utf8(std::string& out, uint32_t code_point);
