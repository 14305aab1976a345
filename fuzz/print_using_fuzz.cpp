// Fuzz target of the formatted print: any format string, with a statement's
// values of every type (single, double, extended, 64-bit integers, strings)
// formatted one after another as a print statement does.
//
// Checked besides crashes:
// - each call returns a position inside the format, or 0; a call that
//   raises an error (5 or 13, no other) returns 0, and the statement stops;
// - each call adds at most the format's text twice and one field's number
//   (its widest overflow, an extended value's every digit, included);
// - every string the statement made is gone once its temporaries are
//   released and its output freed;
// - a field of n "#" (and "." and f "#") gives a whole number exactly as
//   the integer's digits right-aligned in n places (a "%" and all its
//   digits when they do not fit), then the point and f zeros.
#include <cmath>
#include <cstring>
#include <string>
#include "fuzz/fuzz_runtime.h"
#include "fuzz/fuzz_support.h"
#include "runtime/core/control.h"
#include "runtime/core/conv_memory.h"
#include "runtime/core/errors.h"
#include "runtime/strings/number_format.h"
#include "runtime/strings/rt_string.h"
#include "runtime/strings/string_space.h"

namespace {

constexpr size_t MAX_FORMAT = 48;
constexpr int MAX_VALUES = 6;
// The most text one number can make in one field: every digit of the
// largest extended value in fixed notation, with its commas, and room.
constexpr size_t WIDEST_NUMBER = 4933 + 4933 / 3 + 300;

std::string text_of(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->data), size_t(s->len)); }

// The strings of the main space that are alive.
int32_t live_strings() {
    const StringList& list = rts_main_space().list;
    int32_t live = 0;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.entries[i] != nullptr) ++live;
    return live;
}

RtString* literal(const std::string& t) { return rts_from_literal(t.data(), static_cast<int32_t>(t.size())); }

// One value of the statement through the converter of its type.
int32_t format_value(FuzzBytes& in, RtString* format, int32_t position, RtString* out) {
    const uint64_t bits = fuzz_u64(in);
    switch (fuzz_below(in, 6)) {
        case 0: {
            float v;
            const auto low = static_cast<uint32_t>(bits);
            std::memcpy(&v, &low, sizeof v);
            return rt_using_single(format, v, position, out);
        }
        case 1: {
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return rt_using_double(format, v, position, out);
        }
        case 2: {
            double v;
            std::memcpy(&v, &bits, sizeof v);
            // A wider exponent than a double's, as extended values have.
            return rt_using_extended(format, std::ldexp(static_cast<long double>(v), fuzz_byte(in) * 40 - 5000),
                                     position, out);
        }
        case 3: return rt_using_int64(format, static_cast<int64_t>(bits), position, out);
        case 4: return rt_using_uint64(format, bits, position, out);
        default: return rt_using_format(format, position, out, literal(fuzz_string(in, 12)));
    }
}

void check_statement(FuzzBytes& in) {
    const std::string format_text = fuzz_string(in, MAX_FORMAT);
    RtString* format = literal(format_text);
    RtString* out = rts_new(0, 0);
    int32_t position = 0;
    const int values = 1 + static_cast<int>(fuzz_below(in, MAX_VALUES));
    for (int i = 0; i < values; ++i) {
        const size_t before = size_t(out->len);
        position = format_value(in, format, position, out);
        const int32_t error = rt_control.error_pending.exchange(0);
        rt_control.check_requested = 0;
        if (position < 0 || size_t(position) >= std::max<size_t>(format_text.size(), 1))
            fuzz_fail("print_using",
                      "position " + std::to_string(position) + " in a format of " + std::to_string(format_text.size()));
        if (size_t(out->len) - before > 2 * format_text.size() + WIDEST_NUMBER)
            fuzz_fail("print_using", "one value added " + std::to_string(size_t(out->len) - before) + " bytes");
        if (error != 0) {
            if (error != ERR_ILLEGAL_FUNCTION_CALL && error != ERR_TYPE_MISMATCH)
                fuzz_fail("print_using", "error " + std::to_string(error));
            if (position != 0) fuzz_fail("print_using", "an error with a position to go on from");
            break;
        }
    }
    rts_free(out);
}

// A field of integer places and fraction places with a whole number.
void check_whole_number(FuzzBytes& in) {
    const int places = 1 + static_cast<int>(fuzz_below(in, 24));
    const int fraction = static_cast<int>(fuzz_below(in, 4)) - 1;  // -1: no point
    const auto value = static_cast<int64_t>(fuzz_u64(in)) >> fuzz_below(in, 64);
    std::string format_text(size_t(places), '#');
    if (fraction >= 0) format_text += "." + std::string(size_t(fraction), '#');
    RtString* out = rts_new(0, 0);
    const int32_t position = rt_using_int64(literal(format_text), value, 0, out);
    const int32_t error = rt_control.error_pending.exchange(0);
    std::string expected = std::to_string(value);
    expected = expected.size() > size_t(places) ? "%" + expected
                                                : std::string(size_t(places) - expected.size(), ' ') + expected;
    if (fraction >= 0) expected += "." + std::string(size_t(fraction), '0');
    if (error != 0 || position != 0 || text_of(out) != expected)
        fuzz_fail("print_using", format_text + " with " + std::to_string(value) + " gives \"" + text_of(out) +
                                     "\", not \"" + expected + "\"");
    rts_free(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_strings_set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt_control.error_pending = 0;
    const int32_t strings_before = live_strings();
    FuzzBytes in{data, size};
    while (!fuzz_empty(in)) {
        const uint32_t mark = rts_temp_mark();
        if (fuzz_byte(in) & 1)
            check_statement(in);
        else
            check_whole_number(in);
        rts_release_temps(mark, 0);
    }
    if (live_strings() != strings_before)
        fuzz_fail("print_using", std::to_string(live_strings() - strings_before) + " strings left behind");
    return 0;
}
