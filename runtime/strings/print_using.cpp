// The formatted print: the converters that turn a number into its digit form,
// and the engine that scans a format for "#" fields and string fields, lays
// the value out in its field and appends the text to the output string.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/control.h"
#include "runtime/strings/digit_form.h"
#include "runtime/strings/integer_text.h"
#include "runtime/strings/number_format.h"
#include "runtime/strings/string_space_internal.h"

namespace {

// ---- engine state (program thread only) ------------------------------------

// The number waiting for its field and the letter its exponent is printed with.
char int_digits[32] = "0";
DigitForm number{int_digits, 1, 0, false};
char exponent_letter = 'E';

// The text one call produces, appended to the output in one step.
struct TextBuffer {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    void reserve(size_t more) {
        if (size + more <= capacity) return;
        size_t grown = capacity ? capacity : 256;
        while (grown < size + more) grown *= 2;
        char* p = static_cast<char*>(std::realloc(data, grown));
        if (!p) rts_out_of_memory(ERR_CRITICAL_OUT_OF_MEMORY);
        data = p;
        capacity = grown;
    }
    void put(char c) {
        if (size == capacity) reserve(1);
        data[size++] = c;
    }
    void put(char c, int64_t times) {
        if (times <= 0) return;
        reserve(static_cast<size_t>(times));
        std::memset(data + size, c, static_cast<size_t>(times));
        size += static_cast<size_t>(times);
    }
    void put(const uint8_t* bytes, int32_t n) {
        if (n <= 0) return;
        reserve(static_cast<size_t>(n));
        std::memcpy(data + size, bytes, static_cast<size_t>(n));
        size += static_cast<size_t>(n);
    }
};
TextBuffer text;

// ---- field scan -------------------------------------------------------------

struct Field {
    bool leading_plus = false;
    bool dollar = false;
    bool star = false;
    bool comma = false;
    bool point = false;
    bool trailing_plus = false;
    bool trailing_minus = false;
    int32_t positions = 0;  // integer positions
    int32_t fraction = 0;   // fraction digits
    int32_t exponent = 0;   // exponent digits: 0, 2 or 3
    int32_t end = 0;        // one past the field's last character
};

bool run_of(const uint8_t* f, int32_t length, int32_t at, char c, int32_t n) {
    if (at + n > length) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (f[at + i] != c) return false;
    }
    return true;
}

// Where the scan of a numeric field stands, in the order the parts come.
enum class FieldPart {
    start,     // nothing yet
    plus,      // after a leading plus
    integer,   // in the integer positions
    fraction,  // after the point
    exponent,  // after the exponent marks
    ended,     // after the trailing sign, the field's last character
};

// The exponent marks at i: "^^^^^" for three exponent digits, "^^^^" for two.
// Returns how many characters they take; 0 for fewer than four marks.
int32_t scan_exponent_marks(const uint8_t* f, int32_t length, int32_t i, Field* field) {
    if (run_of(f, length, i, '^', 5)) {
        field->exponent = 3;
        return 5;
    }
    if (run_of(f, length, i, '^', 4)) {
        field->exponent = 2;
        return 4;
    }
    return 0;
}

// What may only open a field: "**" (two positions, filled with stars), "**$"
// and "$$" (a dollar sign before the digits, one position), a leading "+".
// Returns how many characters it takes; 0 for none of them.
int32_t scan_field_opening(const uint8_t* f, int32_t length, int32_t i, FieldPart* part, Field* field) {
    if (run_of(f, length, i, '*', 2)) {
        field->star = true;
        field->positions += 2;
        *part = FieldPart::integer;
        if (i + 2 < length && f[i + 2] == '$') {
            field->dollar = true;
            return 3;
        }
        return 2;
    }
    if (run_of(f, length, i, '$', 2)) {
        field->dollar = true;
        field->positions += 1;
        *part = FieldPart::integer;
        return 2;
    }
    if (*part == FieldPart::start && f[i] == '+') {
        field->leading_plus = true;
        *part = FieldPart::plus;
        return 1;
    }
    return 0;
}

// The field's character at i, given the part the scan is in. Returns how many
// characters it takes; 0 when the field ends before it.
int32_t scan_field_char(const uint8_t* f, int32_t length, int32_t i, FieldPart* part, Field* field) {
    const uint8_t c = f[i];
    if (*part >= FieldPart::integer && (c == '+' || c == '-')) {
        (c == '+' ? field->trailing_plus : field->trailing_minus) = true;
        *part = FieldPart::ended;
        return 1;
    }
    if ((*part == FieldPart::integer || *part == FieldPart::fraction) && c == '^') {
        const int32_t taken = scan_exponent_marks(f, length, i, field);
        if (taken > 0) *part = FieldPart::exponent;
        return taken;
    }
    if (*part == FieldPart::fraction && c == '#') {
        ++field->fraction;
    } else if (*part == FieldPart::integer && c == ',') {
        field->comma = true;
        ++field->positions;
    } else if (*part <= FieldPart::integer && c == '#') {
        ++field->positions;
        *part = FieldPart::integer;
    } else if (*part <= FieldPart::integer && c == '.') {
        field->point = true;
        *part = FieldPart::fraction;
    } else if (*part <= FieldPart::plus) {
        return scan_field_opening(f, length, i, part, field);
    } else {
        return 0;
    }
    return 1;
}

// A numeric field starting at p: true when there is one, with at least one
// digit position, described in field.
bool scan_numeric_field(const uint8_t* f, int32_t length, int32_t p, Field* field) {
    *field = Field{};
    FieldPart part = FieldPart::start;
    int32_t i = p;
    while (i < length && part != FieldPart::ended) {
        const int32_t taken = scan_field_char(f, length, i, &part, field);
        if (taken == 0) break;
        i += taken;
    }
    field->end = i;
    return part >= FieldPart::integer && (field->positions > 0 || field->fraction > 0);
}

// A string field at p: -1 for "&", its width for "!" and "\ ... \", else 0.
int32_t string_field_width(const uint8_t* f, int32_t length, int32_t p) {
    if (f[p] == '&') return -1;
    if (f[p] == '!') return 1;
    if (f[p] == '\\') {
        int32_t j = p + 1;
        while (j < length && f[j] == ' ') ++j;
        if (j < length && f[j] == '\\') return j - p + 1;
    }
    return 0;
}

// ---- number layout ----------------------------------------------------------

uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// How many decimal digits v has.
int decimal_width(int64_t v) {
    char digits[INTEGER_TEXT_ROOM];
    return integer_text_digits(magnitude(v), digits);
}

// Half-up rounding of the digit form at index k: digits from k on become
// zeros and one is added below them. A carry out of the first digit makes the
// number one digit longer (the count stays: the last digit, a zero, goes).
void round_digits(int32_t k) {
    char* d = number.digits;
    for (int32_t i = k; i < number.count; ++i) d[i] = '0';
    int32_t i = k - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
        ++d[i];
        return;
    }
    std::memmove(d + 1, d, static_cast<size_t>(number.count - 1));
    d[0] = '1';
    ++number.exponent;
}

// The layout of the waiting number in one field, worked out step by step.
struct Layout {
    int32_t first = 0;            // index of the first digit in use
    int64_t n = 0;                // digits in use
    int64_t positions = 0;        // integer positions left for digits
    int64_t fraction = 0;         // fraction digits
    int64_t exponent_digits = 0;  // digits of the exponent (scientific fields)
    int64_t total = 0;            // width of the integer part with its commas
    int64_t e_value = 0;          // exponent printed (scientific fields)
    bool point = false;           // the field has a decimal point
    bool sign_place = false;      // a place for the sign before the digits
    bool zero_sign = false;       // that place shows '0' for a positive number
    bool overflow = false;        // the number does not fit: '%' in front
};

bool sign_given(const Field& f) { return f.leading_plus || f.trailing_plus || f.trailing_minus; }

// 1. The sign place, and the commas' share of the positions.
void place_sign(const Field& f, Layout* l) {
    if (f.exponent > 0) {
        if (!sign_given(f)) {
            l->sign_place = true;
            if (--l->positions < 0) {
                l->positions = 0;
                if (--l->fraction <= 0) {
                    l->fraction = 0;
                    l->point = false;
                    l->positions = 1;
                }
            }
        }
    } else {
        if (number.negative && !sign_given(f)) {
            l->sign_place = true;
            --l->positions;
        }
        if (f.comma) {
            l->total = l->positions;
            l->positions -= l->positions / 4;
        }
    }
}

// 2. An integer part of a single 0 shows no digit without integer positions.
void drop_lone_zero(Layout* l) {
    if (l->n + number.exponent == 1 && number.digits[0] == '0' && l->positions <= 0) {
        l->first = 1;
        --l->n;
    }
}

// 3. Overflow.
void check_overflow(const Field& f, Layout* l) {
    const int64_t x = number.exponent;
    if (f.exponent > 0) {
        if (!number.negative && l->sign_place && l->positions == 0) {
            if (l->fraction == 0) {
                l->sign_place = false;
                l->positions = 1;
            } else {
                l->zero_sign = true;
            }
        }
        if (l->positions == 0 && l->fraction == 0) {
            l->overflow = true;
            l->positions = 1;
        }
        l->e_value = l->positions == 0 ? l->n + x : l->n + x - l->positions;
        if (decimal_width(l->e_value) > l->exponent_digits) {
            l->overflow = true;
            l->exponent_digits = decimal_width(l->e_value);
        }
    } else if (l->n + x > l->positions) {
        l->overflow = true;
        l->positions = l->n + x;
        if (f.comma) l->total = l->positions + (l->positions - 1) / 3;
    }
}

// The digits of the form in order, then zeros.
struct DigitSource {
    const char* d;
    int64_t next;
    int64_t end;
    char take() { return next < end ? d[next++] : '0'; }
};

// 4. Emit everything up to the exponent. Returns true when leading zeros of
// the fraction remain unshown.
bool emit_body(const Field& f, const Layout& l, DigitSource* digits) {
    const bool negative = number.negative;
    if (l.overflow) text.put('%');
    if (f.leading_plus) text.put(negative ? '-' : '+');
    if (f.exponent > 0) {
        if (f.dollar) text.put('$');
        if (l.sign_place) text.put(negative ? '-' : (l.zero_sign ? '0' : ' '));
        for (int64_t i = 0; i < l.positions; ++i) text.put(digits->take());
        if (l.point) {
            text.put('.');
            for (int64_t i = 0; i < l.fraction; ++i) text.put(digits->take());
        }
        return false;
    }
    int64_t width = f.comma ? l.total : l.positions;
    int64_t t = l.n + number.exponent;
    int64_t lead = 0;
    if (t < 0) {
        lead = -t;
        t = 0;
    }
    int64_t shown = f.comma && t > 0 ? t + (t - 1) / 3 : t;
    int64_t pad = width - shown;
    bool zero = t == 0 && pad > 0;
    if (zero) --pad;
    text.put(f.star ? '*' : ' ', pad);
    if (l.sign_place) text.put('-');
    if (f.dollar) text.put('$');
    if (zero) text.put('0');
    text.reserve(static_cast<size_t>(shown));
    for (int64_t r = shown; r >= 1; --r) text.put(f.comma && r % 4 == 0 ? ',' : digits->take());
    if (l.point) text.put('.');
    int64_t shown_zeros = lead < l.fraction ? lead : l.fraction;
    text.put('0', shown_zeros);
    for (int64_t i = shown_zeros; i < l.fraction; ++i) text.put(digits->take());
    return lead > l.fraction;
}

// The exponent of a scientific field: letter, sign, zero padding, digits.
void emit_exponent(const Layout& l) {
    text.put(exponent_letter);
    text.put(l.e_value < 0 ? '-' : '+');
    char e_text[INTEGER_TEXT_ROOM];
    const int len = integer_text_digits(magnitude(l.e_value), e_text);
    text.put('0', l.exponent_digits - len);
    text.put(reinterpret_cast<const uint8_t*>(e_text), len);
}

// 6. Trailing sign.
void emit_trailing_sign(const Field& f) {
    if (f.trailing_plus) text.put(number.negative ? '-' : '+');
    if (f.trailing_minus) text.put(number.negative ? '-' : ' ');
}

// One layout pass of the waiting number in field f. Returns false, having
// rounded the digits, when the layout must be redone.
bool lay_out(const Field& f, bool rounded) {
    Layout l;
    l.n = number.count;
    l.positions = f.positions;
    l.fraction = f.fraction;
    l.exponent_digits = f.exponent;
    l.point = f.point;
    place_sign(f, &l);
    drop_lone_zero(&l);
    check_overflow(f, &l);
    DigitSource digits{number.digits, l.first, l.first + l.n};
    const bool zeros_pending = emit_body(f, l, &digits);
    // 5. Half-up rounding on the first digit not shown, once.
    if (!rounded && !zeros_pending && digits.next < digits.end && number.digits[digits.next] >= '5') {
        round_digits(static_cast<int32_t>(digits.next));
        return false;
    }
    if (f.exponent > 0) emit_exponent(l);
    emit_trailing_sign(f);
    return true;
}

void format_number(const Field& field) {
    const size_t mark = text.size;
    if (lay_out(field, false)) return;
    text.size = mark;  // the rounded digits are laid out again from the field's scan
    lay_out(field, true);
}

// ---- converters --------------------------------------------------------------

int32_t format_with_letter(RtString* format, int32_t position, RtString* output, char letter) {
    exponent_letter = letter;
    int32_t next = rt_using_format(format, position, output, nullptr);
    exponent_letter = 'E';
    return next;
}

int32_t using_floating(RtString* format, double value, int32_t position, RtString* output, char letter) {
    if (rt_error_pending()) return 0;
    if (!digit_form_exact(value, &number) && !digit_form_from_c_text(value, &number)) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    return format_with_letter(format, position, output, letter);
}

// An integer's digits as the digit form.
template <typename T>
int32_t using_integer(RtString* format, T value, int32_t position, RtString* output) {
    char printed[INTEGER_TEXT_ROOM];
    const int n = integer_text(value, printed, ' ');
    number.negative = printed[0] == '-';
    std::memcpy(int_digits, printed + 1, static_cast<size_t>(n - 1));
    number.digits = int_digits;
    number.count = n - 1;
    number.exponent = 0;
    return format_with_letter(format, position, output, 'E');
}

// The string value in a string field of the given width (-1 for "&": the
// whole value); returns how many format characters the field takes.
int32_t put_string_field(const RtString* value, int32_t width) {
    if (width < 0) {
        text.put(value->data, value->len);
        return 1;
    }
    const int32_t shown = value->len < width ? value->len : width;
    text.put(value->data, shown);
    text.put(' ', width - shown);
    return width;
}

// The format from position on, its plain characters and the value in the
// first field, into the call's text. Returns where the next value's search
// for a field starts (0: the format's start).
int32_t format_fields(const RtString* format, int32_t position, const RtString* value) {
    const uint8_t* f = format->data;
    const int32_t length = format->len;
    const bool numeric = value == nullptr;
    int32_t p = position > 0 && position < length ? position : 0;
    bool from_start = p == 0;
    bool consumed = false;
    for (;;) {
        if (p >= length) return 0;  // a field ended the format
        Field field;
        const bool number_field = scan_numeric_field(f, length, p, &field);
        const int32_t width = number_field ? 0 : string_field_width(f, length, p);
        if (number_field || width != 0) {
            if (consumed) return p;  // the next value's field
            if (number_field != numeric) {
                rt_error(ERR_TYPE_MISMATCH);
                return 0;
            }
            if (number_field) {
                format_number(field);
                p = field.end;
            } else {
                p += put_string_field(value, width);
            }
            consumed = true;
            continue;
        }
        // A plain character; "_" takes the next one literally.
        if (f[p] == '_' && p < length - 1) ++p;
        text.put(static_cast<char>(f[p]));
        if (++p == length) {
            p = 0;
            if (consumed) return 0;
            if (from_start) {
                rt_error(ERR_ILLEGAL_FUNCTION_CALL);  // the format has no field for the value
                return 0;
            }
            from_start = true;  // one more pass from the format's start
        }
    }
}

}  // namespace

int32_t rt_using_format(RtString* format, int32_t position, RtString* output, RtString* value) {
    if (rt_error_pending()) return 0;
    if (format->len <= 0) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    text.size = 0;
    const int32_t next = format_fields(format, position, value);
    // The whole call's text goes to the output in one step, also on errors.
    rts_append(output, nullptr, reinterpret_cast<const uint8_t*>(text.data), static_cast<int32_t>(text.size));
    return next;
}

int32_t rt_using_single(RtString* format, float value, int32_t position, RtString* output) {
    return using_floating(format, value, position, output, 'E');
}

int32_t rt_using_double(RtString* format, double value, int32_t position, RtString* output) {
    return using_floating(format, value, position, output, 'D');
}

int32_t rt_using_extended(RtString* format, long double value, int32_t position, RtString* output) {
    if (rt_error_pending()) return 0;
    // Fixed notation: every digit before the point, 255 after it.
    static char printed[8192];
    static char digits[8192];
    int n = std::snprintf(printed, sizeof printed, "% .255Lf", value);
    if (n <= 0 || n >= static_cast<int>(sizeof printed) || (printed[0] != ' ' && printed[0] != '-')) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    number.negative = printed[0] == '-';
    number.digits = digits;
    number.count = 0;
    number.exponent = 0;
    bool after_point = false;
    for (int i = 1; i < n; ++i) {
        char c = printed[i];
        if (c == '.' && !after_point) {
            after_point = true;
        } else if (c >= '0' && c <= '9') {
            digits[number.count++] = c;
            if (after_point) --number.exponent;
        } else {
            rt_error(ERR_ILLEGAL_FUNCTION_CALL);  // "inf", "nan"
            return 0;
        }
    }
    return format_with_letter(format, position, output, 'F');
}

int32_t rt_using_int64(RtString* format, int64_t value, int32_t position, RtString* output) {
    if (rt_error_pending()) return 0;
    return using_integer(format, value, position, output);
}

int32_t rt_using_uint64(RtString* format, uint64_t value, int32_t position, RtString* output) {
    if (rt_error_pending()) return 0;
    return using_integer(format, value, position, output);
}
