// Fuzz target of the line editor: line input on a text or pixel page, from
// any place on it, filling one to three variables of any type, with any
// keys typed (characters, the editing keys, control codes, extended keys).
//
// A model types the same keys by the editor's documented rules (Enter ends,
// Backspace removes the last character, Tab adds spaces to the next multiple
// of 8, the bell and the cursor-moving codes store nothing, and any other
// character is kept when the line stays acceptable and shorter than its
// limit). Checked besides crashes:
// - the editor reads the keys up to the Enter, and no further;
// - the variables hold what the model's line stores;
// - on a text page, a line that fits on its row is shown where input began;
// - the cursor stays on the page.
#include <cstring>
#include <string>
#include "fuzz/fuzz_input_types.h"
#include "fuzz/fuzz_runtime.h"
#include "fuzz/fuzz_support.h"
#include "platform/plat_key_codes.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/input/key_state_internal.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/line_fields.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/fonts_palettes.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_image.h"
#include "runtime/screen/screen_statements.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/rt_string.h"

namespace {

constexpr size_t MAX_KEYS = 400;
constexpr int MAX_SLEEPS = 1000000;  // the editor reads a key within a few sleeps
constexpr int32_t NO_CHARACTER = -1;
// The bell, line feed, Home, form feed and the cursor keys' codes: not kept.
constexpr uint8_t STORES_NOTHING[] = {7, 10, 11, 12, 28, 29, 30, 31};

union Variable {
    uint8_t bytes[16];
    RtString* string;
};

// The character the keyboard ring delivers for each byte's key, or
// NO_CHARACTER when the key gives no one-character read.
int32_t delivered[256];

// The keys of the input running now, and where the typing is.
const uint8_t* keys = nullptr;
size_t key_count = 0, next_key = 0;
int sleeps = 0;

int32_t key_code(uint8_t b) { return b == 0 ? KEY_LEFT : key_code_of_char(b, 0); }

bool ring_empty() { return rt_conv_memory[BIOS_KEY_HEAD] == rt_conv_memory[BIOS_KEY_TAIL]; }

// Called at every sleep of the editor: when it has read the last key, the
// next one is typed (Enter once the input's keys are all typed).
void type_next_key() {
    if (++sleeps > MAX_SLEEPS) fuzz_fail("line_editor", "the editor does not end on Enter");
    if (keys == nullptr || !ring_empty()) return;
    const int32_t code = next_key < key_count ? key_code(keys[next_key]) : KEY_CHAR_ENTER;
    ++next_key;
    rt_key_press(code);
    rt_key_release(code);
}

void probe_delivered_characters() {
    for (int b = 0; b < 256; ++b) {
        key_state_reset();
        rt_key_press(key_code(uint8_t(b)));
        rt_key_release(key_code(uint8_t(b)));
        uint8_t character = 0, scan = 0;
        delivered[b] = key_ring_take(&character, &scan) && !(character == 0 && scan != 0) ? character : NO_CHARACTER;
    }
    key_state_reset();
}

bool acceptable(const std::string& line, int32_t count) {
    return input_line_valid(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()),
                            rt_input_targets, count);
}

void model_append(std::string& line, char c, int32_t count) {
    if (line.size() >= size_t(INPUT_LINE_MAX) || !acceptable(line + c, count)) return;
    line += c;
}

// The line the editor must end with, and how many keys it reads to the
// Enter that ends it (*read).
std::string model_line(int32_t count, size_t* read) {
    std::string line;
    for (size_t i = 0; i <= key_count; ++i) {
        const int32_t c = i < key_count ? delivered[keys[i]] : KEY_CHAR_ENTER;
        *read = i + 1;
        if (c == NO_CHARACTER) continue;
        switch (c) {
            case 13: return line;
            case 8:
                if (!line.empty()) line.pop_back();
                break;
            case 9:
                for (size_t n = 8 - line.size() % 8; n > 0; --n) model_append(line, ' ', count);
                break;
            default:
                if (std::memchr(STORES_NOTHING, c, sizeof STORES_NOTHING) == nullptr)
                    model_append(line, char(c), count);
                break;
        }
    }
    return line;
}

std::string text_of(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->data), size_t(s->len)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_screen_set_up(type_next_key);
    probe_delivered_characters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt_control.error_pending = 0;
    rt_control.threads_started = 0;
    rt_control.stopping = 0;
    key_state_reset();
    FuzzBytes in{data, size};
    fuzz_fresh_text_screen();
    if (fuzz_byte(in) & 1) rt_screen(12, 0, 0, SCREEN_MODE_GIVEN);
    rt_control.error_pending = 0;
    ScreenImage* page = rt_pages.write;
    const int32_t rows = img_text_rows(page), cols = img_text_columns(page);
    const int32_t start_row = 1 + static_cast<int32_t>(fuzz_below(in, uint32_t(rows)));
    const int32_t start_col = 1 + static_cast<int32_t>(fuzz_below(in, uint32_t(cols)));
    rt_locate(start_row, start_col, 0, 0, 0, LOCATE_ROW_GIVEN | LOCATE_COL_GIVEN);
    rt_control.error_pending = 0;  // a row outside the text window is refused: input starts where the cursor is
    const PrintPosition start = text_print_position(page);

    const int32_t count = 1 + static_cast<int32_t>(fuzz_below(in, FUZZ_MAX_TARGETS));
    Variable variables[FUZZ_MAX_TARGETS], expected[FUZZ_MAX_TARGETS];
    std::memset(variables, 0x5A, sizeof variables);
    std::memset(expected, 0x5A, sizeof expected);
    InputTarget expected_targets[FUZZ_MAX_TARGETS];
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t type = FUZZ_INPUT_TYPES[fuzz_below(in, FUZZ_INPUT_TYPE_COUNT)];
        if (type & INPUT_TYPE_STRING) {
            variables[i].string = rts_new(0, 0);
            expected[i].string = rts_new(0, 0);
        }
        rt_input_targets[i] = {type,
                               type & INPUT_TYPE_STRING ? static_cast<void*>(variables[i].string) : &variables[i]};
        expected_targets[i] = {type, type & INPUT_TYPE_STRING ? static_cast<void*>(expected[i].string) : &expected[i]};
    }
    keys = in.data;
    key_count = std::min(in.size, MAX_KEYS);
    next_key = 0;
    sleeps = 0;

    rt_input(count, 0);
    size_t read = 0;
    const std::string line = model_line(count, &read);
    keys = nullptr;
    if (next_key != read)
        fuzz_fail("line_editor", "the editor read " + std::to_string(next_key) + " keys, not the " +
                                     std::to_string(read) + " up to its Enter");

    for (int32_t i = 0; i < count; ++i) input_clear_variable(expected_targets[i]);
    input_store_line(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()), expected_targets,
                     count);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t type = rt_input_targets[i].type;
        bool same;
        if (type & INPUT_TYPE_STRING) {
            same = text_of(variables[i].string) == text_of(expected[i].string);
        } else {
            // The bytes the type stores (an extended value's padding aside).
            const uint32_t width = type & INPUT_TYPE_WIDTH_MASK;
            const size_t bytes = width == 256 ? 10 : width / 8;
            same = std::memcmp(variables[i].bytes, expected[i].bytes, bytes) == 0;
        }
        if (!same)
            fuzz_fail("line_editor", "variable " + std::to_string(i) + " differs from the line \"" + line + "\"");
    }
    if (page->is_text && start.col + int32_t(line.size()) - 1 <= cols && !start.wrap_pending) {
        for (size_t i = 0; i < line.size(); ++i) {
            const size_t cell = (size_t(start.row - 1) * page->width + size_t(start.col - 1) + i) * 2;
            if (page->data[cell] != uint8_t(line[i]))
                fuzz_fail("line_editor", "the page does not show the line \"" + line + "\" where input began");
        }
    }
    if (page->cursor_row < 1 || page->cursor_row > rows || page->cursor_col < 1 || page->cursor_col > cols)
        fuzz_fail("line_editor", "the cursor left the page");
    for (int32_t i = 0; i < count; ++i)
        if (rt_input_targets[i].type & INPUT_TYPE_STRING) {
            rts_free(variables[i].string);
            rts_free(expected[i].string);
        }
    return 0;
}
