// Table-driven tests of the conversion, the pair formatting and the
// meaning of a Windows write's outcome.
#include "cases.hpp"
#include "failure_names.hpp"
#include "murvant.hpp"
#include "windows_write.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <class Char>
std::string pair_of(const std::basic_string<Char> &arg)
{
    char out[murvant::pair_max];
    return {out, murvant::format_pair(murvant::convert(arg.c_str()), out)};
}

// The UTF-16 units that Windows hands wmain for the UTF-8 text s. A byte
// that starts no valid sequence becomes U+FFFD, as in wine's conversion
// of its Unix arguments.
std::wstring utf16(const std::string &s)
{
    std::wstring w;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        std::uint32_t c = len == 1 ? lead : lead & (0x7Fu >> len);
        std::size_t n = 1;
        for (; len > 1 && n < len && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0u) == 0x80u; ++n)
            c = (c << 6) | (static_cast<unsigned char>(s[i + n]) & 0x3Fu);
        if (len == 0 || n < len) {
            w += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            w += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + (c & 0x3FFu);
        }
        w += static_cast<wchar_t>(c);
        i += len;
    }
    return w;
}

// Every row, through both forms of the conversion: the bytes as POSIX
// passes them, and their UTF-16 form as Windows does.
void expect_pair(const cases::Single &row)
{
    EXPECT_EQ(pair_of(std::string(row.arg)), row.pair) << "bytes";
    EXPECT_EQ(pair_of(utf16(row.arg)), row.pair) << "UTF-16";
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
    expect_pair(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, Convert, testing::ValuesIn(cases::single), cases::ByName());
INSTANTIATE_TEST_SUITE_P(NonAscii, Convert, testing::ValuesIn(cases::non_ascii), cases::ByName());
INSTANTIATE_TEST_SUITE_P(More, Convert, testing::ValuesIn(more), cases::ByName());

TEST(Convert, WideUnitsAreNeverNarrowed)
{
    // A unit whose low byte is a digit, sign or space is none of them. On
    // POSIX wchar_t has 32 bits: units past 16 bits are not narrowed either.
    for (const std::uint32_t high : {0x100u, 0xFF00u, 0x10000u, 0x7FFFFF00u}) {
        for (const char c : {'7', '-', '+', ' ', '\t'}) {
            const auto unit = static_cast<wchar_t>(high + static_cast<unsigned char>(c));
            if (static_cast<std::uint32_t>(unit) != high + static_cast<unsigned char>(c))
                continue; // wchar_t is too narrow for it
            EXPECT_EQ(pair_of(std::wstring{unit, L'9'}), "0x00,0x00,") << std::hex << high << c;
            EXPECT_EQ(pair_of(std::wstring{L'5', unit}), "0x00,0x05,") << std::hex << high << c;
        }
    }
}

TEST(Saturation, AtAnyLength)
{
    const std::string high(100000, '9');
    const std::string low = "-" + high;
    const std::string zeros = std::string(100000, '0') + "255";
    expect_pair({high.c_str(), "0x00,0x7FFFFFFF,", "high"});
    expect_pair({low.c_str(), "0xFF,0x80000100,", "low"});
    expect_pair({zeros.c_str(), "0x00,0xFF,", "zeros"});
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

// Each code a Windows write can fail with, as the reason POSIX gives for
// the same fault; any other code is an I/O error.
TEST(WindowsWrite, EachErrorCodeHasItsReason)
{
    namespace w = windows_write;
    const struct {
        unsigned long code;
        int errno_value;
        const char *what;
    } rows[] = {
        {w::broken_pipe, EPIPE, "the reader has gone"},
        {w::no_data, EPIPE, "the pipe is being closed"},
        {w::pipe_not_connected, EPIPE, "wine: a Unix pipe without a reader"},
        {w::disk_full, ENOSPC, "disk full"},
        {w::handle_disk_full, ENOSPC, "disk full, at the handle"},
        {w::invalid_handle, EBADF, "no handle"},
        {w::access_denied, EBADF, "a handle open for reading only"},
        {w::not_enough_memory, ENOMEM, "out of memory"},
        {w::outofmemory, ENOMEM, "out of memory, the other code"},
        {w::not_enough_quota, ENOMEM, "out of quota"},
        {0, EIO, "no error given"},
        {1, EIO, "ERROR_INVALID_FUNCTION"},
        {31, EIO, "ERROR_GEN_FAILURE"},
        {1117, EIO, "ERROR_IO_DEVICE"},
        {0xFFFFFFFFul, EIO, "the largest code"},
    };
    for (const auto &row : rows) {
        // Copied: the next strerror may overwrite the text of the last.
        const std::string mapped = std::strerror(w::errno_of(row.code));
        EXPECT_EQ(mapped, std::strerror(row.errno_value)) << row.code << ": " << row.what;
    }
}

// A write that takes nothing is made again on a pipe, which may be one
// that does not wait, and on nothing else.
TEST(WindowsWrite, NothingTakenIsRetriedOnAPipeOnly)
{
    const struct {
        unsigned long file_type;
        bool retried;
        const char *what;
    } rows[] = {
        {3, true, "FILE_TYPE_PIPE"}, {1, false, "FILE_TYPE_DISK"},   {2, false, "FILE_TYPE_CHAR"},
        {0, false, "FILE_TYPE_UNKNOWN"}, {0x8000, false, "FILE_TYPE_REMOTE"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(windows_write::nothing_taken_is_full(row.file_type), row.retried) << row.what;
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    failure_names::install();
    return RUN_ALL_TESTS();
}
