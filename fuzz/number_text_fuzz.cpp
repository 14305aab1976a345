// Fuzz target of the conversions between numbers and text: the string of a
// number of every type, and text to number on any text.
//
// Checked besides crashes:
// - the string of a number is never longer than the room its type keeps,
//   starts with its sign place (a space or "-") and reads back: integers
//   exactly, a single to its 7 significant digits, a double to its 16 (or
//   15 when the 16th is unreliable);
// - text of spaces, tabs and at most 18 decimal digits reads as that integer,
//   and text to number never leaves an error other than overflow.
#include <cmath>
#include <cstring>
#include <string>
#include "fuzz/fuzz_runtime.h"
#include "fuzz/fuzz_support.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/strings/number_format.h"
#include "runtime/strings/rt_string.h"

namespace {

// The room of each type's text, and the relative error its digits allow.
constexpr int32_t INT32_ROOM = 11, INT64_ROOM = 20, UINT64_ROOM = 21, SINGLE_ROOM = 16, DOUBLE_ROOM = 32;
constexpr long double SINGLE_ERROR = 5.0e-7L, DOUBLE_ERROR = 5.0e-15L;

std::string text_of(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->data), size_t(s->len)); }

int32_t take_error() {
    const int32_t e = rt_control.error_pending.exchange(0);
    rt_control.check_requested = 0;
    return e;
}

long double read_back(const std::string& text) {
    RtString* s = rts_from_literal(text.data(), static_cast<int32_t>(text.size()));
    const long double v = rts_val(s);
    if (const int32_t e = take_error()) fuzz_fail("number_text", "error " + std::to_string(e) + " reading " + text);
    return v;
}

// The string of a number: within its room, with its sign place.
std::string checked_text(RtString* s, int32_t room, const std::string& of) {
    const std::string text = text_of(s);
    if (s->len > room) fuzz_fail("number_text", of + " gives " + text + ", longer than " + std::to_string(room));
    if (text.empty() || (text[0] != ' ' && text[0] != '-')) fuzz_fail("number_text", of + " gives " + text);
    return text;
}

void expect_exact(const std::string& text, long double value) {
    if (read_back(text) != value) fuzz_fail("number_text", text + " does not read back exactly");
}

void expect_close(const std::string& text, long double value, long double error) {
    const long double back = read_back(text);
    if (std::fabs(back - value) > error * std::fabs(value))
        fuzz_fail("number_text", text + " reads back as a number beyond its digits' error");
}

void check_text_to_number(const std::string& text) {
    RtString* s = rts_from_literal(text.data(), static_cast<int32_t>(text.size()));
    const long double v = rts_val(s);
    const int32_t e = take_error();
    if (e != 0 && e != 6) fuzz_fail("number_text", "error " + std::to_string(e) + " reading " + text);
    // Spaces, tabs and up to 18 significant digits: that integer.
    uint64_t integer = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') return;
        if (digits > 0 || c != '0') ++digits;
        integer = integer * 10 + uint64_t(c - '0');
    }
    if (digits <= 18 && v != static_cast<long double>(integer))
        fuzz_fail("number_text", "\"" + text + "\" reads as a number other than its digits");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_strings_set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    take_error();
    FuzzBytes in{data, size};
    while (!fuzz_empty(in)) {
        const uint32_t mark = rts_temp_mark();
        const uint64_t bits = fuzz_u64(in);
        switch (fuzz_below(in, 7)) {
            case 0: {
                const auto v = static_cast<int32_t>(bits);
                expect_exact(checked_text(rts_str_int(v), INT32_ROOM, std::to_string(v)), v);
                break;
            }
            case 1: {
                const auto v = static_cast<uint32_t>(bits);
                expect_exact(checked_text(rts_str_uint(v), INT32_ROOM, std::to_string(v)), v);
                break;
            }
            case 2: {
                const auto v = static_cast<int64_t>(bits);
                expect_exact(checked_text(rts_str_int64(v), INT64_ROOM, std::to_string(v)), v);
                break;
            }
            case 3: expect_exact(checked_text(rts_str_uint64(bits), UINT64_ROOM, std::to_string(bits)), bits); break;
            case 4: {
                float v;
                const auto low = static_cast<uint32_t>(bits);
                std::memcpy(&v, &low, sizeof v);
                const std::string text = checked_text(rts_str_single(v), SINGLE_ROOM, "a single");
                if (std::isfinite(v)) expect_close(text, v, SINGLE_ERROR);
                break;
            }
            case 5: {
                double v;
                std::memcpy(&v, &bits, sizeof v);
                const std::string text = checked_text(rts_str_double(v), DOUBLE_ROOM, "a double");
                if (std::isfinite(v)) expect_close(text, v, DOUBLE_ERROR);
                break;
            }
            default: check_text_to_number(fuzz_string(in, 40)); break;
        }
        rts_release_temps(mark, 0);
    }
    return 0;
}
