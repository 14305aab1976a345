// Decimal text of integers, one template for every width: the digits of an
// unsigned value, and an integer with its sign character in front.
#pragma once
#include <type_traits>

// Room for the text of any integer these take (128-bit ones included) with
// its sign character.
inline constexpr int INTEGER_TEXT_ROOM = 41;

// The decimal digits of an unsigned value, most significant first, into out
// (no sign, no terminator); returns how many.
template <typename U>
int integer_text_digits(U value, char* out) {
    char reversed[INTEGER_TEXT_ROOM];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

// An integer's text into out (no terminator): '-' before a negative value,
// the character positive (a space, say) before any other; returns its length.
template <typename T>
int integer_text(T value, char* out, char positive) {
    using U = std::make_unsigned_t<T>;
    if constexpr (std::is_signed_v<T>) {
        if (value < 0) {
            out[0] = '-';
            return 1 + integer_text_digits(static_cast<U>(U{0} - static_cast<U>(value)), out + 1);
        }
    }
    out[0] = positive;
    return 1 + integer_text_digits(static_cast<U>(value), out + 1);
}
