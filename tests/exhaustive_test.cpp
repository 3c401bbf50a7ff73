// Every signed 32-bit value through both helpers, on every core:
// format_pair against a pair built digit by digit from the documented
// rules, and convert on the value's decimal text, which an odometer
// counts up beside the value. Neither reference shares code or method
// with murvant.hpp, so a fault in a single value shows.
#include "murvant.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Whether got, n bytes, is the pair of v by the documented rules:
// "0x00," or, for a negative value, "0xFF,"; then "0x", the value (plus
// 256 when negative, as 32-bit two's complement where still negative) in
// at least two uppercase hex digits; then a comma. The digits are taken
// one nibble at a time from the top, and each compared as it is made.
bool is_pair(int64_t v, const char *got, std::size_t n)
{
    static constexpr char digit[] = "0123456789ABCDEF";
    if (std::memcmp(got, v < 0 ? "0xFF,0x" : "0x00,0x", 7) != 0)
        return false;
    const auto x = static_cast<uint32_t>(v < 0 ? v + 256 : v);
    std::size_t digits = 2;
    while (digits < 8 && (x >> (4 * digits)) != 0)
        ++digits;
    if (n != 8 + digits || got[7 + digits] != ',')
        return false;
    for (std::size_t i = 0; i < digits; ++i)
        if (got[7 + i] != digit[(x >> (4 * (digits - 1 - i))) & 0xFu])
            return false;
    return true;
}

// The pair of v by the same rules, for a message.
std::string reference_pair(int64_t v)
{
    static constexpr char digit[] = "0123456789ABCDEF";
    std::string out = v < 0 ? "0xFF,0x" : "0x00,0x";
    const auto x = static_cast<uint32_t>(v < 0 ? v + 256 : v);
    for (int shift = 28; shift >= 0; shift -= 4)
        if (out.size() > 7 || shift < 8 || (x >> shift) != 0)
            out += digit[(x >> shift) & 0xFu];
    return out + ",";
}

// Decimal text of a magnitude that counts up by one: the last digit turns,
// a 9 carries, and a carry past the first digit adds one.
struct Odometer {
    char text[13] = {}; // a sign, ten digits and the NUL
    std::size_t first = 11;

    explicit Odometer(uint64_t m)
    {
        do {
            text[--first] = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m != 0);
    }

    void step()
    {
        std::size_t i = 10;
        for (; i >= first && text[i] == '9'; --i)
            text[i] = '0';
        if (i < first) {
            first = i;
            text[i] = '1';
        } else {
            ++text[i];
        }
    }

    // The text of the magnitude, with a minus sign in front if asked.
    const char *with_sign(bool negative)
    {
        if (!negative)
            return text + first;
        text[first - 1] = '-';
        return text + first - 1;
    }
};

// The first failures, each with its message. Once there are enough the
// checks stop, so a fault in most values fails about as fast as a sound
// build passes: a message is made only for the failures shown.
struct Failures {
    static constexpr uint64_t shown_at_most = 20;
    std::mutex lock;
    std::vector<std::string> shown;
    std::atomic<uint64_t> count{0};

    bool enough() const { return count.load(std::memory_order_relaxed) >= shown_at_most; }

    template <class Message>
    void add(const Message &message)
    {
        if (count.fetch_add(1) >= shown_at_most)
            return;
        std::string what = message();
        const std::lock_guard<std::mutex> hold(lock);
        shown.push_back(std::move(what));
    }
};

// Checks the values of one sign whose magnitudes are [from, to). The
// sign is a template argument, so the loop has no test of it.
template <bool negative>
void check(uint64_t from, uint64_t to, Failures &failures)
{
    Odometer text(from);
    for (uint64_t m = from; m < to; ++m, text.step()) {
        const int64_t v = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
        const auto value = static_cast<int32_t>(v);

        char got[murvant::pair_max];
        const std::size_t n = murvant::format_pair(value, got);
        const bool paired = is_pair(v, got, n);
        if (!paired)
            failures.add([&] {
                return "format_pair(" + std::to_string(v) + ") gives " + std::string(got, std::min(n, sizeof got)) +
                       ", not " + reference_pair(v);
            });

        const char *decimal = text.with_sign(negative);
        const int32_t read = murvant::convert(decimal);
        if (read != value)
            failures.add([&] { return "convert(\"" + std::string(decimal) + "\") gives " + std::to_string(read); });
        if ((!paired || read != value) && failures.enough())
            return;
    }
}

TEST(Exhaustive, EveryInt32)
{
    // Work items of 2^22 values: magnitudes [0, 2^31) with no sign, then
    // [1, 2^31] with a minus.
    constexpr uint64_t half = uint64_t{1} << 31;
    constexpr uint64_t item = uint64_t{1} << 22;
    constexpr uint64_t items = 2 * half / item;
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> done{0};
    Failures failures;
    const auto work = [&] {
        for (uint64_t i = next.fetch_add(1); i < items && !failures.enough(); i = next.fetch_add(1)) {
            const bool negative = i >= items / 2;
            const uint64_t from = (i % (items / 2)) * item + (negative ? 1 : 0);
            if (negative)
                check<true>(from, from + item, failures);
            else
                check<false>(from, from + item, failures);
            done.fetch_add(item);
        }
    };
    std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
    for (auto &t : threads)
        t = std::thread(work);
    for (auto &t : threads)
        t.join();

    // A run stopped at its failures has checked only some values.
    if (!failures.enough()) {
        EXPECT_EQ(done.load(), uint64_t{1} << 32) << "not every value was checked";
    }
    EXPECT_EQ(failures.count.load(), 0u) << "wrong values, the first of them (the check stops once it has "
                                         << Failures::shown_at_most << "):";
    for (const auto &f : failures.shown)
        ADD_FAILURE() << f;
}

} // namespace
