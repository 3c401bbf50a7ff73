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
#ifdef _MSC_VER
#include <intrin.h>
#endif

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

// "00" to "FF", the two hex digits of every byte, built at compile time.
struct HexPairs {
    char text[512];
};
constexpr HexPairs make_hex_pairs()
{
    HexPairs t{};
    for (size_t i = 0; i < 256; ++i) {
        t.text[2 * i] = "0123456789ABCDEF"[i >> 4];
        t.text[2 * i + 1] = "0123456789ABCDEF"[i & 0xFu];
    }
    return t;
}
inline constexpr HexPairs hex_pairs = make_hex_pairs();

// The number of bits up to and including the highest set bit of x, which
// must not be 0. cl.exe has no GCC builtins, so MSVC compilers (clang-cl
// too) take the intrinsic.
inline size_t bit_width(uint32_t x)
{
#ifdef _MSC_VER
    unsigned long top = 0;
    (void)_BitScanReverse(&top, x);
    return size_t{top} + 1;
#else
    return static_cast<size_t>(32 - __builtin_clz(x));
#endif
}

// The bytes of x in the opposite order. GCC and Clang compile this to one
// bswap instruction.
constexpr uint64_t byte_swap(uint64_t x)
{
    x = ((x & 0x00FF00FF00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFu);
    x = ((x & 0x0000FFFF0000FFFFu) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFu);
    return (x << 32) | (x >> 32);
}

// Stores x at p lowest byte first, whatever the machine's byte order.
// Compilers merge the eight stores into one on a little-endian machine.
inline void store_le64(char *p, uint64_t x)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(x >> (8 * i));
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
    const Char *p = s;
    while (detail::is_space(detail::code_unit(*p)))
        ++p;
    const bool negative = *p == '-';
    // Sign and limit without branches: signs in real input follow no
    // pattern, and a mispredicted branch costs as much as a short argument.
    p += static_cast<int>(*p == '-') + static_cast<int>(*p == '+');
    // 64 bits hold limit * 10 + 9, so one step past the limit cannot wrap.
    const uint64_t limit = 0x7FFFFFFFu + static_cast<uint64_t>(negative);
    uint64_t m = 0;
    for (;; ++p) {
        // Unsigned wrap-around turns every non-digit into d >= 10.
        const uint32_t d = uint32_t{detail::code_unit(*p)} - uint32_t{'0'};
        if (d >= 10)
            break;
        m = m * 10 + d;
        if (m > limit) {
            m = limit;
            break; // later digits cannot bring it back
        }
    }
    // Negated without a branch: all ones where negative, then two's complement.
    const int64_t flip = -static_cast<int64_t>(negative);
    return static_cast<int32_t>((static_cast<int64_t>(m) ^ flip) - flip);
}

// Writes the byte pair for value into out, which must have room for
// pair_max bytes, and returns its length. A negative value prints
// value + 256 after "0xFF,"; the low byte is never masked, so it has two to
// eight hex digits. Up to pair_max bytes may be stored; only the returned
// length is the pair.
inline size_t format_pair(int32_t value, char *out)
{
    // Branch-free by sign: the prefix comes from a table, and value + 256
    // is done in 32 unsigned bits, which gives the same bits as the signed
    // sum (that cannot overflow, as value is at least INT32_MIN).
    static constexpr char prefix[2][8] = {"0x00,0x", "0xFF,0x"};
    const uint32_t negative = static_cast<uint32_t>(value) >> 31;
    const uint32_t n = static_cast<uint32_t>(value) + (negative << 8);
    memcpy(out, prefix[negative], 8); // its NUL is overwritten below

    // Most values are bytes: their two digits come from a table.
    if (n <= 0xFF) {
        memcpy(out + 7, &detail::hex_pairs.text[size_t{2} * n], 2);
        out[9] = ',';
        return 10;
    }

    // Two digits at least: 0xFF gives the count a floor of eight bits.
    const size_t digits = (detail::bit_width(n | 0xFFu) + 3) / 4;

    // All eight hex digits at once: one nibble to a byte, lowest first, then
    // '0' + d, plus 7 more where d > 9 to reach 'A'.
    uint64_t x = n;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFu;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Fu;
    const uint64_t letters = ((x + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
    x += 0x3030303030303030u + letters * 7;
    // Highest digit first, without the leading zeros beyond `digits`:
    // after the swap the first digit is the lowest byte.
    x = detail::byte_swap(x) >> (8 * (8 - digits));
    detail::store_le64(out + 7, x);
    out[7 + digits] = ',';
    return 8 + digits;
}

} // namespace murvant

#endif
