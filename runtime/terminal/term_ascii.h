// ASCII stand-ins for the code page 437 characters, for a terminal whose
// locale's character set is not UTF-8: box lines as + - = |, accented
// letters as their plain letters, shades and blocks as # : .
#pragma once
#include <cstdint>

// The ASCII character shown for a code page 437 character.
char term_cp437_ascii(uint8_t ch);

// Whether a character set name (nl_langinfo's CODESET) is UTF-8.
bool term_charset_is_utf8(const char* codeset);
