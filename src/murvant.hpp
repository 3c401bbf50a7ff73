// murvant: decimal integers to hexadecimal byte pairs.
//
// Two pure helpers, convert and format_pair, are the whole conversion.
// main.hpp calls them, and so do the unit tests and the fuzzer, without
// starting a process. What they are built from is in murvant::detail.
#ifndef MURVANT_HPP
#define MURVANT_HPP

// The C library's headers only: the tool needs nothing from the C++
// library, so it also builds against a C library alone, such as musl.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace murvant {

// The longest pair: "0xFF," "0x", eight hex digits, ",".
constexpr size_t pair_max = 16;

// main() writes the pairs in blocks of this many bytes, the last one
// shorter: one write call per block.
constexpr size_t block = size_t{64} * 1024;

namespace detail {

// A code unit as an unsigned number, never narrowed: a byte on POSIX, a
// UTF-16 unit as Windows passes the arguments to wmain. Only these two
// character types convert.
constexpr unsigned char code_unit(char c)
{
    return static_cast<unsigned char>(c);
}
constexpr uint32_t code_unit(wchar_t c)
{
    return static_cast<uint32_t>(c);
}

// White space as the C locale has it, whatever locale the process is in.
template <class Unit>
constexpr bool is_space(Unit c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// ASCII digits only.
template <class Unit>
constexpr bool is_digit(Unit c)
{
    return c >= '0' && c <= '9';
}

} // namespace detail

// Reads decimal text the way strtol does in the C locale (leading white
// space, one optional sign, digits up to the first non-digit, no digit
// gives 0), but saturates at the signed 32-bit limits instead of
// overflowing, at any length. Only ASCII digits, signs and white space
// count: any other code unit, a byte from 0x80 up or a UTF-16 unit beyond
// ASCII, is a non-digit, so UTF-8 and UTF-16 forms of a text convert alike.
template <class Char>
inline int32_t convert(const Char *s)
{
    using detail::code_unit;
    while (detail::is_space(code_unit(*s)))
        ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    // The magnitude of INT32_MIN or INT32_MAX. 64 bits hold limit * 10 + 9,
    // so one digit past the limit cannot wrap.
    const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
    int64_t m = 0;
    for (; detail::is_digit(code_unit(*s)); ++s) {
        const uint32_t digit = code_unit(*s) - uint32_t{'0'};
        m = m * 10 + digit;
        if (m > limit) {
            m = limit;
            break; // later digits cannot bring it back
        }
    }
    return static_cast<int32_t>(negative ? -m : m);
}

// Writes the byte pair for value into out, which must have room for
// pair_max bytes, and returns its length. A negative value prints
// value + 256 after "0xFF,"; the low byte is never masked, so it has two to
// eight uppercase hex digits.
inline size_t format_pair(int32_t value, char *out)
{
    memcpy(out, value < 0 ? "0xFF,0x" : "0x00,0x", 7);
    // value + 256 cannot overflow, as value is negative; the unsigned
    // conversion keeps the bits of a sum that is still negative.
    uint32_t n = static_cast<uint32_t>(value < 0 ? value + 256 : value);

    // The comma goes after the prefix and two digits, one place further
    // for each hex digit of n above its low byte.
    size_t comma = 9;
    for (uint32_t rest = n / 256; rest != 0; rest /= 16)
        ++comma;
    out[comma] = ',';
    // The digits, lowest first, from the comma back to the prefix. Taken
    // from a string: GCC compiles d < 10 ? '0' + d : 'A' - 10 + d to a
    // branch, which varied digits mispredict.
    for (size_t i = comma; i > 7; --i, n /= 16)
        out[i - 1] = "0123456789ABCDEF"[n % 16];
    return comma + 1;
}

} // namespace murvant

#endif
