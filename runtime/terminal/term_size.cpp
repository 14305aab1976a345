// The size message, word-wrapped.
#include "runtime/terminal/term_size.h"
#include <cstdio>

std::vector<std::string> term_size_message(int32_t need_columns, int32_t need_rows, int32_t columns, int32_t rows) {
    char text[160];
    std::snprintf(text, sizeof text, "Tolmerand needs a terminal of at least %dx%d characters; this one is %dx%d.",
                  int(need_columns), int(need_rows), int(columns), int(rows));
    // With no column count, the width is the buffer's size, 160, so the whole message stays on one
    // line.
    const size_t width = columns > 0 ? size_t(columns) : sizeof text;
    std::vector<std::string> lines(1);
    const std::string all(text);
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos) end = all.size();
        std::string word = all.substr(at, end - at);
        at = end + 1;
        std::string& line = lines.back();
        // The 1 counts the joining space: at width 20, a 15-character line takes a 4-character
        // word but not a 5-character one.
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.emplace_back();
        // A word wider than the terminal is cut into pieces of its width.
        while (word.size() > width) {
            if (!lines.back().empty()) lines.emplace_back();
            lines.back() = word.substr(0, width);
            word.erase(0, width);
            // Each cut piece fills a line of its own, and the rest of the word goes on the next.
            lines.emplace_back();
        }
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}
