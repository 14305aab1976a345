// The byte-packing family: numbers as strings of their raw little-endian
// bytes and back, bit-fields, and the legacy excess-128 floating-point format.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "runtime/strings/string_ops.h"
#include "runtime/strings/string_space_internal.h"

namespace {

// The bytes of an x87 extended value that carry it (the rest is padding).
constexpr int EXTENDED_BYTES = LDBL_MANT_DIG == 64 ? 10 : static_cast<int>(sizeof(long double));
// The width of an extended value's string: the carried bytes come first and the rest are zero. The
// length is therefore the same whatever EXTENDED_BYTES is.
constexpr int EXTENDED_FIELD = 32;

// Byte i holds bits 8i to 8i+7 of value, so the low byte comes first, and bits above 8 x bytes are
// dropped. For example, 0x1234 in 2 bytes gives 34 12.
RtString* packed(uint64_t value, int bytes) {
    RtString* s = rts_new(static_cast<uint32_t>(bytes), 1);
    for (int i = 0; i < bytes; ++i) s->data[i] = static_cast<uint8_t>(value >> (8 * i));
    return s;
}

// The first bytes of s as a little-endian number; error 5 and false when s
// is too short.
bool unpacked(const RtString* s, int bytes, uint64_t* value) {
    *value = 0;
    // A longer string is accepted, and its bytes past the first ones are ignored.
    if (s->len < bytes) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return false;
    }
    for (int i = 0; i < bytes; ++i) *value |= static_cast<uint64_t>(s->data[i]) << (8 * i);
    return true;
}

template <typename T>
T cv_int(RtString* s) {
    uint64_t v;
    // A short string gives 0 after the error. Casting to a signed T keeps the bits, so FF FF read
    // as int16 is -1.
    if (!unpacked(s, sizeof(T), &v)) return 0;
    return static_cast<T>(v);
}

uint64_t bits_of(double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

uint32_t bits_of(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

bool valid_width(int32_t bits) {
    if (bits >= 1 && bits <= 64) return true;
    rt_error(ERR_ILLEGAL_FUNCTION_CALL);
    return false;
}

// Shifting by 64 is undefined, hence the separate case. For example, 12 bits give 0xFFF.
uint64_t width_mask(int32_t bits) { return bits == 64 ? ~0ULL : (1ULL << bits) - 1; }

// value = 0.1m (binary) x 2^(exponent byte - 128); mantissa_bits counts the
// stored bits below the implied leading one.
RtString* mk_mbf(double value, int bytes, int mantissa_bits) {
    if (value == 0) return packed(0, bytes);
    int e = 0;
    // frexp gives |value| = f x 2^e with 0.5 <= f < 1, which is the 0.1m form, so the exponent
    // byte is e + 128. A non-finite value gets f = 0 and falls into the error case.
    double f = std::isfinite(value) ? std::frexp(std::fabs(value), &e) : 0;
    // Exponent byte 0 stands for zero, so only e + 128 in 1..255 can be stored. A value too small
    // or too large raises error 5 and returns an empty string.
    if (f == 0 || e + 128 < 1 || e + 128 > 255) {
        RtString* empty = rts_new(0, 1);
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return empty;
    }
    // Scaled to mantissa_bits + 1 bits, f has its top bit set (the implied one). The mask drops
    // that bit, and the rest is truncated, not rounded. For example, 1.0 gives f = 0.5, e = 1,
    // mantissa 0 and exponent byte 129: 00 00 00 81 as a single.
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, mantissa_bits + 1)) & ((1ULL << mantissa_bits) - 1);
    // The sign sits where the implied one was, the top bit below the exponent byte.
    uint64_t sign = std::signbit(value) ? 1ULL << mantissa_bits : 0;
    uint64_t exponent = static_cast<uint64_t>(e + 128) << (8 * bytes - 8);
    return packed(m | sign | exponent, bytes);
}

double cv_mbf(RtString* s, int bytes, int mantissa_bits) {
    uint64_t v;
    if (!unpacked(s, bytes, &v)) return 0;
    int exponent = static_cast<int>(v >> (8 * bytes - 8));
    // An exponent byte of 0 reads as zero, whatever the other bits hold.
    if (exponent == 0) return 0;
    // Putting the implied one back gives m x 2^(exponent - 128 - (mantissa_bits + 1)) = 0.1m x
    // 2^(exponent - 128). For 00 00 00 81: 2^23 x 2^(1 - 24) = 1.
    uint64_t m = (v & ((1ULL << mantissa_bits) - 1)) | (1ULL << mantissa_bits);
    double magnitude = std::ldexp(static_cast<double>(m), exponent - 128 - (mantissa_bits + 1));
    return (v >> mantissa_bits) & 1 ? -magnitude : magnitude;
}

}  // namespace

RtString* rts_mk_int8(int8_t value) { return packed(static_cast<uint8_t>(value), 1); }
RtString* rts_mk_int16(int16_t value) { return packed(static_cast<uint16_t>(value), 2); }
RtString* rts_mk_int32(int32_t value) { return packed(static_cast<uint32_t>(value), 4); }
RtString* rts_mk_int64(int64_t value) { return packed(static_cast<uint64_t>(value), 8); }
RtString* rts_mk_uint8(uint8_t value) { return packed(value, 1); }
RtString* rts_mk_uint16(uint16_t value) { return packed(value, 2); }
RtString* rts_mk_uint32(uint32_t value) { return packed(value, 4); }
RtString* rts_mk_uint64(uint64_t value) { return packed(value, 8); }
RtString* rts_mk_single(float value) { return packed(bits_of(value), 4); }
RtString* rts_mk_double(double value) { return packed(bits_of(value), 8); }

RtString* rts_mk_extended(long double value) {
    RtString* s = rts_new(EXTENDED_FIELD, 1);
    // Zeroing first gives the padding after the carried bytes a fixed content.
    std::memset(s->data, 0, EXTENDED_FIELD);
    std::memcpy(s->data, &value, EXTENDED_BYTES);
    return s;
}

// A signed value is packed as its two's-complement bits, so -1 in 12 bits gives FF 0F.
RtString* rts_mk_bits(int64_t value, int32_t bits) { return rts_mk_ubits(static_cast<uint64_t>(value), bits); }

RtString* rts_mk_ubits(uint64_t value, int32_t bits) {
    if (!valid_width(bits)) return rts_new(0, 1);
    // (bits + 7) / 8 bytes are used, so 12 bits take 2. Bits above the width are cleared first.
    return packed(value & width_mask(bits), (bits + 7) / 8);
}

int8_t rts_cv_int8(RtString* s) { return cv_int<int8_t>(s); }
int16_t rts_cv_int16(RtString* s) { return cv_int<int16_t>(s); }
int32_t rts_cv_int32(RtString* s) { return cv_int<int32_t>(s); }
int64_t rts_cv_int64(RtString* s) { return cv_int<int64_t>(s); }
uint8_t rts_cv_uint8(RtString* s) { return cv_int<uint8_t>(s); }
uint16_t rts_cv_uint16(RtString* s) { return cv_int<uint16_t>(s); }
uint32_t rts_cv_uint32(RtString* s) { return cv_int<uint32_t>(s); }
uint64_t rts_cv_uint64(RtString* s) { return cv_int<uint64_t>(s); }

float rts_cv_single(RtString* s) {
    // The raw bits are reinterpreted through memcpy, not converted as a number.
    uint32_t u = cv_int<uint32_t>(s);
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

double rts_cv_double(RtString* s) {
    uint64_t u = cv_int<uint64_t>(s);
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

long double rts_cv_extended(RtString* s) {
    // The string must be the whole 32-byte field, not just the carried bytes.
    if (s->len < EXTENDED_FIELD) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    long double v = 0;
    std::memcpy(&v, s->data, EXTENDED_BYTES);
    return v;
}

int64_t rts_cv_bits(RtString* s, int32_t bits) {
    uint64_t v = rts_cv_ubits(s, bits);
    // Sign extension: when the width's top bit is set, every bit above it is set too, so 12 bits
    // of 0xFFF give -1. At 64 bits the cast alone gives the sign.
    if (bits >= 1 && bits < 64 && (v >> (bits - 1)) & 1) v |= ~width_mask(bits);
    return static_cast<int64_t>(v);
}

uint64_t rts_cv_ubits(RtString* s, int32_t bits) {
    if (!valid_width(bits)) return 0;
    uint64_t v;
    if (!unpacked(s, (bits + 7) / 8, &v)) return 0;
    return v & width_mask(bits);
}

// A single takes 4 bytes with the exponent in the last and 23 stored bits. A double takes 8 bytes
// and 55 stored bits.
RtString* rts_mk_mbf_single(float value) { return mk_mbf(value, 4, 23); }
RtString* rts_mk_mbf_double(double value) { return mk_mbf(value, 8, 55); }
float rts_cv_mbf_single(RtString* s) { return static_cast<float>(cv_mbf(s, 4, 23)); }
double rts_cv_mbf_double(RtString* s) { return cv_mbf(s, 8, 55); }
