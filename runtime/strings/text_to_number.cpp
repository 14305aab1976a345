// rts_val: the number at the start of a text. Blanks (spaces and tabs) are
// skipped everywhere, also between digits; "&H" and "&O" start hexadecimal
// and octal numbers; otherwise a decimal number with an optional exponent
// introduced by D or E. Whatever follows the number is ignored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/strings/number_format.h"
#include "runtime/strings/string_space_internal.h"

namespace {

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

int digit_value(uint8_t c, int radix) {
    int v = 99;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    return v < radix ? v : -1;
}

// "&H..." or "&O..." from the character after the "&". The value is the
// 64-bit two's-complement pattern of the digits, so &HFFFFFFFFFFFFFFFF is -1.
long double radix_number(const uint8_t* s, int32_t i, int32_t length) {
    if (length - i < 2) return 0;
    while (i < length && is_blank(s[i])) ++i;
    if (i >= length) return 0;
    int radix = 0;
    if (s[i] == 'H' || s[i] == 'h') radix = 16;
    if (s[i] == 'O' || s[i] == 'o') radix = 8;
    if (radix == 0) return 0;
    ++i;
    uint64_t value = 0;
    int significant = 0;  // digits from the first non-zero one
    int first = 0;
    for (; i < length; ++i) {
        if (is_blank(s[i])) continue;
        int v = digit_value(s[i], radix);
        if (v < 0) break;
        if (significant == 0 && v == 0) continue;
        if (significant == 0) first = v;
        ++significant;
        bool too_large = radix == 16 ? significant > 16 : (significant > 22 || (significant == 22 && first >= 2));
        if (too_large) {
            rt_error(ERR_OVERFLOW);
            return 0;
        }
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(v);
    }
    return static_cast<long double>(static_cast<int64_t>(value));
}

constexpr int MAX_DIGITS = 256;
constexpr int MAX_EXPONENT_DIGITS = 18;

// Where the scan of a decimal number stands: before anything, in the integer
// digits, after the point, just after the exponent letter, in the exponent.
enum class DecimalPart { start, integer, fraction, mark, exponent };

// A decimal number as the scan collects it.
struct DecimalScan {
    DecimalPart part = DecimalPart::start;
    bool negative = false;
    bool exponent_negative = false;
    char digits[MAX_DIGITS];
    int count = 0;               // significant digits kept
    int64_t integer_digits = 0;  // significant digits before the point (may exceed what is kept)
    int64_t point_zeros = 0;     // zeros between the point and the first significant digit
    bool fraction_significant = false;
    bool exponent_given = false;
    int64_t exponent = 0;
    int exponent_length = 0;
};

bool in_exponent(const DecimalScan& d) { return d.part == DecimalPart::mark || d.part == DecimalPart::exponent; }

// A sign: the mantissa's at the start, the exponent's right after its letter.
bool scan_sign(DecimalScan* d, uint8_t c) {
    if (d->part == DecimalPart::start) {
        d->negative = c == '-';
        d->part = DecimalPart::integer;
    } else if (d->part == DecimalPart::mark) {
        d->exponent_negative = c == '-';
        d->part = DecimalPart::exponent;
    } else {
        return false;
    }
    return true;
}

// An exponent digit; leading zeros do not count towards its length limit.
bool scan_exponent_digit(DecimalScan* d, uint8_t c) {
    d->part = DecimalPart::exponent;
    d->exponent_given = true;
    if (d->exponent_length == 0 && c == '0') return true;
    if (d->exponent_length == MAX_EXPONENT_DIGITS) return false;
    d->exponent = d->exponent * 10 + (c - '0');
    ++d->exponent_length;
    return true;
}

// A mantissa digit: zeros before the first significant digit are only
// counted (after the point they lower the exponent), the rest are kept.
void scan_mantissa_digit(DecimalScan* d, uint8_t c) {
    if (d->part == DecimalPart::start) d->part = DecimalPart::integer;
    if (d->count == 0 && d->integer_digits == 0 && c == '0') {
        if (d->part == DecimalPart::fraction) ++d->point_zeros;
        return;
    }
    if (d->part == DecimalPart::integer) ++d->integer_digits;
    if (d->part == DecimalPart::fraction) d->fraction_significant = true;
    if (d->count < MAX_DIGITS) d->digits[d->count++] = static_cast<char>(c);
}

// One character of a decimal number; false where the number ends before it.
bool scan_decimal_char(DecimalScan* d, uint8_t c) {
    if (c == '-' || c == '+') return scan_sign(d, c);
    if (c == '.') {
        if (d->part != DecimalPart::start && d->part != DecimalPart::integer) return false;
        d->part = DecimalPart::fraction;
        return true;
    }
    if (c == 'D' || c == 'E' || c == 'd' || c == 'e') {
        if (in_exponent(*d)) return false;
        d->part = DecimalPart::mark;
        return true;
    }
    if (c < '0' || c > '9') return false;
    if (in_exponent(*d)) return scan_exponent_digit(d, c);
    scan_mantissa_digit(d, c);
    return true;
}

// A whole number without exponent is exact as a 64-bit integer when it fits;
// false when the number is not one of those.
bool exact_whole_number(const DecimalScan& d, long double* value) {
    if (d.exponent_given || d.fraction_significant || d.integer_digits > 19) return false;
    uint64_t v = 0;
    for (int k = 0; k < d.count; ++k) v = v * 10 + static_cast<uint64_t>(d.digits[k] - '0');
    const uint64_t limit = d.negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
    if (d.integer_digits == 19 && v > limit) return false;
    if (!d.negative) {
        *value = static_cast<long double>(v);
    } else {
        *value = v == (uint64_t{1} << 63) ? static_cast<long double>(INT64_MIN)
                                          : -static_cast<long double>(static_cast<int64_t>(v));
    }
    return true;
}

// The number written as d.ddd...E<exponent> and read back as an
// extended-precision value.
long double extended_value(const DecimalScan& d) {
    char buffer[MAX_DIGITS + 48];
    int n = 0;
    if (d.negative) buffer[n++] = '-';
    buffer[n++] = d.digits[0];
    if (d.count > 1) {
        buffer[n++] = '.';
        for (int k = 1; k < d.count; ++k) buffer[n++] = d.digits[k];
    }
    const int64_t exponent = d.exponent_negative ? -d.exponent : d.exponent;
    const int64_t decimal_exponent = (d.integer_digits > 0 ? d.integer_digits - 1 : -d.point_zeros - 1) + exponent;
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), "E%lld",
                       static_cast<long long>(decimal_exponent));
    return std::strtold(buffer, nullptr);
}

}  // namespace

long double rts_val(RtString* text) {
    const uint8_t* s = text->data;
    const int32_t length = text->len;
    int32_t i = 0;
    while (i < length && is_blank(s[i])) ++i;
    if (i >= length) return 0;
    if (s[i] == '&') return radix_number(s, i + 1, length);

    DecimalScan d;
    for (; i < length; ++i) {
        if (!is_blank(s[i]) && !scan_decimal_char(&d, s[i])) break;
    }
    if (d.count == 0) return 0;
    long double value = 0;
    if (exact_whole_number(d, &value)) return value;
    return extended_value(d);
}
