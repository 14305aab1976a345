// Fuzz target of line input's fields: any line against a list of variables
// of every type line input fills.
//
// The line is any bytes, or a float entry built from parts (see
// float_entry). Checked besides crashes:
// - every prefix of an accepted line is accepted (a line is typed key by
//   key, and a key is refused only when no entry can follow from it);
// - storing an accepted line leaves each variable a value of its type: a
//   float finite, and within the type's range or 0;
// - a whole decimal integer field stores the number it reads as, and a whole
//   float field without exponent stores the C library's reading of it.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include "fuzz/fuzz_input_types.h"
#include "fuzz/fuzz_runtime.h"
#include "fuzz/fuzz_support.h"
#include "runtime/core/conv_memory.h"
#include "runtime/input/line_fields.h"
#include "runtime/strings/rt_string.h"

namespace {

constexpr size_t MAX_LINE = 80;
// Enough zeros to take a single or a double beyond its range, and an
// exponent beyond an extended value's.
constexpr uint32_t MAX_ZEROS = 340, MAX_EXPONENT = 5100;

// Room for a variable of any type.
union Variable {
    int64_t integer;
    float single;
    double dbl;
    long double extended;
    RtString* string;
};

bool valid(const std::string& line, const InputTarget* targets, int32_t count) {
    return input_line_valid(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()), targets,
                            count);
}

template <class F>
void check_float(F value, F max, F min_normal, const std::string& line) {
    const F a = std::fabs(value);
    if (!std::isfinite(value) || (a != 0 && (a > max || a < min_normal)))
        fuzz_fail("line_fields", "\"" + line + "\" stores a float the type cannot keep");
}

// A field of only a sign and digits (and a point for floats): the number it
// reads as, which the variable must hold.
void check_whole_field(const std::string& field, uint32_t type, const Variable& v, const std::string& line) {
    if (field.empty() || field.find_first_not_of("-0123456789.") != std::string::npos) return;
    if (field.find_first_of("0123456789") == std::string::npos) return;
    const uint32_t width = type & INPUT_TYPE_WIDTH_MASK;
    if (type & INPUT_TYPE_FLOAT) {
        bool same = true;
        if (width == 32) same = v.single == std::strtof(field.c_str(), nullptr) || v.single == 0;
        if (width == 64) same = v.dbl == std::strtod(field.c_str(), nullptr) || v.dbl == 0;
        if (width == 256) same = v.extended == std::strtold(field.c_str(), nullptr) || v.extended == 0;
        if (!same) fuzz_fail("line_fields", "\"" + line + "\" stores a float other than " + field);
        return;
    }
    if (field.find('.') != std::string::npos) return;
    // Sign-extend or zero-extend the stored bytes and compare with the text.
    int64_t stored = 0;
    const bool is_unsigned = type & INPUT_TYPE_UNSIGNED;
    switch (width) {
        case 8: stored = is_unsigned ? int64_t(uint8_t(v.integer)) : int64_t(int8_t(v.integer)); break;
        case 16: stored = is_unsigned ? int64_t(uint16_t(v.integer)) : int64_t(int16_t(v.integer)); break;
        case 32: stored = is_unsigned ? int64_t(uint32_t(v.integer)) : int64_t(int32_t(v.integer)); break;
        default: stored = v.integer; break;
    }
    const std::string expected = width == 64 && is_unsigned ? std::to_string(uint64_t(stored)) : std::to_string(stored);
    const std::string typed = field == "-0" ? "0" : field;
    if (typed != expected) fuzz_fail("line_fields", "\"" + line + "\" stores " + expected + " for " + field);
}

// A float entry built from its parts, so that the search reaches the long
// runs of zeros that put a mantissa beyond a type's range: a sign, a few
// significant digits with up to MAX_ZEROS zeros before (after "0.") or
// behind them, and a D or E exponent with a sign or none.
std::string float_entry(FuzzBytes& in) {
    const uint8_t how = fuzz_byte(in);
    std::string s = how & 1 ? "-" : "";
    const size_t zeros = fuzz_below(in, MAX_ZEROS + 1);
    std::string digits(1, char('1' + fuzz_byte(in) % 9));
    for (uint32_t n = fuzz_below(in, 4); n > 0; --n) digits += char('0' + fuzz_byte(in) % 10);
    s += how & 2 ? "0." + std::string(zeros, '0') + digits : digits + std::string(zeros, '0');
    if (how & 4) {
        s += how & 8 ? 'D' : 'E';
        if (how & 16) s += how & 32 ? '-' : '+';
        if (how & 64) s += std::to_string(fuzz_below(in, MAX_EXPONENT + 1));
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_strings_set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t mark = rts_temp_mark();
    FuzzBytes in{data, size};
    const int32_t count = 1 + static_cast<int32_t>(fuzz_below(in, FUZZ_MAX_TARGETS));
    InputTarget targets[FUZZ_MAX_TARGETS];
    Variable variables[FUZZ_MAX_TARGETS];
    std::memset(variables, 0, sizeof variables);
    for (int32_t i = 0; i < count; ++i) {
        targets[i].type = FUZZ_INPUT_TYPES[fuzz_below(in, FUZZ_INPUT_TYPE_COUNT)];
        targets[i].variable = &variables[i];
        if (targets[i].type & INPUT_TYPE_STRING) {
            variables[i].string = rts_new(0, 0);
            targets[i].variable = variables[i].string;
        }
    }
    const std::string line = fuzz_byte(in) & 1
                                 ? float_entry(in)
                                 : std::string(reinterpret_cast<const char*>(in.data), std::min(in.size, MAX_LINE));

    if (valid(line, targets, count)) {
        for (size_t n = 0; n < line.size(); ++n)
            if (!valid(line.substr(0, n), targets, count))
                fuzz_fail("line_fields",
                          "\"" + line + "\" is accepted but not its prefix \"" + line.substr(0, n) + "\"");
        input_store_line(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()), targets,
                         count);
        InputField fields[FUZZ_MAX_TARGETS];
        const int32_t n = input_split_fields(reinterpret_cast<const uint8_t*>(line.data()),
                                             static_cast<int32_t>(line.size()), fields, count);
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t type = targets[i].type, width = type & INPUT_TYPE_WIDTH_MASK;
            if (type & INPUT_TYPE_FLOAT) {
                if (width == 32) check_float(variables[i].single, FLT_MAX, FLT_MIN, line);
                if (width == 64) check_float(variables[i].dbl, DBL_MAX, DBL_MIN, line);
                if (width == 256) check_float(variables[i].extended, LDBL_MAX, LDBL_MIN, line);
            }
            if (i < n && !(type & INPUT_TYPE_STRING) && !fields[i].quoted) {
                std::string field = line.substr(size_t(fields[i].start), size_t(fields[i].len));
                while (!field.empty() && field.front() == ' ') field.erase(field.begin());
                while (!field.empty() && field.back() == ' ') field.pop_back();
                check_whole_field(field, type, variables[i], line);
            }
        }
    }
    for (int32_t i = 0; i < count; ++i)
        if (targets[i].type & INPUT_TYPE_STRING) rts_free(variables[i].string);
    rts_release_temps(mark, 0);
    return 0;
}
