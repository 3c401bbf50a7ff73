// Table-driven tests of the conversion and the pair formatting.
#include "cases.hpp"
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

// The unit tests' own rows: every white-space byte, bytes that a Windows
// command line would not carry, and the limits in detail.
const cases::Single more[] = {
    {"-512", "0xFF,0xFFFFFF00,", "minus_512"},
    {"268435455", "0x00,0xFFFFFFF,", "seven_digits"},
    {"268435456", "0x00,0x10000000,", "eight_digits"},
    // Each of the six white-space bytes, and their mix.
    {"\n7", "0x00,0x07,", "leading_newline"},
    {"\v7", "0x00,0x07,", "leading_vtab"},
    {"\f7", "0x00,0x07,", "leading_formfeed"},
    {"\r7", "0x00,0x07,", "leading_return"},
    {" \t\n\v\f\r-7", "0xFF,0xF9,", "all_white_space"},
    // Not white space: NBSP in Latin-1 and UTF-8, backspace, the sign first.
    {"\xA0" "7", "0x00,0x00,", "latin1_nbsp"},
    {"\xC2\xA0" "7", "0x00,0x00,", "utf8_nbsp"},
    {"\b7", "0x00,0x00,", "backspace"},
    {"- 7", "0x00,0x00,", "space_after_sign"},
    {"+-7", "0x00,0x00,", "two_signs"},
    {"--7", "0x00,0x00,", "two_minus"},
    {"-", "0x00,0x00,", "sign_only"},
    {"7\xB9", "0x00,0x07,", "superscript_one"}, // superscript one is no digit
    // The signed 32-bit limits, and saturation beyond them.
    {"2147483647", "0x00,0x7FFFFFFF,", "int32_max"},
    {"2147483648", "0x00,0x7FFFFFFF,", "past_int32_max"},
    {"-2147483647", "0xFF,0x80000101,", "int32_min_plus_one"},
    {"-2147483648", "0xFF,0x80000100,", "int32_min"},
    {"-2147483649", "0xFF,0x80000100,", "past_int32_min"},
    {"+0000000000000000000000000042", "0x00,0x2A,", "leading_zeros"},
    {"-00000000000000000000002147483648", "0xFF,0x80000100,", "leading_zeros_min"},
};

class Convert : public testing::TestWithParam<cases::Single> {};

TEST_P(Convert, GivesItsPair)
{
    EXPECT_EQ(pair_of(GetParam().arg), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(Shared, Convert, testing::ValuesIn(cases::single), cases::ByName());
INSTANTIATE_TEST_SUITE_P(More, Convert, testing::ValuesIn(more), cases::ByName());

TEST(Saturation, AtAnyLength)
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
