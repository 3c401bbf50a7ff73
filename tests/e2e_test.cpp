// End-to-end tests: the real binary as a process, its stdout byte for
// byte, its stderr and its exit status. The same cases run against every
// build: directly, under a user-mode emulator, under wine, as a WASI
// module under node, or started by the Windows runner. Those that cannot
// cross a Windows command line or need what only POSIX has skip for a
// Windows program, those that need signals or a closed descriptor skip
// under WASI, those that need a kind of stdout the runner cannot make skip
// there, and each says why.
#include "cases.hpp"
#include "failure_names.hpp"
#include "model.hpp"
#include "run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Skips the test and says why, where why is not empty. Each function
// below gives the reason where a case cannot run, and nothing where it can.
#define SKIP_WHERE(why)                                                                        \
    do {                                                                                       \
        const std::string why_ = (why);                                                        \
        if (!why_.empty())                                                                     \
            GTEST_SKIP() << why_;                                                              \
    } while (0)

// A Windows program: under wine, or started by the Windows runner.
std::string on_windows(const char *why)
{
    return run::windows() ? std::string("not on Windows: ") + why : "";
}

std::string under_wine(const char *why)
{
    return run::wine() ? std::string("not under wine: ") + why : "";
}

// why, a reason to skip that is something this machine lacks (a tool, a
// mount, a permission), not what the platform is. With MURVANT_REQUIRE=1
// in the environment, the must-run switch, it is a failure that names
// what is missing: the skip that follows then counts as one.
std::string lacking(const std::string &why)
{
    const char *required = std::getenv("MURVANT_REQUIRE");
    if (!why.empty() && required != nullptr && std::strcmp(required, "1") == 0)
        ADD_FAILURE() << "MURVANT_REQUIRE=1, and this machine lacks what this case needs: " << why;
    return why;
}

// What the build gave this run for NAME, MURVANT_<NAME> (a library, a
// mounted folder), into value; or why there is none: the build's reason,
// MURVANT_NO_<NAME>, which the platform or the build makes, or the one
// that a fixture that could not set it up left beside it, in
// <value>.why, which this machine lacks. Every case that needs such a
// thing skips with that reason, and only these reasons reach the runner.
std::string without(const std::string &name, std::string &value)
{
    const char *env = std::getenv(("MURVANT_" + name).c_str());
    if (env == nullptr || *env == '\0') {
        const char *none = std::getenv(("MURVANT_NO_" + name).c_str());
        return none != nullptr && *none != '\0' ? none : "this run was given no MURVANT_" + name;
    }
    value = env;
    std::ifstream in(value + ".why");
    return lacking({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// A WASI module has no signals, and its host here, node, starts it with
// descriptors already set up.
std::string under_wasi(const char *why)
{
    return run::launcher() == run::Launcher::wasi ? std::string("not under WASI: ") + why : "";
}

// Whether args fit a Windows command line, each with its separator and
// quotes, after a program path of up to 260 characters.
bool fits_command_line(const Args &args)
{
    std::size_t n = 260;
    for (const auto &a : args)
        n += a.size() + 3;
    return n <= 32767;
}

// A Windows command line holds at most 32,767 characters: past that,
// wine exits with status 1 and says nothing, or crashes.
std::string past_windows_command_line(const Args &args)
{
    if (fits_command_line(args))
        return "";
    return on_windows("a Windows command line holds at most 32,767 characters");
}

// In a UTF-8 locale wine hands a Windows program its arguments' text in
// UTF-16, and each byte that is no UTF-8 on its own as U+FFFD. In any
// other locale wine itself strips the high bit of every byte (0xB2 turns
// into '2') before the program starts. The tool ignores the locale.
const char *const utf8_locale = "LC_ALL=C.UTF-8";

// 100,000 arguments of every sign and length up to seven characters:
// 1.4 MB of output, some 22 blocks.
const Args &many_args()
{
    static const Args args = [] {
        Args a;
        for (int i = 0; i < 100000; ++i)
            a.push_back(std::to_string(i * 7919 % 200003 - 100001));
        return a;
    }();
    return args;
}

// As many arguments of up to five characters, of both signs, as a Windows
// command line holds: some 5,000, whose output overflows a 4 KiB pipe
// several times over. Elsewhere, many_args().
const Args &command_line_args()
{
    static const Args args = [] {
        if (!run::windows())
            return many_args();
        Args a;
        for (int i = 0;; ++i) {
            a.push_back(std::to_string(i * 7919 % 2003 - 1001));
            if (!fits_command_line(a)) {
                a.pop_back();
                return a;
            }
        }
    }();
    return args;
}

std::string expected_for(const Args &args)
{
    std::string out;
    for (const auto &a : args)
        out += model::pair(a);
    return out;
}

// A path in the system's folder for temporary files that no other run
// uses.
std::string temp_path(const std::string &stem)
{
    return (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()))).string();
}

// Fails the running case at the case's own line, not at the helper's
// that found the fault.
void fail_case(const std::string &what)
{
    const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE_AT(t->file(), t->line()) << what;
}

// Whether got is want, byte for byte, for EXPECT_PRED_FORMAT2; where it
// is not, the first difference, never the whole of either.
testing::AssertionResult same_bytes(const char *got_text, const char *want_text, const std::string &got,
                                    const std::string &want)
{
    const std::string difference = run::difference(got, want);
    if (difference.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << got_text << " is not " << want_text << ": " << difference;
}

// Adds to wrong a line for what of a run, where got is not want: bytes
// by their first difference, numbers as both.
void compare(std::string &wrong, const char *what, const std::string &got, const std::string &want)
{
    const std::string difference = run::difference(got, want);
    if (!difference.empty())
        wrong += std::string("\n") + what + ": " + difference;
}

void compare(std::string &wrong, const char *what, int got, int want)
{
    if (got != want)
        wrong += std::string("\n") + what + ": " + std::to_string(got) + ", expected " + std::to_string(want);
}

// One failure for run r where wrong says what of it is not as expected,
// which names the run first.
void report(const run::Result &r, const std::string &wrong)
{
    if (!wrong.empty())
        fail_case(r.command + wrong);
}

// What a run that was cut short is wrong in; nothing else of it is.
std::string timed_out(const run::Result &r)
{
    return r.timed_out ? "\ntimed out: killed at its time limit" : "";
}

// Run r exited, not by a signal, with status, having written out and err.
void expect_exit(const run::Result &r, const std::string &out, const std::string &err, int status)
{
    std::string wrong = timed_out(r);
    if (!r.timed_out) {
        compare(wrong, "stdout", r.out, out);
        compare(wrong, "stderr", r.err, err);
        compare(wrong, "signal", r.signal, 0);
        compare(wrong, "exit status", r.status, status);
    }
    report(r, wrong);
}

void expect_clean(const run::Result &r, const std::string &out)
{
    expect_exit(r, out, "", 0);
}

// out: the exact prefix that was written before the failure.
void expect_write_error(const run::Result &r, int code, const std::string &out = "")
{
    expect_exit(r, out, "murvant: write error: " + run::reason(code) + "\n", 1);
}

// Ended by SIGPIPE, as any tool writing to a pipe whose reader has gone.
// Windows has no SIGPIPE, and no case expects it there.
void expect_sigpipe(const run::Result &r)
{
    std::string wrong = timed_out(r);
    if (!r.timed_out) {
#ifdef SIGPIPE
        compare(wrong, "signal", r.signal, SIGPIPE);
#endif
        compare(wrong, "stderr", r.err, "");
    }
    report(r, wrong);
}

// o for a run made to compare with one that o made: the calls that the
// preload library counts are that run's own, so this one counts none.
run::Options uncounted(run::Options o)
{
    auto &env = o.env_extra;
    env.erase(std::remove_if(env.begin(), env.end(),
                             [](const std::string &e) { return e.rfind("MURVANT_SHIM_COUNTS=", 0) == 0; }),
              env.end());
    return o;
}

// Run r, which o describes, ended without spinning: the CPU it used beyond
// the same run with nothing to write is under a tenth of its time limit,
// o.timeout_s. A writer that spins uses its whole time and is killed
// there, on a busy machine too; a sound one uses next to nothing beyond
// its start-up, which the run with nothing to write measures, under the
// same load as r.
void expect_no_spin(const run::Result &r, const run::Options &o, const char *what)
{
    run::Options nothing = uncounted(o);
    nothing.args.clear();
    const long spent = r.cpu_ms - run::start(nothing).cpu_ms;
    if (spent >= o.timeout_s * 100L)
        fail_case(r.command + ": murvant used " + std::to_string(spent) +
                  " ms of CPU more than with nothing to write: " + what);
}

// Writes to path, opened non-blocking or not, that fail with EAGAIN where
// poll() cannot help: the write error at once, with little CPU, never a
// spin (a writer that spins runs into the timeout).
void expect_eagain_is_an_error(run::Options o, const std::string &path, bool nonblocking)
{
    o.args = {"1", "2"};
    o.out = run::Stdout::file;
    o.path = path;
    o.open_nonblocking = nonblocking;
    o.timeout_s = 10;
    const auto r = run::start(o);
    expect_write_error(r, EAGAIN);
    expect_no_spin(r, o, "it spun on EAGAIN");
}

// Names a case whose parameter says whether stdout is opened non-blocking.
std::string by_blocking(const testing::TestParamInfo<bool> &p)
{
    return p.param ? "nonblocking" : "blocking";
}

// Each shared single-argument row, as a process.
class Single : public testing::TestWithParam<cases::Single> {};

TEST_P(Single, WritesItsPair)
{
    expect_clean(run::start(Args{GetParam().arg}), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(Shared, Single, testing::ValuesIn(cases::single), cases::ByName());

// Text beyond ASCII gives what its UTF-8 bytes give, on every target; a
// Windows build reads the same text in UTF-16.
class NonAscii : public testing::TestWithParam<cases::Single> {};

run::Options utf8_run(Args args)
{
    run::Options o;
    o.args = std::move(args);
    o.env_extra = {utf8_locale};
    return o;
}

TEST_P(NonAscii, WritesWhatItsBytesGive)
{
    expect_clean(run::start(utf8_run({GetParam().arg})), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(Text, NonAscii, testing::ValuesIn(cases::non_ascii), cases::ByName());

TEST(NonAsciiText, AllInOneCall)
{
    Args args;
    std::string out;
    for (const auto &row : cases::non_ascii) {
        args.emplace_back(row.arg);
        out += row.pair;
    }
    expect_clean(run::start(utf8_run(args)), out);
}

// No argument, and several in one call.
struct Case {
    const char *name;
    Args args;
    const char *out;
};

const Case cases_of_several[] = {
    {"none", {}, ""},
    {"three_args", {"1", "2", "3"}, "0x00,0x01,0x00,0x02,0x00,0x03,"},
    {"empties_between", {"1", "", "-1", "", ""}, "0x00,0x01,0x00,0x00,0xFF,0xFF,0x00,0x00,0x00,0x00,"},
    {"wildcards_are_not_globbed", {"*", "?", "*.*", "3*"}, "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x03,"},
    {"quotes_and_backslashes", {"\"5\"", "\\6", "7\\\"", "\"\""}, "0x00,0x00,0x00,0x00,0x00,0x07,0x00,0x00,"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Cases : public testing::TestWithParam<Case> {};

TEST_P(Cases, WritesExactlyThePairs)
{
    expect_clean(run::start(GetParam().args), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, Cases, testing::ValuesIn(cases_of_several), cases::ByName());

TEST(Arguments, ManyInOneCall)
{
    Args args;
    for (int v = -600; v <= 600; v += 7)
        args.push_back(std::to_string(v));
    expect_clean(run::start(args), expected_for(args));
}

TEST(Arguments, RandomPrintableTextMatchesTheModel)
{
    // Printable ASCII crosses a Windows command line unchanged, so this
    // also holds the Windows build to the same bytes.
    std::mt19937 rng(20261220);
    const std::string alphabet = "0123456789+- \t" "0123456789abcxX\"\\'*?%$!&|<>";
    const std::string printable = [] {
        std::string s;
        for (char c = ' '; c <= '~'; ++c)
            s += c;
        return s;
    }();
    for (int round = 0; round < 8; ++round) {
        Args args;
        for (int i = 0; i < 150; ++i) {
            const auto &from = (i % 4 == 0) ? printable : alphabet;
            std::string a(rng() % 14, ' ');
            for (auto &c : a)
                c = from[rng() % from.size()];
            args.push_back(a);
        }
        expect_clean(run::start(args), expected_for(args));
    }
}

TEST(Arguments, EveryByteValue)
{
    run::Options o = utf8_run({});
    for (int b = 1; b <= 255; ++b) {
        const char c = static_cast<char>(b);
        o.args.push_back(std::string(1, c) + "5");  // leading: only white space is skipped
        o.args.push_back(std::string("-9") + c + "1"); // trailing: stops at any non-digit
    }
    expect_clean(run::start(o), expected_for(o.args));
}

TEST(Arguments, HugeNumbers)
{
    const std::string digits(131000, '9');
    const std::string zeros = std::string(131000, '0');
    const Args args{digits, "-" + digits, zeros, zeros.substr(0, 130990) + "65535"};
    SKIP_WHERE(past_windows_command_line(args));
    expect_clean(run::start(args), "0x00,0x7FFFFFFF,0xFF,0x80000100,0x00,0x00,0x00,0xFFFF,");
}

// Every argument is converted, past every 16-bit boundary of the position.
class Count : public testing::TestWithParam<int> {};

TEST_P(Count, EveryArgumentIsConverted)
{
    Args args;
    for (int i = 0; i < GetParam(); ++i)
        args.push_back(std::to_string(i % 1031 - 515));
    SKIP_WHERE(past_windows_command_line(args));
    expect_clean(run::start(args), expected_for(args));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, Count, testing::Values(32766, 32767, 32768, 40000, 65537));

TEST(Arguments, NearTheSystemLimit)
{
    SKIP_WHERE(on_windows("a Windows command line holds at most 32,767 characters"));
    // Each one-character argument costs its two bytes and a pointer; leave
    // room for the environment.
    const long env = static_cast<long>(run::environment_size());
    const long room = (run::arg_max() - env - 65536) / static_cast<long>(2 + sizeof(char *));
    const long count = room < 150000 ? room : 150000;
    ASSERT_GT(count, 65537) << "the system's argument limit is too small for this test";
    Args args;
    for (long i = 0; i < count; ++i)
        args.emplace_back(1, static_cast<char>('0' + i % 10));
    expect_clean(run::start(args), expected_for(args));
}

TEST(Process, EmptyArgumentVector)
{
    SKIP_WHERE(on_windows("a Windows program is given a command line, and its runtime makes the "
                          "argument vector of it"));
    if (run::launcher() != run::Launcher::none)
        GTEST_SKIP() << "under a launcher: the launcher itself would get the empty vector";
    run::Options o;
    o.no_argv = true;
    expect_clean(run::start(o), "");
}

TEST(Process, LocaleChangesNothing)
{
    run::Options o;
    o.args = {" 12", std::string("\xC2\xA0") + "3", "1,5", "1.5", "-42"};
    o.env_extra = {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"};
    expect_clean(run::start(o), "0x00,0x0C,0x00,0x00,0x00,0x01,0x00,0x01,0xFF,0xD6,");
}

// Write failures: one message line and status 1, never a silent success.
TEST(WriteError, ClosedStdoutWithNothingToWriteIsNoError)
{
    run::Options o;
    o.out = run::Stdout::closed;
    const auto r = run::start(o);
    expect_clean(r, "");
}

TEST(WriteError, ClosedStdout)
{
    SKIP_WHERE(under_wasi("node opens /dev/null on a closed descriptor 1 before the module starts"));
    run::Options o;
    o.args = {"1"};
    o.out = run::Stdout::closed;
    expect_write_error(run::start(o), EBADF);
}

// A stdout open for reading only takes no byte: a write error, and the
// file is left as it was.
TEST(WriteError, StdoutOpenForReadingOnly)
{
    run::Options o;
    o.args = {"1"};
    o.out = run::Stdout::read_only;
    o.path = temp_path("murvant-read-only");
    std::ofstream(o.path) << "kept";
    const auto r = run::start(o);
    const std::string after = [&o] {
        std::ifstream in(o.path);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    (void)std::remove(o.path.c_str());
    expect_write_error(r, EBADF);
    EXPECT_EQ(after, "kept");
}

// A stdout that takes every byte but cannot be closed: the close's
// failure is reported, as any other. Only the Windows runner makes one,
// so only it has the suite WindowsRunner.
TEST(WindowsRunner, StdoutThatCannotBeClosed)
{
    run::Options o;
    o.args = {"1", "-1"};
    o.out = run::Stdout::unclosable;
    SKIP_WHERE(run::cannot(o));
    expect_write_error(run::start(o), EBADF, "0x00,0x01,0xFF,0xFF,");
}

class DiskFull : public testing::TestWithParam<int> {};

// One short write; a first 16 KiB write of several on Windows, where the
// whole table must fit one command line; a first 64 KiB block of many.
TEST_P(DiskFull, IsReported)
{
    run::Options o;
    o.out = run::Stdout::full;
    SKIP_WHERE(run::cannot(o));
    if (!run::writable("/dev/full")) {
        const std::string why = "this system has no /dev/full";
#ifdef __linux__
        lacking(why); // as every Linux system has one
#endif
        GTEST_SKIP() << why;
    }
    for (int i = 0; i < GetParam(); ++i)
        o.args.push_back(std::to_string(i));
    SKIP_WHERE(past_windows_command_line(o.args));
    expect_write_error(run::start(o), ENOSPC);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DiskFull, testing::Values(1, 4000, 100000));

TEST(WriteError, ReaderGoneWithSigpipeIgnored)
{
    run::Options o;
    o.args = {"1", "2"};
    o.out = run::Stdout::gone;
    o.ignore_sigpipe = true;
    // On Windows too: the system's codes for a pipe whose reader has gone
    // (wine gives 233 for a Unix pipe) are a broken pipe, never EINVAL.
    expect_write_error(run::start(o), EPIPE);
}

// stderr a full pipe that does not wait, read only late: the error line
// waits for room as the output does, and arrives whole.
TEST(WriteError, StderrFullUntilReadLate)
{
    run::Options o;
    o.args = {"1", "2"};
    o.out = run::Stdout::gone;
    o.ignore_sigpipe = true;
    o.stderr_full = true;
    SKIP_WHERE(run::cannot(o));
    o.first_read_ms = 300;
    expect_write_error(run::start(o), EPIPE);
}

// A pipe smaller than one write whose reader takes a byte and goes while
// murvant waits for room: the write is taken in part, and the rest fails
// as a broken pipe.
TEST(WriteError, ReaderGoneMidWrite)
{
    run::Options o;
    for (int i = 0; i < 3000; ++i) // about 32 KB: more than a pipe and than one write
        o.args.push_back(std::to_string(i));
    o.out = run::Stdout::small_pipe;
    SKIP_WHERE(run::cannot(o));
    o.ignore_sigpipe = true;
    o.first_read_ms = 500; // by then murvant has filled the pipe
    o.read_chunk = 1;
    o.close_after = 1;
    expect_write_error(run::start(o), EPIPE, "0");
}

// A folder on a file system of 64 KiB of its own, for a disk that fills
// mid-write: MURVANT_SMALL_DISK, mounted by CTest's small-disk fixture,
// or the reason there is none.
std::string without_small_disk(std::string &dir)
{
    std::string why = without("SMALL_DISK", dir);
    if (!why.empty())
        return why;
    std::error_code ec;
    if (std::filesystem::space(dir, ec).capacity > 65536 || ec)
        return lacking("no file system of 64 KiB is mounted at " + dir);
    return "";
}

// The disk has room for part of a write: that part is kept, and the rest
// is reported as a full disk.
TEST(WriteError, DiskFullMidWrite)
{
    std::string dir;
    SKIP_WHERE(without_small_disk(dir));
    const std::string filler = dir + "/filler";
    {
        // 60,000 of its 65,536 bytes: one 4 KiB page is left.
        std::ofstream f(filler, std::ios::binary | std::ios::trunc);
        f << std::string(60000, 'f');
        ASSERT_TRUE(f.flush()) << "cannot fill " << dir;
    }
    run::Options o;
    for (int i = 0; i < 3000; ++i) // about 32 KB
        o.args.push_back(std::to_string(i));
    o.out = run::Stdout::file;
    o.path = dir + "/out";
    std::ofstream(o.path, std::ios::binary | std::ios::trunc).close();
    const auto r = run::start(o);
    std::ifstream in(o.path, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    (void)std::remove(o.path.c_str());
    (void)std::remove(filler.c_str());
    expect_write_error(r, ENOSPC);
    const std::string all = expected_for(o.args);
    EXPECT_GT(kept.size(), 0u) << "the disk took nothing: no write was taken in part";
    EXPECT_LT(kept.size(), all.size());
    EXPECT_PRED_FORMAT2(same_bytes, kept, all.substr(0, kept.size()));
}

TEST(WriteError, ReaderGoneEndsBySigpipe)
{
    SKIP_WHERE(on_windows("Windows has no SIGPIPE: a reader gone is a write error there, as "
                          "ReaderGoneWithSigpipeIgnored checks"));
    SKIP_WHERE(under_wasi("WASI has no signals; node ignores SIGPIPE, so the module sees EPIPE"));
    run::Options o;
    o.args = many_args();
    o.out = run::Stdout::gone;
    expect_sigpipe(run::start(o));
}

// A non-blocking stdout is waited for, never given up on: every byte
// arrives. Each kind of descriptor that poll() can watch.
struct Kind {
    run::Stdout out;
    const char *name;
};

const Kind waited_kinds[] = {
    {run::Stdout::nonblocking, "pipe"},
    {run::Stdout::socketpair, "socket"},
    {run::Stdout::pty, "terminal"},
};

void PrintTo(const Kind &k, std::ostream *os)
{
    *os << k.name;
}

class NonBlocking : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam().out == run::Stdout::pty)
            SKIP_WHERE(under_wine("wine runs a program on a terminal as on a console, and writes its "
                                  "own escape sequences around the output"));
        run::Options o;
        o.out = GetParam().out;
        SKIP_WHERE(run::cannot(o));
    }
};

// Waiting is sleeping: the CPU time of run r, which o describes, beyond
// that of the same run with no wait (o without its first_read_ms, or as
// base_options says), against the time r waited, o.first_read_ms. A
// spinning writer burns about as much CPU as it waits, a sleeping one
// almost none, however busy the machine; what both runs do besides
// (node's start-up, the writing itself) is in both.
void expect_slept_while_waiting(const run::Result &r, const run::Options &o, run::Options base_options)
{
    base_options = uncounted(base_options);
    base_options.first_read_ms = 0;
    const long spent = r.cpu_ms - run::start(base_options).cpu_ms;
    if (spent >= o.first_read_ms / 2)
        fail_case(r.command + ": murvant used " + std::to_string(spent) +
                  " ms of CPU more than without a wait, while it waited " + std::to_string(o.first_read_ms) +
                  " ms for room");
}

void expect_slept_while_waiting(const run::Result &r, const run::Options &o)
{
    expect_slept_while_waiting(r, o, o);
}

// Stdout, as o says, full until a reader comes late: every byte arrives
// (out, after the filler), and the wait is sleeping.
void expect_full_and_drained_late(run::Options o, const std::string &out)
{
    o.prefill = true;
    o.first_read_ms = 400;
    const auto r = run::start(o);
    ASSERT_GT(r.prefilled, 0u);
    expect_clean(r, std::string(r.prefilled, 'z') + out);
    expect_slept_while_waiting(r, o);
}

TEST_P(NonBlocking, FullAndDrainedLate)
{
    run::Options o;
    o.args = {"42", "-1", "256"};
    o.out = GetParam().out;
    expect_full_and_drained_late(o, "0x00,0x2A,0xFF,0xFF,0x00,0x100,");
}

TEST_P(NonBlocking, SlowReaderGetsEveryByte)
{
    run::Options o;
    o.args = command_line_args();
    o.out = GetParam().out;
    o.prefill = true;
    o.first_read_ms = 100;
    o.read_chunk = 4096;
    o.read_pause_us = 100;
    const auto r = run::start(o);
    expect_clean(r, std::string(r.prefilled, 'z') + expected_for(o.args));
}

// Another process turns O_NONBLOCK on and off while a slow reader drains
// stdout: a write may say EAGAIN and the flag read just after say
// blocking. Every byte still arrives, in every run.
TEST_P(NonBlocking, ToggledFlagLosesNoByte)
{
    run::Options o;
    o.args = command_line_args();
    o.out = GetParam().out;
    o.toggle_nonblocking = true;
    SKIP_WHERE(run::cannot(o));
    o.read_chunk = 4096;
    o.read_pause_us = 100;
    const std::string out = expected_for(o.args);
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE("run " + std::to_string(attempt + 1));
        expect_clean(run::start(o), out);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonBlocking, testing::ValuesIn(waited_kinds), cases::ByName());

// Input nobody reads, waiting on stdout's own socket or terminal while
// murvant waits for room there: the wait still sleeps. More output than a
// terminal's buffers, which drain by themselves after the filling, can
// take makes sure there is a wait.
class UnreadInput : public NonBlocking {};

TEST_P(UnreadInput, WaitStillSleeps)
{
    run::Options o;
    o.args = many_args();
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = GetParam().out;
    o.unread_input = true;
    SKIP_WHERE(run::cannot(o));
    expect_full_and_drained_late(o, expected_for(o.args));
}

const Kind kinds_with_input[] = {
    {run::Stdout::socketpair, "socket"},
    {run::Stdout::pty, "terminal"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadInput, testing::ValuesIn(kinds_with_input), cases::ByName());

// A pipe whose writing end does not wait (O_NONBLOCK; on Windows,
// PIPE_NOWAIT), read only late: every byte arrives, more than one write
// of them, and the wait costs little CPU.
TEST(NonBlockingPipe, LateReaderGetsEveryByte)
{
    run::Options o;
    for (int i = 0; i < 3000; ++i) // about 32 KB
        o.args.push_back(std::to_string(i));
    o.out = run::Stdout::nonblocking;
    o.first_read_ms = 500;
    const auto r = run::start(o);
    expect_clean(r, expected_for(o.args));
    expect_slept_while_waiting(r, o);
}

// A pipe whose writing end does not wait, whose reader comes after 6 s
// and then takes 2 KiB a millisecond: murvant's output resumes within
// moments of the reader, and goes on as fast as it reads, and the wait
// costs little CPU. On Windows (PIPE_NOWAIT) murvant sleeps and tries
// again: a sleep that grows without a cap, or stays long, or is kept from
// one write to the next, shows in the time to the last byte; one that never
// grows, or never sleeps, in the CPU time.
TEST(NonBlockingPipe, LateReaderIsServedAtOnce)
{
    run::Options o;
    for (int i = 0; i < 5000; ++i) // about 50 KB: a dozen of the pipe's 4 KiB
        o.args.push_back(std::to_string(i % 2000 - 1000));
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = run::Stdout::nonblocking;
    o.first_read_ms = 6000;
    o.read_chunk = 2048;
    o.read_pause_us = 1000;
    const auto r = run::start(o);
    expect_clean(r, expected_for(o.args));
    // The same bytes through a pipe that waits, which holds them all, read
    // late and at the same pace: the reader's own time on this machine as
    // busy as it is now, and murvant's start-up and writing, with no sleep.
    run::Options waits = o;
    waits.out = run::Stdout::pipe;
    waits.first_read_ms = 1000;
    const auto base = run::start(waits);
    expect_clean(base, expected_for(o.args));
    // Some 25 times the pipe is full again, each a sleep of a millisecond
    // or two, which the reader's own pauses of as long bound; the first
    // retry after the reader comes, within murvant's longest sleep, 50 ms.
    // Sleeps of 50 ms each time would take more than a second.
    const long drain_bound = 4 * base.drain_ms + 250;
    if (r.drain_ms >= drain_bound)
        fail_case(r.command + ": the last byte came " + std::to_string(r.drain_ms) +
                  " ms after the reader, against " + std::to_string(base.drain_ms) +
                  " ms through a pipe that waits: murvant slept on after the reader came");
    // Against the time it waited: under wine, sleeps that double up to
    // 50 ms cost some 30 ms of CPU over the 6 s, and up to 110 ms with
    // every core busy; 1 ms sleeps that never grow cost 340 ms or more. A
    // twenty-fifth of the wait, 240 ms, lies between.
    const long spent = r.cpu_ms - base.cpu_ms;
    if (spent >= o.first_read_ms / 25)
        fail_case(r.command + ": murvant used " + std::to_string(spent) +
                  " ms of CPU more than through a pipe that waits, while stdout was full for " +
                  std::to_string(o.first_read_ms) + " ms");
}

// A plain pipe read slowly: every byte arrives, even where the launcher
// made the pipe non-blocking (node does, once a script uses its stdout).
TEST(Pipe, SlowReaderGetsEveryByte)
{
    run::Options o;
    for (int i = 0; i < 40000; ++i)
        o.args.push_back(std::to_string(i % 600 - 300));
    SKIP_WHERE(past_windows_command_line(o.args));
    o.read_chunk = 4096;
    o.read_pause_us = 100;
    expect_clean(run::start(o), expected_for(o.args));
}

// The reader goes away while murvant waits for room: each kind of stdout
// that is waited for, full before the start where the runner can fill it
// and it stays full, or filled by murvant itself: a terminal's buffers
// drain by themselves after the filling, and a blocking socket, here with
// a send timeout, and stopped and continued as it waits, cannot be filled
// first. The hang-up ends the wait; the write after it tells why: a
// broken pipe (SIGPIPE, where it is not ignored), or on a terminal whose
// master has gone, an I/O error.
struct Gone {
    run::Stdout out;
    bool prefilled;
    int code;
    const char *name;
};

const Gone gone_kinds[] = {
    {run::Stdout::nonblocking, true, EPIPE, "pipe"},
    {run::Stdout::socketpair, true, EPIPE, "socket"},
    {run::Stdout::pty, false, EIO, "terminal"},
    {run::Stdout::socket_timeout, false, EPIPE, "blocking_socket"},
};

void PrintTo(const Gone &g, std::ostream *os)
{
    *os << g.name;
}

class ReaderGoneWhileWaiting : public testing::TestWithParam<std::tuple<Gone, bool>> {};

TEST_P(ReaderGoneWhileWaiting, EndsAsTheWriteSays)
{
    const Gone &kind = std::get<0>(GetParam());
    run::Options o;
    o.out = kind.out;
    SKIP_WHERE(run::cannot(o));
    if (o.out == run::Stdout::pty) {
        SKIP_WHERE(under_wine("wine runs a program on a terminal as on a console, and writes its "
                              "own escape sequences around the output"));
        SKIP_WHERE(under_wasi("node, resetting a terminal whose master has gone as it exits, fails "
                              "an assertion of its own and says so on stderr"));
    }
    if (kind.prefilled) {
        o.args = {"1", "2"};
        o.prefill = true;
    } else {
        o.args = many_args();
        SKIP_WHERE(past_windows_command_line(o.args));
    }
    if (o.out == run::Stdout::socket_timeout)
        o.stop_every_ms = 10;
    o.first_read_ms = 300;
    o.close_unread = true;
    o.ignore_sigpipe = std::get<1>(GetParam());
    if (!o.ignore_sigpipe)
        SKIP_WHERE(under_wasi("WASI has no signals; node ignores SIGPIPE, so the module sees EPIPE"));
    const auto r = run::start(o);
    // Windows has no SIGPIPE: a broken pipe is a write error there.
    if (o.ignore_sigpipe || run::windows() || kind.code != EPIPE)
        expect_write_error(r, kind.code);
    else
        expect_sigpipe(r);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReaderGoneWhileWaiting,
                         testing::Combine(testing::ValuesIn(gone_kinds), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Gone, bool>> &p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_sigpipe_ignored" : "_sigpipe_default");
                         });

// A stop and continue, as job control makes them, interrupts a write that
// blocks on a socket with a send timeout: the write is made again, and
// every byte arrives.
TEST(JobControl, StopAndContinueLosesNoByte)
{
    run::Options o;
    o.args = many_args();
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = run::Stdout::socket_timeout;
    SKIP_WHERE(run::cannot(o));
    o.read_chunk = 4096;
    o.read_pause_us = 100;
    o.stop_every_ms = 10;
    expect_clean(run::start(o), expected_for(o.args));
}

// The same socket, its reader taking nothing for 3 s while murvant is
// stopped and continued every 2 ms: a stop interrupts a write blocked
// there, so a writer that wrote again at once would meet some 1,500
// interruptions in a row without a byte taken. murvant sleeps in poll()
// until there is room instead, which no stop cuts short, and every byte
// arrives.
TEST(JobControl, StoppedWhileTheReaderPauses)
{
    run::Options o;
    o.args = many_args();
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = run::Stdout::socket_timeout;
    SKIP_WHERE(run::cannot(o));
    o.first_read_ms = 3000;
    o.stop_every_ms = 2;
    expect_clean(run::start(o), expected_for(o.args));
}

// Faults that no real device here shows, made inside murvant's process
// by the preload library MURVANT_PRELOAD (tests/preload.cpp) in the mode
// named: sets o up for it, or says why it cannot be done.
std::string without_preload(run::Options &o, const char *mode)
{
    std::string lib;
    std::string why = without("PRELOAD", lib);
    if (!why.empty())
        return why;
    // The loader splits LD_PRELOAD at spaces and colons, so a folder with
    // a space in its name would preload nothing: the library goes by its
    // file name, found through LD_LIBRARY_PATH, which is split at colons
    // and semicolons only.
    const std::size_t slash = lib.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : lib.substr(0, slash);
    if (dir.find_first_of(":;") != std::string::npos)
        return "the preload library's folder, " + dir + ", has a colon or a semicolon, "
               "at which the loader splits LD_LIBRARY_PATH";
    const char *paths = std::getenv("LD_LIBRARY_PATH");
    o.env_extra.push_back("LD_LIBRARY_PATH=" + dir +
                          (paths != nullptr && *paths != '\0' ? ":" + std::string(paths) : ""));
    o.env_extra.push_back("LD_PRELOAD=" + lib.substr(slash == std::string::npos ? 0 : slash + 1));
    o.env_extra.push_back(std::string("MURVANT_SHIM=") + mode);
    // A sanitizer's runtime wants to be the first library loaded.
    o.env_extra.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    return "";
}

// The calls murvant made, as the preload library counts them: write() to
// stdout, and poll(), and the time-outs poll() was given, each once.
struct Calls {
    unsigned long writes = 0;
    unsigned long polls = 0;
    std::vector<int> timeouts;
};

// Has the preload library count murvant's calls into a file of its own;
// calls_of reads them back once the run is over.
std::string count_calls(run::Options &o)
{
    std::string path = temp_path("murvant-calls");
    o.env_extra.push_back("MURVANT_SHIM_COUNTS=" + path);
    return path;
}

Calls calls_of(const std::string &path)
{
    Calls c;
    std::ifstream in(path);
    std::string writes, polls, timeouts;
    if (!(in >> writes >> c.writes >> polls >> c.polls >> timeouts) || writes != "writes" ||
        polls != "polls" || timeouts != "timeouts")
        ADD_FAILURE() << "the preload library left no counts in " << path;
    for (int t = 0; in >> t;)
        c.timeouts.push_back(t);
    in.close();
    (void)std::remove(path.c_str());
    // Every wait asks at once or sleeps until there is room: one with a
    // time-out would give up on a reader that comes later than that.
    for (const int t : c.timeouts)
        EXPECT_TRUE(t == 0 || t == -1) << "poll() was given a time-out of " << t << " ms";
    return c;
}

// A character device that is not a terminal and says EAGAIN: the kernel
// calls such a device always writable, so waiting in poll() would spin.
// It is a failed write like any other, whatever the descriptor's flags.
class DeviceEagain : public testing::TestWithParam<bool> {};

TEST_P(DeviceEagain, IsAWriteError)
{
    run::Options o;
    SKIP_WHERE(without_preload(o, "eagain"));
    const std::string counts = count_calls(o);
    expect_eagain_is_an_error(o, "/dev/null", GetParam());
    // One write, never made again, and no wait.
    const Calls calls = calls_of(counts);
    EXPECT_EQ(calls.writes, 1u);
    EXPECT_EQ(calls.polls, 0u);
}

INSTANTIATE_TEST_SUITE_P(Open, DeviceEagain, testing::Values(false, true), by_blocking);

// poll() that cannot wait for a full pipe: failing, or answering POLLNVAL
// (on Linux and the BSDs only a closed descriptor gets that, so there is
// nothing else to wait with), interrupted every time, or saying there is
// room while every write says EAGAIN: from the start, after a write that
// took a few bytes, or every other time, after a sleep between. Each is a
// write error, at once or after a bounded number of attempts, never a spin
// until the late reader makes room.
struct PollFault {
    const char *mode;
    int code;
    unsigned long writes; // how many murvant makes before it gives up
    unsigned long polls;
    const char *taken; // what the writes took, after the filler
    const char *name;
};

// Each wait that is interrupted is made again, up to the bound, without a
// write between: two polls each, one that asks, one that sleeps. A write
// that says EAGAIN after a wait that said there was room at once is made
// again, up to the bound of 1000 attempts. A sleep is never counted: not
// the one that waits for the late reader, nor the one right after a write
// that took bytes, nor those between the rooms at once.
const PollFault poll_faults[] = {
    {"poll-fails", ENOMEM, 1, 1, "", "fails"},
    {"poll-nval", EAGAIN, 1, 1, "", "nval"},
    {"poll-eintr-always", EINTR, 1, 2000, "", "interrupted"},
    {"ready-eagain", EAGAIN, 1000, 1000, "", "ready_but_eagain"},
    // A write to the full pipe and a sleep until the reader comes; a write
    // that takes 4 bytes; one whose wait sleeps at once; then the bound.
    {"taken-then-ready-eagain", EAGAIN, 1003, 1003, "0x00", "ready_but_eagain_after_bytes"},
    // The bound's 1000 rooms at once, and between each two a write whose
    // wait asked, heard no room and slept: 999 more writes, two polls each.
    {"ready-eagain-alternating", EAGAIN, 1999, 2998, "", "ready_but_eagain_between_sleeps"},
};

void PrintTo(const PollFault &f, std::ostream *os)
{
    *os << f.mode;
}

class PollCannotWait : public testing::TestWithParam<PollFault> {};

TEST_P(PollCannotWait, IsAWriteError)
{
    run::Options o;
    SKIP_WHERE(without_preload(o, GetParam().mode));
    const std::string counts = count_calls(o);
    o.args = {"1", "2"};
    o.out = run::Stdout::nonblocking;
    o.prefill = true;
    o.first_read_ms = 300;
    o.timeout_s = 10; // a spin runs into it
    const auto r = run::start(o);
    expect_write_error(r, GetParam().code, std::string(r.prefilled, 'z') + GetParam().taken);
    const Calls calls = calls_of(counts);
    EXPECT_EQ(calls.writes, GetParam().writes);
    EXPECT_EQ(calls.polls, GetParam().polls);
    // Against a run that writes nothing, with the same library loaded.
    run::Options nothing = o;
    nothing.args.clear();
    expect_slept_while_waiting(r, o, nothing);
}

INSTANTIATE_TEST_SUITE_P(Faults, PollCannotWait, testing::ValuesIn(poll_faults), cases::ByName());

// Every write interrupted, for ever: on a regular file, which nothing can
// wait on, each is made again at once; on a pipe with room, after a wait
// that says so at once. Either way 1000 attempts, then the write error.
class InterruptedForEver : public testing::TestWithParam<bool> {};

TEST_P(InterruptedForEver, EndsAtTheBound)
{
    run::Options o;
    SKIP_WHERE(without_preload(o, "write-eintr-always"));
    const std::string counts = count_calls(o);
    o.args = {"1", "2"};
    o.timeout_s = 10;
    const bool file = GetParam();
    if (file) {
        o.out = run::Stdout::file;
        o.path = counts + ".out";
        std::ofstream(o.path).close();
    }
    const auto r = run::start(o);
    expect_no_spin(r, o, "it spun");
    if (file)
        (void)std::remove(o.path.c_str());
    expect_write_error(r, EINTR);
    const Calls calls = calls_of(counts);
    EXPECT_EQ(calls.writes, 1000u);
    EXPECT_EQ(calls.polls, file ? 0u : 1000u) << "a file is never waited on; a pipe with room, once a write";
}

INSTANTIATE_TEST_SUITE_P(Kinds, InterruptedForEver, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &p) {
                             return p.param ? "file" : "pipe";
                         });

// Writes that take nothing many times in a row, then one byte, again and
// again, within one block: each byte starts the count again, so every
// byte arrives. Room at once, 999 times in a row (before the first byte,
// one short of the bound; after a byte the first wait sleeps, uncounted),
// as on a terminal that other writers keep locked; or room only after a
// sleep, which is never counted, 1999 times, as on a pipe that other
// writers keep full.
struct Busy {
    const char *mode;
    unsigned long writes_per_byte;
    const char *name;
};

const Busy busy_kinds[] = {
    {"ready-eagain-mostly", 1000, "room_at_once"},
    {"slept-eagain-mostly", 2000, "room_after_a_sleep"},
};

void PrintTo(const Busy &b, std::ostream *os)
{
    *os << b.mode;
}

class Contention : public testing::TestWithParam<Busy> {};

TEST_P(Contention, ProgressNowAndThenGetsEveryByte)
{
    run::Options o;
    SKIP_WHERE(without_preload(o, GetParam().mode));
    const std::string counts = count_calls(o);
    o.args = {"42", "-1", "256"};
    const std::string out = "0x00,0x2A,0xFF,0xFF,0x00,0x100,";
    expect_clean(run::start(o), out);
    EXPECT_EQ(calls_of(counts).writes, out.size() * GetParam().writes_per_byte);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Contention, testing::ValuesIn(busy_kinds), cases::ByName());

// A write or a wait cut short by a signal, once each time: it is made
// again, and every byte arrives.
class Interrupted : public testing::TestWithParam<const char *> {};

TEST_P(Interrupted, IsRetried)
{
    run::Options o;
    SKIP_WHERE(without_preload(o, GetParam()));
    const std::string counts = count_calls(o);
    o.args = {"42", "-1", "256"};
    o.out = run::Stdout::nonblocking;
    expect_full_and_drained_late(o, "0x00,0x2A,0xFF,0xFF,0x00,0x100,");
    // The write after the interruption, or after the wait made again, is
    // the one that goes through: murvant sleeps until there is room first.
    EXPECT_EQ(calls_of(counts).writes, 2u);
}

INSTANTIATE_TEST_SUITE_P(Calls, Interrupted, testing::Values("write-eintr", "poll-eintr"),
                         [](const testing::TestParamInfo<const char *> &p) {
                             const std::string mode = p.param;
                             return mode.substr(0, mode.find('-'));
                         });

// Older Windows consoles fail a single write of a few tens of KiB, so no
// write may be larger than 16 KiB. wine's file trace shows every
// NtWriteFile call of the process and of wine's own, with its length.
TEST(Windows, NoWriteLargerThan16KiB)
{
    if (run::launcher() != run::Launcher::windows)
        GTEST_SKIP() << "only Windows builds split their writes, and only wine traces them, "
                        "when the Linux runner starts it";
    run::Options o;
    for (int i = 0; i < 6000; ++i) // 67,114 bytes: more than one 64 KiB block
        o.args.push_back(std::to_string(i % 600 - 300));
    o.env_extra = {"WINEDEBUG=trace+file"};
    const auto r = run::start(o);
    ASSERT_FALSE(r.timed_out);
    EXPECT_PRED_FORMAT2(same_bytes, r.out, expected_for(o.args));
    EXPECT_EQ(r.status, 0);
    // trace:file:NtWriteFile (handle,event,apc,apc_user,iosb,buffer,length,offset,key)
    const std::string mark = "trace:file:NtWriteFile (";
    std::size_t full = 0;
    std::size_t largest = 0;
    for (std::size_t at = r.err.find(mark); at != std::string::npos; at = r.err.find(mark, at + 1)) {
        std::size_t field = at + mark.size();
        for (int comma = 0; comma < 6; ++comma)
            field = r.err.find(',', field) + 1;
        const std::size_t length = std::strtoul(r.err.c_str() + field, nullptr, 16);
        largest = std::max(largest, length);
        full += static_cast<std::size_t>(length == 16384);
    }
    EXPECT_LE(largest, 16384u);
    // The pairs go out as 16 KiB writes and a last, shorter one.
    EXPECT_GE(full, r.out.size() / 16384);
}

// A file system that reports a write's failure only at close, or fails
// writes in ways no device here does: the tests' FUSE mount,
// MURVANT_FUSE_DIR (tests/fusefs.cpp). Sets dir to its folder, or says
// why there is none.
std::string without_fuse(std::string &dir)
{
    std::string why = without("FUSE_DIR", dir);
    if (why.empty() && !std::ifstream(dir + "/good"))
        why = lacking("nothing is mounted at " + dir);
    return why;
}

// The file's contents, through the file system.
std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With nothing to write murvant never closes the file, so a close that
// would fail reports nothing.
TEST(FuseFile, NothingToWriteIsNoError)
{
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    o.out = run::Stdout::file;
    o.path = dir + "/eio";
    expect_clean(run::start(o), "");
}

// Outputs for a file system that fails only the close: one pair; many
// blocks and a shorter last one; and exactly one and two whole blocks of
// 64 KiB, after which nothing is left for a last write.
struct Output {
    const char *name;
    Args args;
};

// n arguments from -50 on.
Args counting(int n)
{
    Args a;
    for (int i = 0; i < n; ++i)
        a.push_back(std::to_string(i - 50));
    return a;
}

// Per 64 KiB block, 6,552 pairs of 10 bytes and one of 16.
Args whole_blocks(int blocks)
{
    Args a;
    for (int b = 0; b < blocks; ++b) {
        a.insert(a.end(), 6552, "0");
        a.emplace_back("268435456");
    }
    return a;
}

const Output deferred_outputs[] = {
    {"args_1", counting(1)},
    {"args_100000", counting(100000)},
    {"one_block", whole_blocks(1)},
    {"two_blocks", whole_blocks(2)},
};

void PrintTo(const Output &out, std::ostream *os)
{
    *os << out.name;
}

class DeferredError : public testing::TestWithParam<Output> {};

TEST_P(DeferredError, IsReportedAtClose)
{
    SKIP_WHERE(under_wine("wine does not pass on an error that a file system reports at close"));
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    o.args = GetParam().args;
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = run::Stdout::file;
    o.path = dir + "/eio";
    expect_write_error(run::start(o), EIO);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeferredError, testing::ValuesIn(deferred_outputs), cases::ByName());

TEST(FuseFile, SoundFileGetsExactBytes)
{
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    for (int v = -70000; v <= 70000; v += 97)
        o.args.push_back(std::to_string(v));
    o.out = run::Stdout::file;
    o.path = dir + "/good";
    expect_clean(run::start(o), "");
    EXPECT_PRED_FORMAT2(same_bytes, contents(o.path), expected_for(o.args));
}

// A block that fails, then writes that would succeed: the run ends at the
// failure, and the file holds an exact prefix of the output. The first
// write fails, or the second.
class FailedWrite : public testing::TestWithParam<const char *> {};

TEST_P(FailedWrite, EndsTheRun)
{
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    o.args = many_args();
    SKIP_WHERE(past_windows_command_line(o.args));
    o.out = run::Stdout::file;
    o.path = dir + "/" + GetParam();
    expect_write_error(run::start(o), EIO);
    const std::string got = contents(o.path);
    const std::string out = expected_for(o.args);
    EXPECT_LT(got.size(), out.size());
    EXPECT_PRED_FORMAT2(same_bytes, got, out.substr(0, got.size()));
}

INSTANTIATE_TEST_SUITE_P(Fuse, FailedWrite, testing::Values("first", "second"),
                         [](const testing::TestParamInfo<const char *> &p) {
                             return std::string(p.param);
                         });

// A file whose every write fails with EAGAIN, blocking or not: poll()
// calls a file always writable, so waiting would spin for ever. It is a
// failed write like any other, reported at once.
class Eagain : public testing::TestWithParam<bool> {};

TEST_P(Eagain, IsAWriteError)
{
    SKIP_WHERE(under_wine("wine retries a write that fails with EAGAIN itself, for ever, so the "
                          "program never sees the error"));
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    // Counted where the preload library is: one write, never made again.
    const std::string counts = without_preload(o, "count").empty() ? count_calls(o) : "";
    expect_eagain_is_an_error(o, dir + "/eagain", GetParam());
    if (!counts.empty()) {
        EXPECT_EQ(calls_of(counts).writes, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Open, Eagain, testing::Values(false, true), by_blocking);

// Files that fail in other ways, each a write error with its reason, in
// bounded time and with little CPU: every write interrupted, so retried
// only up to the bound; every write taking nothing with no reason given,
// so the disk is called full; an interrupted close; a write that fails
// and a close that would fail too, where the write's reason is the one
// told. Where a launcher cannot pass the fault on, the row says why.
struct FileFault {
    const char *file;
    int code;
    const char *name;
    const char *not_under_wine; // nullptr where it runs
    const char *not_under_wasi;
};

const FileFault file_faults[] = {
    {"eintr", EINTR, "every_write_interrupted",
     "wine retries a write that fails with EINTR itself, for ever, so the program never sees the "
     "error",
     "node retries a write that fails with EINTR itself, for ever, so the module never sees the "
     "error"},
    {"zero", ENOSPC, "every_write_takes_nothing",
     "wine retries a write that takes nothing itself, for ever, so the program never sees it",
     nullptr},
    {"close-eintr", EINTR, "close_interrupted",
     "wine does not pass on an error that a file system reports at close",
     "node calls a close that fails with EINTR a success"},
    {"full-eio", ENOSPC, "write_and_close_fail", nullptr, nullptr},
};

void PrintTo(const FileFault &f, std::ostream *os)
{
    *os << f.file;
}

class FileFaults : public testing::TestWithParam<FileFault> {};

TEST_P(FileFaults, IsAWriteError)
{
    const FileFault &f = GetParam();
    if (f.not_under_wine != nullptr)
        SKIP_WHERE(under_wine(f.not_under_wine));
    if (f.not_under_wasi != nullptr)
        SKIP_WHERE(under_wasi(f.not_under_wasi));
    std::string dir;
    SKIP_WHERE(without_fuse(dir));
    run::Options o;
    o.args = {"1", "2"};
    o.out = run::Stdout::file;
    o.path = dir + "/" + f.file;
    o.timeout_s = 10;
    const auto r = run::start(o);
    expect_write_error(r, f.code);
    expect_no_spin(r, o, "it spun");
}

INSTANTIATE_TEST_SUITE_P(Fuse, FileFaults, testing::ValuesIn(file_faults), cases::ByName());

} // namespace

int main(int argc, char **argv)
{
#ifdef SIGPIPE
    // Children choose their own SIGPIPE disposition; the runner never dies of it.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    testing::InitGoogleTest(&argc, argv);
    failure_names::install();
    // The build passes its settings (MURVANT_BIN, wine's prefix...) as
    // NAME=VALUE arguments: CTest's test discovery would flatten a list of
    // them in the ENVIRONMENT property. They go into the environment, which
    // the tool's processes inherit.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        const bool named = eq != std::string::npos && eq > 0 &&
                           arg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == eq;
        if (!named) {
            (void)std::fprintf(stderr, "murvant_e2e: unknown argument %s\n", argv[i]);
            return 2;
        }
        run::set_env(arg.substr(0, eq), arg.substr(eq + 1));
    }
    return RUN_ALL_TESTS();
}
