// The terminfo entry through ncurses' libtinfo: setupterm on TERM, then the
// capabilities by their names. Only the display thread's start-up calls in
// here, before the loop runs; tiparm is not thread-safe.
#include "runtime/terminal/term_terminfo.h"
#include <cstdlib>
#include <term.h>

namespace {

// tigetstr gives (char*)-1 for a name that is not a string capability.
std::string string_cap(const char* name) {
    const char* s = tigetstr(name);
    // An absent capability and a name that is no string capability both come back empty, so
    // callers only ever test for empty.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

int32_t env_number(const char* name) {
    const char* s = std::getenv(name);
    if (s == nullptr) return 0;
    // Digits followed by other text still count ("80x" gives 80), while zero, negatives and 10000
    // or more give 0, which means unset.
    const long v = std::strtol(s, nullptr, 10);
    return v > 0 && v < 10000 ? int32_t(v) : 0;
}

}  // namespace

bool term_terminfo_load(TermCaps& caps, std::string* why) {
    const char* name = std::getenv("TERM");
    if (name == nullptr || *name == '\0') {
        *why = "TERM is not set, so the terminal's type is unknown";
        return false;
    }
    int error = 0;
    // Passing &error makes setupterm return an error instead of printing and exiting; it sets up
    // the terminal on descriptor 1, standard output.
    if (setupterm(name, 1, &error) != 0) {
        *why = std::string("the terminal type \"") + name + "\" is unknown to terminfo";
        return false;
    }
    const std::string cup = string_cap("cup");
    // A hard-copy terminal (hc) is refused even when it has cup, and a -1 from tigetflag for a
    // name that is no flag fails the > 0 test.
    if (cup.empty() || tigetflag("hc") > 0) {
        *why = std::string("the terminal type \"") + name + "\" cannot place the cursor";
        return false;
    }
    // Starting from a default TermCaps means that nothing from what caps held before survives, and
    // each capability the entry lacks stays an empty string.
    caps = TermCaps{};
    caps.builtin = false;
    caps.move_to = cup;
    caps.enter_screen = string_cap("smcup");
    caps.leave_screen = string_cap("rmcup");
    caps.hide_cursor = string_cap("civis");
    caps.show_cursor = string_cap("cnorm");
    caps.clear = string_cap("clear");
    caps.reset_attributes = string_cap("sgr0");
    caps.keypad_on = string_cap("smkx");
    caps.keypad_off = string_cap("rmkx");
    caps.bold = string_cap("bold");
    // Mouse reporting has no capability to switch it off; terminals that
    // report the mouse (kmous) or speak ECMA-48 take the DEC private modes.
    if (!string_cap("kmous").empty() || cup.rfind("\x1b[", 0) == 0)
        caps.mouse_off = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l";

    const int colours = tigetnum("colors");
    const std::string setaf = string_cap("setaf"), setab = string_cap("setab");
    // Both setaf and setab are required, a count above 16 (say 256) still gives 16, and anything
    // under 8 gives 0, so no colour strings are made.
    caps.colours = colours >= 8 && !setaf.empty() && !setab.empty() ? (colours >= 16 ? 16 : 8) : 0;
    for (int32_t c = 0; c < caps.colours; ++c) {
        // Each colour's string is formatted once here, so drawing later only appends stored bytes.
        caps.foreground[c] = tiparm(setaf.c_str(), c);
        caps.background[c] = tiparm(setab.c_str(), c);
    }
    return true;
}

std::vector<TermKeySequence> term_terminfo_keys() {
    const struct {
        const char* cap;
        TermKey key;
    } names[] = {
        {"kcuu1", {KEY_UP, 0}},
        {"kcud1", {KEY_DOWN, 0}},
        {"kcub1", {KEY_LEFT, 0}},
        {"kcuf1", {KEY_RIGHT, 0}},
        {"khome", {KEY_HOME, 0}},
        {"kend", {KEY_END, 0}},
        {"kpp", {KEY_PAGE_UP, 0}},
        {"knp", {KEY_PAGE_DOWN, 0}},
        {"kich1", {KEY_INSERT, 0}},
        {"kdch1", {KEY_DELETE, 0}},
        {"kbs", {KEY_CHAR_BACKSPACE, 0}},
        {"kent", {KEY_CHAR_ENTER, 0}},
        {"kcbt", {KEY_CHAR_TAB, KEY_MOD_SHIFT}},
    };
    std::vector<TermKeySequence> out;
    auto add = [&](const char* cap, const TermKey& key) {
        const std::string s = string_cap(cap);
        // A single byte keeps its built-in meaning (a control key).
        if (s.size() >= 2) out.push_back({s, key});
    };
    for (const auto& n : names) add(n.cap, n.key);
    // The F1 to F10 codes step by KEY_F_STEP, so kf3 gives KEY_F1 + 2 * KEY_F_STEP, while F11 and
    // F12 have codes of their own.
    for (int32_t f = 1; f <= 10; ++f) add(("kf" + std::to_string(f)).c_str(), {KEY_F1 + (f - 1) * KEY_F_STEP, 0});
    add("kf11", {KEY_F11, 0});
    add("kf12", {KEY_F12, 0});
    return out;
}

bool term_terminfo_size(int32_t* cols_out, int32_t* rows_out) {
    int32_t c = env_number("COLUMNS"), r = env_number("LINES");
    // COLUMNS and LINES are only used as a pair, and if either is missing or out of range both
    // come from the entry.
    if (c == 0 || r == 0) {
        c = tigetnum("cols");
        r = tigetnum("lines");
    }
    // tigetnum gives a negative number for a missing capability, and returning false here leaves
    // both outputs untouched.
    if (c <= 0 || r <= 0) return false;
    *cols_out = c;
    *rows_out = r;
    return true;
}

void term_caps_move(const TermCaps& caps, int32_t row, int32_t col, std::string& out) {
    if (caps.move_to.empty()) {
        // With no cup, an ANSI cursor move is built with 1-based numbers: row 4, column 0 gives
        // ESC [ 5 H, with the column left out since it defaults to 1.
        out += "\x1b[";
        out += std::to_string(row + 1);
        if (col != 0) {
            out += ';';
            out += std::to_string(col + 1);
        }
        out += 'H';
        return;
    }
    // tiparm's result sits in a buffer it reuses, so it is copied onto out straight away.
    out += tiparm(caps.move_to.c_str(), row, col);
}

const TermCaps& term_caps_builtin() {
    // One default TermCaps, made on first use and shared by reference from then on.
    static const TermCaps caps;
    return caps;
}
