// Table-driven tests of the conversion and the pair formatting.
#include "murvant.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string pair_of(const std::string &arg)
{
    char out[murvant::pair_max];
    return {out, murvant::format_pair(murvant::convert(arg.c_str()), out)};
}

struct Case {
    const char *arg;
    const char *pair;
};

// Argument text to the bytes of its pair.
const Case cases[] = {
    {"0", "0x00,0x00,"},
    {"42", "0x00,0x2A,"},
    {"255", "0x00,0xFF,"},
    {"256", "0x00,0x100,"},
    {"65535", "0x00,0xFFFF,"},
    {"-1", "0xFF,0xFF,"},
    {"-128", "0xFF,0x80,"},
    {"-256", "0xFF,0x00,"},
    {"-257", "0xFF,0xFFFFFFFF,"},
    {"-300", "0xFF,0xFFFFFFD4,"},
    {"-512", "0xFF,0xFFFFFF00,"},
    {"-0", "0x00,0x00,"},
    {"+7", "0x00,0x07,"},
    {"", "0x00,0x00,"},
    {"abc", "0x00,0x00,"},
    {"12abc", "0x00,0x0C,"},
    {"0x1F", "0x00,0x00,"},
    {"268435455", "0x00,0xFFFFFFF,"},
    {"268435456", "0x00,0x10000000,"},
    // Each of the six white-space bytes, and their mix.
    {" 7", "0x00,0x07,"},
    {"\t7", "0x00,0x07,"},
    {"\n7", "0x00,0x07,"},
    {"\v7", "0x00,0x07,"},
    {"\f7", "0x00,0x07,"},
    {"\r7", "0x00,0x07,"},
    {" \t\n\v\f\r-7", "0xFF,0xF9,"},
    // Not white space: NBSP in Latin-1 and UTF-8, backspace, the sign first.
    {"\xA0" "7", "0x00,0x00,"},
    {"\xC2\xA0" "7", "0x00,0x00,"},
    {"\b7", "0x00,0x00,"},
    {"- 7", "0x00,0x00,"},
    {"+-7", "0x00,0x00,"},
    {"--7", "0x00,0x00,"},
    {"-", "0x00,0x00,"},
    {"7 8", "0x00,0x07,"},
    {"7\xB9", "0x00,0x07,"}, // superscript one is no digit
    // The signed 32-bit limits, and saturation beyond them.
    {"2147483647", "0x00,0x7FFFFFFF,"},
    {"2147483648", "0x00,0x7FFFFFFF,"},
    {"4294967297", "0x00,0x7FFFFFFF,"},
    {"99999999999", "0x00,0x7FFFFFFF,"},
    {"-2147483647", "0xFF,0x80000101,"},
    {"-2147483648", "0xFF,0x80000100,"},
    {"-2147483649", "0xFF,0x80000100,"},
    {"-99999999999", "0xFF,0x80000100,"},
    {"+0000000000000000000000000042", "0x00,0x2A,"},
    {"-00000000000000000000002147483648", "0xFF,0x80000100,"},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << testing::PrintToString(std::string(c.arg));
}

class Convert : public testing::TestWithParam<Case> {};

TEST_P(Convert, GivesItsPair)
{
    EXPECT_EQ(pair_of(GetParam().arg), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(Table, Convert, testing::ValuesIn(cases));

TEST(Convert, SaturatesAtAnyLength)
{
    const std::string digits(100000, '9');
    EXPECT_EQ(pair_of(digits), "0x00,0x7FFFFFFF,");
    EXPECT_EQ(pair_of("-" + digits), "0xFF,0x80000100,");
    EXPECT_EQ(pair_of(std::string(100000, '0') + "255"), "0x00,0xFF,");
}

TEST(FormatPair, EveryLowByteAndSignBoundary)
{
    // Around each hex digit count, and both ends of the range.
    const struct {
        std::int32_t value;
        const char *pair;
    } rows[] = {
        {0xFF, "0x00,0xFF,"},           {0x100, "0x00,0x100,"},
        {0xFFF, "0x00,0xFFF,"},         {0x1000, "0x00,0x1000,"},
        {0xFFFFFF, "0x00,0xFFFFFF,"},   {0x1000000, "0x00,0x1000000,"},
        {INT32_MAX, "0x00,0x7FFFFFFF,"}, {INT32_MIN, "0xFF,0x80000100,"},
        {-255, "0xFF,0x01,"},
    };
    for (const auto &row : rows) {
        char out[murvant::pair_max];
        EXPECT_EQ(std::string(out, murvant::format_pair(row.value, out)), row.pair) << row.value;
    }
}

} // namespace
