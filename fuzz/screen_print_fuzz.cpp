// Fuzz target of printing to a page: text with every byte (control codes
// included) printed on text and pixel pages of several modes and widths,
// with the cursor placed anywhere, text windows set and cleared, colours,
// clears, print zones and the control-character switch between prints.
//
// Checked after every statement besides crashes and writes outside the
// page's memory (the address sanitizer):
// - the cursor stays on the page, and the text window within it;
// - every row of the page whose bytes changed was reported as written, so
//   a frame composed after it cannot show a stale row.
#include <cstring>
#include <string>
#include <vector>
#include "fuzz/fuzz_runtime.h"
#include "fuzz/fuzz_support.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_image.h"
#include "runtime/screen/screen_internal.h"
#include "runtime/screen/screen_statements.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"

namespace {

constexpr int32_t MODES[] = {0, 1, 2, 7, 9, 12, 13};
constexpr uint32_t MODE_COUNT = sizeof MODES / sizeof MODES[0];
constexpr int32_t WIDTHS[][2] = {{80, 25}, {40, 25}, {80, 43}, {80, 50}, {40, 60}, {80, 30}, {81, 25}};
constexpr uint32_t WIDTH_COUNT = sizeof WIDTHS / sizeof WIDTHS[0];
constexpr size_t MAX_TEXT = 200;
constexpr int MAX_STATEMENTS = 64;

// Row y of the page starts at y * width * bytes_per_unit, which check_rows_reported relies on; for
// example, a page 640 units wide, 480 high with 1 byte per unit gives 307200 bytes.
size_t page_size(const ScreenImage* w) { return size_t(w->width) * w->height * w->bytes_per_unit; }

// The cursor and the text window are held to 1-based text rows and columns. A page without data is
// skipped, because there is nothing to measure against.
void check_page(const char* after) {
    const ScreenImage* w = rt_pages.write;
    if (w == nullptr || w->data == nullptr) return;
    const int32_t rows = img_text_rows(w), cols = img_text_columns(w);
    if (w->cursor_row < 1 || w->cursor_row > rows || w->cursor_col < 1 || w->cursor_col > cols)
        fuzz_fail("screen_print", std::string("after ") + after + " the cursor is at row " +
                                      std::to_string(w->cursor_row) + " column " + std::to_string(w->cursor_col) +
                                      " of " + std::to_string(rows) + "x" + std::to_string(cols));
    if (w->view_top < 1 || w->view_top > w->view_bottom || w->view_bottom > rows)
        fuzz_fail("screen_print", std::string("after ") + after + " the text window is rows " +
                                      std::to_string(w->view_top) + " to " + std::to_string(w->view_bottom));
}

// The page's bytes before a statement (in one buffer kept from statement to
// statement: a page is large), and its row marks emptied.
const std::vector<uint8_t>& before_statement() {
    // Kept static so a page-sized copy is not allocated on each statement. It is cleared first so
    // a missing page leaves it empty, and check_rows_reported then skips on the size mismatch.
    static std::vector<uint8_t> before;
    before.clear();
    ScreenImage* w = rt_pages.write;
    if (w == nullptr || w->data == nullptr) return before;
    // Taking the marks with a callback that ignores each row empties them, so the marks read after
    // the statement come only from it.
    if (w->rows_since_frame) row_marks_take(w->rows_since_frame, w->height, [](int32_t) {});
    before.assign(w->data, w->data + page_size(w));
    return before;
}

void check_rows_reported(const std::vector<uint8_t>& before, const ScreenImage* page_before, const char* after) {
    ScreenImage* w = rt_pages.write;
    // The row check is skipped when the statement replaced the write page (a mode or width change
    // can), when the page keeps no row marks, or when the saved copy's size no longer matches the
    // page.
    if (w != page_before || w == nullptr || w->rows_since_frame == nullptr || before.size() != page_size(w)) return;
    static std::vector<bool> marked;
    marked.assign(w->height, false);
    row_marks_take(w->rows_since_frame, w->height, [&](int32_t y) { marked[size_t(y)] = true; });
    const size_t row_bytes = size_t(w->width) * w->bytes_per_unit;
    // A row that differs byte for byte from its saved copy must have been marked; a marked row
    // that did not change is allowed.
    for (size_t y = 0; y < w->height; ++y)
        if (!marked[y] && std::memcmp(before.data() + y * row_bytes, w->data + y * row_bytes, row_bytes) != 0)
            fuzz_fail("screen_print", std::string(after) + " changed row " + std::to_string(y) + " unreported");
}

void print_text(const std::string& text, int32_t line_end, bool fit) {
    // The string points into bytes, a copy that lives only until this function returns.
    RtString s{};
    std::string bytes = text;
    s.data = reinterpret_cast<uint8_t*>(bytes.data());
    s.len = static_cast<int32_t>(bytes.size());
    s.is_literal = 1;
    // With fit set, rt_print_fit is called with the string before it is printed.
    if (fit) rt_print_fit(&s);
    rt_print(&s, line_end);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_screen_set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The runtime's globals are reset for each input so that state from one input does not carry
    // into the next.
    rt_control.error_pending = 0;
    rt_control.threads_started = 0;
    rt_control_chars_off = 0;
    rt_labels_drawing = 0;
    fuzz_fresh_text_screen();

    FuzzBytes in{data, size};
    // At most MAX_STATEMENTS statements run, fewer when the input's bytes run out first.
    for (int n = 0; n < MAX_STATEMENTS && !fuzz_empty(in); ++n) {
        const ScreenImage* page = rt_pages.write;
        const std::vector<uint8_t>& before = before_statement();
        // The sizes come from the page before the statement. They fall back to 1 without a page,
        // so each fuzz_below bound below stays at least 2.
        const int32_t rows = page ? img_text_rows(page) : 1, cols = page ? img_text_columns(page) : 1;
        const char* what = "";
        switch (fuzz_below(in, 10)) {
            case 0:
                what = "a screen mode";
                rt_screen(MODES[fuzz_below(in, MODE_COUNT)], 0, 0, SCREEN_MODE_GIVEN);
                break;
            case 1: {
                what = "a width";
                const uint32_t w = fuzz_below(in, WIDTH_COUNT);
                rt_width(WIDTHS[w][0], WIDTHS[w][1]);
                break;
            }
            case 2: {
                what = "a text window";
                // Top is drawn from 0 to rows + 1, so windows beyond either end are tried too.
                // Bottom is top + k - 1 with k from 0 to rows; for example, rows 25, top 0 and k 0
                // give bottom -1.
                const int32_t top = static_cast<int32_t>(fuzz_below(in, uint32_t(rows) + 2));
                rt_view_print(top, top + static_cast<int32_t>(fuzz_below(in, uint32_t(rows) + 1)) - 1,
                              fuzz_byte(in) & 1);
                break;
            }
            case 3: {
                what = "a cursor position";
                // Row and column each go one past either end. The given-flags are masked from a
                // byte, so either the row or the column may be left out.
                const int32_t row = static_cast<int32_t>(fuzz_below(in, uint32_t(rows) + 2));
                const int32_t col = static_cast<int32_t>(fuzz_below(in, uint32_t(cols) + 2));
                rt_locate(row, col, 0, 0, 0, fuzz_byte(in) & (LOCATE_ROW_GIVEN | LOCATE_COL_GIVEN));
                break;
            }
            case 4:
                what = "a colour";
                rt_color(fuzz_byte(in) & 0x1F, fuzz_byte(in) & 0x0F, 0, COLOR_FG_GIVEN | COLOR_BG_GIVEN);
                break;
            case 5:
                what = "a clear";
                rt_cls(fuzz_below(in, 3), 0, fuzz_byte(in) & CLS_KIND_GIVEN);
                break;
            case 6:
                what = "a print zone";
                rt_print_zone();
                break;
            case 7:
                what = "the control-character switch";
                rt_control_chars(fuzz_below(in, 3));
                break;
            default: {
                what = "a print";
                const uint8_t how = fuzz_byte(in);
                print_text(fuzz_string(in, MAX_TEXT), how & 1, (how & 2) != 0);
                break;
            }
        }
        // Errors the statement raised are dropped, so they neither stop nor reach the next
        // statement; only the page's state is checked.
        rt_control.error_pending = 0;
        rt_control.check_requested = 0;
        check_page(what);
        // The page captured before the statement lets check_rows_reported tell whether the
        // statement replaced the page.
        check_rows_reported(before, page, what);
    }
    return 0;
}
