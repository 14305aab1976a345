// A message box's caption and text on standard error.
#include "platform/plat_msgbox.h"
#include <cstdio>
#include <string>

void plat_msgbox_to_stderr(const char* text, const char* caption) {
    // Null arguments print as empty.
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "";
    std::string out = "tolmerand: ";
    out += caption;
    out += '\n';
    std::string line;
    // Each newline or the closing NUL ends a line, so "a\nb" gives two indented lines and a
    // trailing newline adds one empty indented line; carriage returns are dropped.
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            out += "  " + line + '\n';
            line.clear();
            if (*p == '\0') break;
        } else if (*p != '\r') {
            line += *p;
        }
    }
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}
