// Single arguments and their pairs, shared by the unit tests, which call
// the helpers with each row, and the end-to-end tests, which run each row
// as a process on every target. Every row of `single` crosses a Windows
// command line unchanged; `non_ascii` crosses it as UTF-16.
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

// Text beyond ASCII, in UTF-8, and the pair that the bytes give. Windows
// hands the program the same text in UTF-16; only ASCII digits, signs and
// white space count in either form, so the pair is the same. Look-alikes
// of digits, signs and spaces, which a code page would map to ASCII, and
// characters whose UTF-16 unit has an ASCII digit, sign or space as its
// low byte, which narrowing would turn into one.
inline constexpr Single non_ascii[] = {
    {"\uFF11\uFF12", "0x00,0x00,", "fullwidth_digits"},
    {"\uFF0D\uFF15", "0x00,0x00,", "fullwidth_minus"},
    {"\uFF0B5", "0x00,0x00,", "fullwidth_plus"},
    {"\u22125", "0x00,0x00,", "minus_sign"},
    {"\u2075", "0x00,0x00,", "superscript_five"},
    {"4\u00B2", "0x00,0x04,", "digit_then_superscript"},
    {"\u30007", "0x00,0x00,", "ideographic_space"},
    {"\u00A07", "0x00,0x00,", "no_break_space"},
    {"\u20097", "0x00,0x00,", "thin_space"},
    {"\u00857", "0x00,0x00,", "next_line"},
    {"\u0664\u0662", "0x00,0x00,", "arabic_indic_digits"},
    {"\u096A\u0968", "0x00,0x00,", "devanagari_digits"},
    {"\u0E54\u0E52", "0x00,0x00,", "thai_digits"},
    {"\U0001D7D2\U0001D7D0", "0x00,0x00,", "mathematical_bold_digits"},
    {"1\uFF12", "0x00,0x01,", "ascii_then_fullwidth"},
    {"\uFF112", "0x00,0x00,", "fullwidth_then_ascii"},
    {"-12\uFF13", "0xFF,0xF4,", "signed_ascii_then_fullwidth"},
    {"-\uFF11", "0x00,0x00,", "ascii_minus_then_fullwidth"},
    {"\u0137", "0x00,0x00,", "low_byte_seven"},
    {"4\u0137", "0x00,0x04,", "digit_then_low_byte_seven"},
    {"\u012D5", "0x00,0x00,", "low_byte_minus"},
    {"\u01205", "0x00,0x00,", "low_byte_space"},
    {"\u010D5", "0x00,0x00,", "low_byte_return"},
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
