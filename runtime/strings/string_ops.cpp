// The value-level string functions: concatenation, case, trims, sub-strings,
// fills, character codes, searching, comparison and the fixed-field copies.
// A result is the argument edited in place when it is a reusable temporary,
// the argument itself when the value is unchanged, or else a new temporary
// (after which a temporary argument is freed).
#include "runtime/strings/string_ops.h"

#include <cstring>

#include "runtime/core/control.h"
#include "runtime/strings/string_space_internal.h"

namespace {

// Negative counts become 0 and counts above len become len; for example a count of 10 on a 4-byte
// string gives 4.
int32_t clamp_count(int32_t count, int32_t len) {
    if (count < 0) return 0;
    return count > len ? len : count;
}

// The count bytes of s starting at offset, under the result rule.
RtString* sub_string(RtString* s, int32_t offset, int32_t count) {
    // An unchanged value returns the argument itself, with no copy and its temporary state kept.
    if (offset == 0 && count == s->len) return s;
    // A reusable temporary is narrowed in place: only data and len change, so the skipped bytes
    // stay in its space until packing.
    if (rts_is_reusable_temp(s)) {
        s->data += offset;
        s->len = count;
        return s;
    }
    // rts_copy_part makes a new temporary and frees s if it was a temporary, for example one in
    // the data block.
    return rts_copy_part(s, offset, count);
}

bool is_lower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool is_upper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Upper or lower case of the ASCII letters only.
template <bool Upper>
RtString* change_case(RtString* s) {
    // For upper case the bytes to change are the lower-case letters; for lower case, the
    // upper-case letters.
    auto needs = [](uint8_t c) { return Upper ? is_lower(c) : is_upper(c); };
    if (s->len == 0) return s;
    // A string that may not be edited is scanned first, so an argument with no letter to change is
    // returned as it is; otherwise the copy is edited.
    if (!rts_is_reusable_temp(s)) {
        int32_t i = 0;
        while (i < s->len && !needs(s->data[i])) ++i;
        if (i == s->len) return s;
        s = rts_copy_part(s, 0, s->len);
    }
    for (int32_t i = 0; i < s->len; ++i) {
        // ASCII letters of the two cases differ by 32: 'a' (97) minus 32 is 'A' (65).
        if (needs(s->data[i])) s->data[i] = static_cast<uint8_t>(Upper ? s->data[i] - 32 : s->data[i] + 32);
    }
    return s;
}

RtString* filled(int32_t count, uint8_t byte) {
    // A negative count gives an empty temporary.
    if (count < 0) count = 0;
    RtString* s = rts_new(static_cast<uint32_t>(count), 1);
    if (count > 0) std::memset(s->data, byte, static_cast<size_t>(count));
    return s;
}

// Byte-wise order: negative, 0 or positive.
int compare(const RtString* a, const RtString* b) {
    int32_t common = a->len < b->len ? a->len : b->len;
    // The common prefix decides first; when it is equal the shorter string sorts first, so "AB"
    // against "ABC" gives -1.
    int c = common > 0 ? std::memcmp(a->data, b->data, static_cast<size_t>(common)) : 0;
    if (c != 0) return c;
    return a->len < b->len ? -1 : (a->len > b->len ? 1 : 0);
}

// True is -1 (all bits set), so bitwise not turns true into 0 and false into -1, which
// rts_not_equal relies on.
int32_t truth(bool b) { return b ? -1 : 0; }

// Bytes a fixed-field copy may write: literal text is read-only.
bool writable(const RtString* s) { return !s->is_literal && s->len > 0; }

}  // namespace

// The result is always a new main-space temporary; a temporary s is freed, so the caller must not
// use s afterwards.
RtString* rts_copy_part(RtString* s, int32_t offset, int32_t count) {
    RtString* r = rts_new(static_cast<uint32_t>(count), 1);
    if (count > 0) std::memcpy(r->data, s->data + offset, static_cast<size_t>(count));
    if (s->is_temp) rts_free(s);
    return r;
}

RtString* rts_concat(RtString* left, RtString* right) {
    // An empty side gives back the other argument itself, neither copied nor freed.
    if (right->len == 0) return left;
    if (left->len == 0) return right;
    uint64_t total = static_cast<uint64_t>(left->len) + static_cast<uint64_t>(right->len);
    // The sum is taken in 64 bits so two large lengths cannot wrap before the limit check.
    if (total > RTS_MAX_LENGTH) rts_out_of_memory(ERR_MAIN_SPACE_FULL);
    RtString* r = rts_new(static_cast<uint32_t>(total), 1);
    std::memcpy(r->data, left->data, static_cast<size_t>(left->len));
    std::memcpy(r->data + left->len, right->data, static_cast<size_t>(right->len));
    // Temporaries are freed only after both copies, since freeing returns their descriptors to the
    // pool.
    if (left->is_temp) rts_free(left);
    if (right->is_temp) rts_free(right);
    return r;
}

RtString* rts_ucase(RtString* s) { return change_case<true>(s); }
RtString* rts_lcase(RtString* s) { return change_case<false>(s); }

RtString* rts_ltrim(RtString* s) {
    if (s->len == 0 || s->data[0] != ' ') return s;
    int32_t n = 0;
    while (n < s->len && s->data[n] == ' ') ++n;
    return sub_string(s, n, s->len - n);
}

RtString* rts_rtrim(RtString* s) {
    if (s->len == 0 || s->data[s->len - 1] != ' ') return s;
    int32_t keep = s->len;
    while (keep > 0 && s->data[keep - 1] == ' ') --keep;
    return sub_string(s, 0, keep);
}

RtString* rts_left(RtString* s, int32_t count) { return sub_string(s, 0, clamp_count(count, s->len)); }

RtString* rts_right(RtString* s, int32_t count) {
    count = clamp_count(count, s->len);
    return sub_string(s, s->len - count, count);
}

// start is 1-based. With a count, a start below 1 eats into the count: length 5, start -1, count 4
// gives n = 4 - 2 = 2, the first two bytes; start 4, count 10 is clipped to 2.
RtString* rts_mid(RtString* s, int32_t start, int32_t count, int32_t count_given) {
    int64_t first = start;
    int64_t n;
    if (count_given) {
        n = count;
        if (first < 1) {
            n -= 1 - first;
            first = 1;
        }
        // An empty result still goes through sub_string, which narrows a reusable temporary or
        // makes a new empty one.
        if (n < 1 || first > s->len) return sub_string(s, 0, 0);
        if (first + n - 1 > s->len) n = s->len - first + 1;
    } else {
        if (first < 1) first = 1;
        n = s->len - first + 1;
        if (n <= 0) return sub_string(s, 0, 0);
    }
    return sub_string(s, static_cast<int32_t>(first - 1), static_cast<int32_t>(n));
}

// Bytes of destination are overwritten in place and its length never changes; a start below 1
// skips that many source bytes. For example, a 6-byte destination, start 5 and source "XYZ" write
// "XY" into positions 5 and 6.
void rts_mid_assign(RtString* destination, int32_t start, int32_t count, RtString* source, int32_t count_given) {
    // Nothing is written while an error is pending, into the shared empty string, into literal
    // text or into an empty destination.
    if (rt_error_pending() || destination == rts_empty_string || !writable(destination)) return;
    int64_t n = count_given ? count : source->len;
    int64_t first = start;
    int64_t skip = 0;
    if (first < 1) {
        skip = 1 - first;
        n -= skip;
        first = 1;
    }
    if (n <= 0 || first > destination->len) return;
    if (n > destination->len - first + 1) n = destination->len - first + 1;
    if (n > source->len - skip) n = source->len - skip;
    if (n <= 0) return;
    rts_copy_bytes(destination->data + first - 1, source->data + skip, static_cast<int32_t>(n));
}

RtString* rts_space(int32_t count) { return filled(count, ' '); }

RtString* rts_string(int32_t count, int32_t code) { return filled(count, static_cast<uint8_t>(code)); }

RtString* rts_chr(int32_t code) {
    // Out of range raises the error but still returns an empty temporary.
    if (code < 0 || code > 255) {
        RtString* empty = rts_new(0, 1);
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return empty;
    }
    RtString* s = rts_new(1, 1);
    s->data[0] = static_cast<uint8_t>(code);
    return s;
}

int32_t rts_asc(RtString* s) {
    if (s->len == 0) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    return s->data[0];
}

int32_t rts_asc_at(RtString* s, int32_t position) {
    // position is 1-based, so position 1 is data[0].
    if (position < 1 || position > s->len) {
        rt_error(ERR_ILLEGAL_FUNCTION_CALL);
        return 0;
    }
    return s->data[position - 1];
}

int32_t rts_len(RtString* s) { return s->len; }

int32_t rts_instr(int32_t start, RtString* haystack, RtString* needle, int32_t start_given) {
    if (!start_given) start = 1;
    if (haystack->len == 0) return 0;
    // A start of 0 or below counts as 1, but an empty needle then finds nothing.
    if (start <= 0) {
        start = 1;
        if (needle->len == 0) return 0;
    }
    if (start > haystack->len) return 0;
    // An empty needle is found at start itself: start 3 in "HELLO" returns 3.
    if (needle->len == 0) return start;
    // This is the last offset where the needle fits: "LO" in "HELLO" gives 5 - 2 = 3.
    const int64_t last_start = static_cast<int64_t>(haystack->len) - needle->len;  // 0-based
    if (start - 1 > last_start) return 0;
    const uint8_t* hay = haystack->data;
    const uint8_t first = needle->data[0];
    int64_t at = start - 1;
    while (at <= last_start) {
        // memchr jumps to the next byte equal to the needle's first byte, and memcmp then checks
        // the whole needle there.
        const void* hit = std::memchr(hay + at, first, static_cast<size_t>(last_start - at + 1));
        if (!hit) return 0;
        at = static_cast<const uint8_t*>(hit) - hay;
        if (std::memcmp(hay + at, needle->data, static_cast<size_t>(needle->len)) == 0) {
            return static_cast<int32_t>(at + 1);
        }
        ++at;
    }
    return 0;
}

int32_t rts_equal(RtString* left, RtString* right) {
    // Unequal lengths settle the result without comparing bytes.
    return truth(left->len == right->len && compare(left, right) == 0);
}
int32_t rts_not_equal(RtString* left, RtString* right) { return ~rts_equal(left, right); }
int32_t rts_less(RtString* left, RtString* right) { return truth(compare(left, right) < 0); }
int32_t rts_greater(RtString* left, RtString* right) { return truth(compare(left, right) > 0); }
int32_t rts_less_equal(RtString* left, RtString* right) { return truth(compare(left, right) <= 0); }
int32_t rts_greater_equal(RtString* left, RtString* right) { return truth(compare(left, right) >= 0); }

// Left-justifies the source within the destination's fixed length: "AB" into 5 bytes gives "AB
// ", and a longer source keeps its first bytes.
void rts_lset(RtString* destination, RtString* source) {
    if (rt_error_pending() || !writable(destination)) return;
    int32_t n = clamp_count(source->len, destination->len);
    rts_copy_bytes(destination->data, source->data, n);
    if (destination->len > n) std::memset(destination->data + n, ' ', static_cast<size_t>(destination->len - n));
}

// Right-justifies: "AB" into 5 bytes gives "   AB"; the pad is 0 when the source fills the
// destination.
void rts_rset(RtString* destination, RtString* source) {
    if (rt_error_pending() || !writable(destination)) return;
    int32_t n = clamp_count(source->len, destination->len);
    int32_t pad = destination->len - n;
    rts_copy_bytes(destination->data + pad, source->data, n);
    if (pad > 0) std::memset(destination->data, ' ', static_cast<size_t>(pad));
}
