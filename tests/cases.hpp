// Single arguments and their pairs, shared by the unit tests, which call
// the helpers with each row, and the end-to-end tests, which run each row
// as a process on every target. Every row crosses a Windows command line
// unchanged.
#ifndef MURVANT_CASES_HPP
#define MURVANT_CASES_HPP

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cases {

struct Single {
    const char *arg;
    const char *pair;
    const char *name; // of the test
};

inline constexpr Single single[] = {
    {"0", "0x00,0x00,", "zero"},
    {"42", "0x00,0x2A,", "small"},
    {"255", "0x00,0xFF,", "max_byte"},
    {"256", "0x00,0x100,", "three_digits"},
    {"65535", "0x00,0xFFFF,", "four_digits"},
    {"-1", "0xFF,0xFF,", "minus_one"},
    {"-128", "0xFF,0x80,", "minus_128"},
    {"-256", "0xFF,0x00,", "minus_256"},
    {"-257", "0xFF,0xFFFFFFFF,", "minus_257"},
    {"-300", "0xFF,0xFFFFFFD4,", "minus_300"},
    {"-0", "0x00,0x00,", "minus_zero"},
    {"+7", "0x00,0x07,", "plus"},
    {" 7", "0x00,0x07,", "leading_space"},
    {"\t7", "0x00,0x07,", "leading_tab"},
    {"7 8", "0x00,0x07,", "inner_space"},
    {"", "0x00,0x00,", "empty"},
    {"abc", "0x00,0x00,", "letters"},
    {"12abc", "0x00,0x0C,", "trailing_letters"},
    {"0x1F", "0x00,0x00,", "hex_prefix"},
    {"99999999999", "0x00,0x7FFFFFFF,", "saturates_high"},
    {"-99999999999", "0xFF,0x80000100,", "saturates_low"},
    {"4294967297", "0x00,0x7FFFFFFF,", "no_wrap"},
};

// Names each test of a table after its row's `name`.
struct ByName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row> &p) const
    {
        return p.param.name;
    }
};

// Shows a row in gtest's messages as its argument, quoted and escaped.
inline void PrintTo(const Single &c, std::ostream *os)
{
    *os << testing::PrintToString(std::string(c.arg));
}

} // namespace cases

#endif
