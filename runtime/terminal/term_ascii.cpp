// The ASCII stand-in table, kept apart from the Unicode table of the
// character set, and the test of the locale's character set.
#include "runtime/terminal/term_ascii.h"
#include <strings.h>

namespace {

// 0x00 to 0x1F: the console's symbols (faces, suits, arrows, ...).
constexpr char CONTROLS[33] = " oo****.#o#**!**><|!PS-|^v><L-^v";
// 0x80 to 0xFF: accented letters, currency, fractions, shades, box lines,
// blocks, Greek letters and mathematical signs.
constexpr char HIGH[129] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    ".:#|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#_##\""  // 0xD0
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0

}  // namespace

char term_cp437_ascii(uint8_t ch) {
    if (ch < 0x20) return CONTROLS[ch];
    if (ch < 0x7F) return char(ch);
    if (ch == 0x7F) return '^';
    return HIGH[ch - 0x80];
}

bool term_charset_is_utf8(const char* codeset) {
    return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}
