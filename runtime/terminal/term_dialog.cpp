// The terminal's message box: its layout in cells and its keys.
#include "runtime/terminal/term_dialog.h"
#include <algorithm>
#include "runtime/terminal/term_charset.h"

namespace {

constexpr uint32_t BOX_FG = 0x000000;
constexpr uint32_t BOX_BG = 0xAAAAAA;
constexpr uint32_t FOCUS_FG = 0xFFFFFF;
constexpr uint32_t FOCUS_BG = 0x0000AA;
constexpr int32_t MIN_INNER_WIDTH = 28;

// Starts with one empty line, so empty text still gives one line and a trailing line feed adds an
// empty last line. Carriage returns are dropped.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

struct Painter {
    std::vector<TermCell>& cells;
    int32_t columns, rows;
    void put(int32_t r, int32_t c, uint8_t ch, uint32_t fg, uint32_t bg) {
        // Cells outside the grid are skipped, so a box larger than the screen is clipped instead
        // of writing past the vector.
        if (r < 0 || c < 0 || r >= rows || c >= columns) return;
        TermCell& cell = cells[size_t(r) * columns + c];
        cell.cp437 = ch;
        cell.ch = term_cp437_to_unicode(ch);
        // Every space gets TERM_BLANK_FG, whatever foreground the caller passed.
        cell.fg = ch == ' ' ? TERM_BLANK_FG : fg;
        cell.bg = bg;
        cell.picture = false;
    }
    void text(int32_t r, int32_t c, const std::string& s, uint32_t fg, uint32_t bg) {
        for (size_t i = 0; i < s.size(); ++i) put(r, c + int32_t(i), uint8_t(s[i]), fg, bg);
    }
};

// Any value but PLAT_MB_OK is labelled as Yes/No, with index 0 as Yes. Each label is six cells, so
// "[" + label + "]" is eight cells, matching button_width.
const char* button_label(PlatMsgBoxButtons buttons, int32_t i) {
    if (buttons == PLAT_MB_OK) return "  OK  ";
    return i == 0 ? " Yes " : " No  ";
}

}  // namespace

void term_dialog_draw(const TermDialog& d, std::vector<TermCell>& cells, int32_t columns, int32_t rows) {
    const std::vector<std::string> lines = lines_of(d.text);
    // The width is at least 28, the caption plus 4, and the longest line plus 2. For example,
    // caption "Error" gives 9 and line "Disk full" gives 11, so the width stays 28.
    int32_t inner = std::max<int32_t>(MIN_INNER_WIDTH, int32_t(d.caption.size()) + 4);
    for (const std::string& l : lines) inner = std::max(inner, int32_t(l.size()) + 2);
    // Capped so that the frame's two edge columns still fit on the screen; longer text is cut
    // below.
    inner = std::min(inner, columns - 2);
    const int32_t height = int32_t(lines.size()) + 5;  // edges, a blank row above and below the text, buttons
    // With 80 columns and an inner width of 28, the box starts at (80-30)/2 = 25. The start is
    // clamped to 0 when the box is wider than the screen.
    const int32_t left = std::max(0, (columns - inner - 2) / 2);
    const int32_t top = std::max(0, (rows - height) / 2);
    Painter p{cells, columns, rows};

    // The frame, double-lined, with the caption in its top edge.
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < inner + 2; ++c) {
            uint8_t ch = ' ';
            const bool top_edge = r == 0, bottom_edge = r == height - 1;
            const bool left_edge = c == 0, right_edge = c == inner + 1;
            if (top_edge && left_edge)
                ch = 0xC9;
            else if (top_edge && right_edge)
                ch = 0xBB;
            else if (bottom_edge && left_edge)
                ch = 0xC8;
            else if (bottom_edge && right_edge)
                ch = 0xBC;
            else if (top_edge || bottom_edge)
                ch = 0xCD;
            else if (left_edge || right_edge)
                ch = 0xBA;
            p.put(top + r, left + c, ch, BOX_FG, BOX_BG);
        }
    }
    std::string title(1, ' ');
    // Cut to inner-4, so the title, with its two spaces, starting at left+2 ends before the
    // top-right corner.
    title.append(d.caption, 0, size_t(std::max(0, inner - 4)));
    title.push_back(' ');
    p.text(top, left + 2, title, BOX_FG, BOX_BG);
    // Text starts at top+2, which leaves a blank row under the top edge.
    for (size_t i = 0; i < lines.size(); ++i)
        p.text(top + 2 + int32_t(i), left + 2, lines[i].substr(0, size_t(std::max(0, inner - 2))), BOX_FG, BOX_BG);

    // The buttons, centred on the row above the bottom edge.
    const int32_t count = d.buttons == PLAT_MB_OK ? 1 : 2;
    const int32_t button_width = 8, gap = 2;
    const int32_t total = count * button_width + (count - 1) * gap;
    // Two buttons take 18 cells; with an inner width of 28 they start 5 cells inside the left
    // edge.
    int32_t c = left + 1 + (inner - total) / 2;
    for (int32_t i = 0; i < count; ++i, c += button_width + gap) {
        // In an OK box, focused stays 0, so OK is always highlighted.
        const bool focus = i == d.focused;
        const uint32_t fg = focus ? FOCUS_FG : BOX_FG, bg = focus ? FOCUS_BG : BOX_BG;
        p.text(top + height - 2, c, std::string("[") + button_label(d.buttons, i) + "]", fg, bg);
    }
}

PlatMsgBoxResult term_dialog_key(TermDialog& d, const TermKey& key) {
    const bool yes_no = d.buttons == PLAT_MB_YES_NO;
    const PlatMsgBoxResult focused_answer = !yes_no          ? PLAT_MB_RESULT_OK
                                            : d.focused == 0 ? PLAT_MB_RESULT_YES
                                                             : PLAT_MB_RESULT_NO;
    // Characters typed with Ctrl (control codes) answer nothing.
    if (key.code <= 0xFF && !(key.modifiers & KEY_MOD_CTRL)) {
        switch (key.code) {
            case KEY_CHAR_ENTER:
            case ' ': return focused_answer;
            case KEY_CHAR_ESCAPE: return yes_no ? PLAT_MB_RESULT_NO : PLAT_MB_RESULT_OK;
            case KEY_CHAR_TAB:
                // Tab toggles between 0 and 1. Returning PLAT_MB_FAILED keeps the box open.
                if (yes_no) d.focused ^= 1;
                return PLAT_MB_FAILED;
            case 'y':
            case 'Y': return yes_no ? PLAT_MB_RESULT_YES : PLAT_MB_FAILED;
            case 'n':
            case 'N': return yes_no ? PLAT_MB_RESULT_NO : PLAT_MB_FAILED;
            default: return PLAT_MB_FAILED;
        }
    }
    if (yes_no) {
        // The cursor keys set the focus to a fixed button rather than toggling it, so pressing
        // Left twice stays on Yes.
        if (key.code == KEY_LEFT || key.code == KEY_UP) d.focused = 0;
        if (key.code == KEY_RIGHT || key.code == KEY_DOWN) d.focused = 1;
    }
    return PLAT_MB_FAILED;
}
