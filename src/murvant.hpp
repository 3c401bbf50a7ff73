// murvant: decimal integers to hexadecimal byte pairs.
//
// The two pure helpers below are the whole conversion. main() calls them,
// and so do the unit tests and the fuzzer, without starting a process.
#ifndef MURVANT_HPP
#define MURVANT_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace murvant {

// The longest pair: "0xFF," "0x", eight hex digits, ",".
constexpr std::size_t pair_max = 16;

// White space as the C locale has it, whatever locale the process is in.
constexpr bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads decimal text the way strtol does in the C locale (leading white
// space, one optional sign, digits up to the first non-digit, no digit
// gives 0), but saturates at the signed 32-bit limits instead of
// overflowing, at any length.
inline std::int32_t convert(const char *s)
{
    const char *p = s;
    while (is_space(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // 64 bits hold limit * 10 + 9, so one step past the limit cannot wrap.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t m = 0;
    for (;; ++p) {
        // Unsigned wrap-around turns every non-digit into d >= 10.
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d >= 10)
            break;
        m = m * 10 + d;
        if (m > limit) {
            m = limit;
            break; // later digits cannot bring it back
        }
    }
    const auto v = static_cast<std::int64_t>(m);
    return static_cast<std::int32_t>(negative ? -v : v);
}

// Writes the byte pair for value into out (at least pair_max bytes) and
// returns its length. A negative value prints value + 256 after "0xFF,";
// the low byte is never masked, so it has two to eight hex digits.
inline std::size_t format_pair(std::int32_t value, char *out)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // value + 256 cannot overflow: value is at least INT32_MIN.
    auto n = static_cast<std::uint32_t>(value < 0 ? value + 256 : value);
    std::memcpy(out, value < 0 ? "0xFF,0x" : "0x00,0x", 7);

    std::size_t digits = 2;
    while (digits < 8 && (n >> (4 * digits)) != 0)
        ++digits;
    for (std::size_t i = digits; i > 0; --i) {
        out[6 + i] = hex[n & 0xFu];
        n >>= 4;
    }
    out[7 + digits] = ',';
    return 8 + digits;
}

} // namespace murvant

#endif
