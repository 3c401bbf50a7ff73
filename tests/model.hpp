// A deliberately plain model of murvant's output, written apart from the
// tool's own code: 64-bit arithmetic, clamping at the end, and snprintf.
// The fuzzer and the randomised end-to-end test compare the tool with it.
#ifndef MURVANT_MODEL_HPP
#define MURVANT_MODEL_HPP

#include <cstdint>
#include <cstdio>
#include <string>

namespace model {

inline std::string pair(const std::string &arg)
{
    std::size_t i = 0;
    while (i < arg.size() && std::string(" \t\n\v\f\r").find(arg[i]) != std::string::npos)
        ++i;
    bool negative = false;
    if (i < arg.size() && (arg[i] == '+' || arg[i] == '-')) {
        negative = arg[i] == '-';
        ++i;
    }
    std::int64_t v = 0;
    for (; i < arg.size() && arg[i] >= '0' && arg[i] <= '9'; ++i) {
        v = v * 10 + (arg[i] - '0');
        if (v > 10000000000) // far past either limit; stop before 64 bits overflow
            v = 10000000000;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;

    char out[32];
    if (v < 0)
        (void)std::snprintf(out, sizeof out, "0xFF,0x%02X,", static_cast<unsigned>(static_cast<std::uint32_t>(v + 256)));
    else
        (void)std::snprintf(out, sizeof out, "0x00,0x%02X,", static_cast<unsigned>(v));
    return out;
}

} // namespace model

#endif
