// Starts the murvant binary as a real process and collects what it does.
//
// MURVANT_BIN names the binary. MURVANT_LAUNCHER, when set, is a program
// that runs it, and MURVANT_LAUNCHER_KIND says which kind, as the build
// knows it: wine for a Windows build, qemu for a user-mode emulator of
// another Linux architecture, node for wasi-node and a WebAssembly module
// (or none). MURVANT_TIMEOUT caps each run in
// seconds. MURVANT_LIBC=musl says the binary's error texts are musl's.
// stdin is a pipe that stays open and is never written.
//
// Everything here that calls the system is in run.cpp, which needs only
// POSIX with its XSI part (for the pseudo-terminal): the build compiles it
// once more with nothing else declared. run_windows.cpp is the same for a
// runner that is itself a Windows program: it starts the binary with
// CreateProcessW, and its pipes are named pipes.
#ifndef MURVANT_RUN_HPP
#define MURVANT_RUN_HPP

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace run {

enum class Stdout : unsigned char {
    pipe,        // read by the test
    closed,      // no descriptor 1 at all
    full,        // /dev/full: every write fails with ENOSPC
    gone,        // a pipe whose reader has already gone away
    nonblocking, // a pipe read by the test, its file description O_NONBLOCK
                 // (on Windows, a named pipe of 4 KiB whose writing end is PIPE_NOWAIT)
    socketpair,  // a stream socket read by the test at the other end, O_NONBLOCK
    pty,         // a pseudo-terminal, raw, without echo and O_NONBLOCK, its master
                 // read by the test
    file,        // Options::path, opened for writing and truncated
    small_pipe,  // a pipe read by the test that holds 4 KiB, less than one write
    socket_timeout, // a blocking stream socket read by the test, its send
                    // timeout (SO_SNDTIMEO) 10 s: a stop and continue then
                    // interrupts a write
    read_only,   // Options::path, opened for reading only
    unclosable,  // (Windows) a pipe read by the test whose handle cannot be closed
                 // (HANDLE_FLAG_PROTECT_FROM_CLOSE): closing it fails
};

struct Options {
    std::vector<std::string> args;
    bool no_argv = false;        // argc == 0: not even the program's name
    Stdout out = Stdout::pipe;
    bool ignore_sigpipe = false; // start with SIGPIPE ignored
    std::vector<std::string> env_extra;
    std::string path;            // for Stdout::file and Stdout::read_only
    bool open_nonblocking = false; // open Stdout::file with O_NONBLOCK
    int timeout_s = 0;           // cap on the run; 0 takes MURVANT_TIMEOUT
    bool prefill = false;        // fill stdout before the start (the O_NONBLOCK kinds)
    bool toggle_nonblocking = false; // a second process flips O_NONBLOCK on stdout's
                                     // file description every 100 µs while it runs
                                     // (on Windows, a thread of the runner flips
                                     // PIPE_NOWAIT on Stdout::nonblocking's pipe end)
    int first_read_ms = 0;       // wait this long before reading stdout at all
    bool close_unread = false;   // then close it instead, as a reader that goes away
    int read_chunk = 65536;      // read at most this much at a time
    int read_pause_us = 0;       // and pause this long after each read
    int close_after = 0;         // once this many bytes are read, close stdout
    int stop_every_ms = 0;       // stop (SIGSTOP) and continue murvant this often
    bool unread_input = false;   // give stdout one byte of input, never read
                                 // (Stdout::socketpair and Stdout::pty)
    bool stderr_full = false;    // stderr a pipe as Stdout::nonblocking is, filled
                                 // before the start and read only from first_read_ms
                                 // on; its filler is not kept in Result::err
};

struct Result {
    std::string out; // with Options::prefill, the filler bytes come first
    std::string err;
    int status = -1; // exit status, or -1 if ended by a signal
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
    std::size_t prefilled = 0; // filler bytes at the start of out
    long cpu_ms = 0;           // user and system time the process used (under wine,
                               // for the Windows runner, that of its main thread,
                               // where all of murvant's work is done)
    long drain_ms = -1;        // from the reader's start (Options::first_read_ms) to
                               // the last byte of stdout, or -1 where none came
    std::string not_started;   // why wine did not start the binary, where the runner
                               // saw it then (run_windows.cpp); else empty
    std::string command;       // what was run, for a message (command_of)
};

// Bytes as a C string literal would spell them, for a message: printable
// ASCII as it is, the rest escaped.
inline std::string escaped(const std::string &bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            s += {'\\', c};
        else if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else if (b < 0x20 || b > 0x7E)
            s += {'\\', 'x', hex[b >> 4], hex[b & 0xF]};
        else
            s += c;
    }
    return s;
}

// The arguments of a run, for a message: each of the first few, quoted,
// and cut where it is long, then how many there are in all. A failure
// names its run in a line, however many or long its arguments.
inline std::string command_of(const Options &options)
{
    if (options.no_argv)
        return "murvant started with an empty argument vector";
    constexpr std::size_t shown = 8;
    constexpr std::size_t longest = 40;
    std::string s = "murvant";
    for (std::size_t i = 0; i < options.args.size() && i < shown; ++i) {
        const std::string &a = options.args[i];
        s += " \"" + escaped(a.substr(0, longest)) + "\"";
        if (a.size() > longest)
            s += "...(" + std::to_string(a.size()) + " bytes)";
    }
    if (options.args.size() > shown)
        s += " ...";
    return s + " (" + std::to_string(options.args.size()) + " arguments)";
}

// Where got first differs from want: the byte's offset, both lengths,
// and a window of a few dozen bytes of each around it, the byte marked;
// "" where they are the same. Never the whole of either, which may be
// megabytes.
inline std::string difference(const std::string &got, const std::string &want)
{
    if (got == want)
        return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    constexpr std::size_t before = 24;
    constexpr std::size_t after = 40;
    const std::size_t from = at > before ? at - before : 0;
    const std::string lead = from > 0 ? "..." : "";
    const auto window = [&](const std::string &bytes) {
        const std::string part = bytes.substr(std::min(from, bytes.size()), at - from + after);
        const bool more = from + part.size() < bytes.size();
        return lead + "\"" + escaped(part) + "\"" + (more ? "..." : " (the end)");
    };
    // The bytes before at are the same in both, and so is their spelling.
    const std::string mark(11 + lead.size() + 1 + escaped(got.substr(from, at - from)).size(), ' ');
    return "first differs at byte " + std::to_string(at) + "; got " + std::to_string(got.size()) +
           " bytes, expected " + std::to_string(want.size()) + "\n  got:     " + window(got) +
           "\n  expected:" + window(want) + "\n" + mark + "^";
}

// One run of the binary, as options asks (run.cpp, run_windows.cpp).
Result start_once(const Options &options);

// Whether the binary runs under wine, started by either runner.
bool wine();

// wine may fail to start a program, most often on a busy machine, and
// says so in its own way: started from Linux, it exits with a status other
// than 0, before any output, and its loader's message on stderr, which
// begins "wine: " (WINEDEBUG=-all leaves those on; murvant's own begin
// "murvant: ", and "wine: Unhandled" is the program's own crash, its
// exception); to the Windows runner, CreateProcessW fails with
// ERROR_INTERNAL_ERROR, wine's word for a process that ended before it had
// started (Result::not_started). Only such a start is made again, up to
// three times in all; if each fails so, that is wine's failure, and the
// case says so. Any other failure is the run's own.
inline Result start(const Options &options)
{
    const auto not_started = [](const Result &r) {
        return !r.not_started.empty() ||
               (!r.timed_out && r.signal == 0 && r.status != 0 && r.out.size() == r.prefilled &&
                r.err.rfind("wine: ", 0) == 0 && r.err.rfind("wine: Unhandled", 0) != 0);
    };
    Result r = start_once(options);
    for (int attempt = 1; wine() && not_started(r); ++attempt) {
        if (attempt == 3)
            throw std::runtime_error("wine failed to start the binary 3 times (" +
                                     (r.not_started.empty() ? "status " + std::to_string(r.status) + ", " +
                                                                  r.err.substr(0, r.err.find('\n'))
                                                            : r.not_started) +
                                     "): wine's failure, not the case's");
        r = start_once(options);
    }
    return r;
}

inline Result start(const std::vector<std::string> &args)
{
    Options options;
    options.args = args;
    return start(options);
}

enum class Launcher : unsigned char {
    none,     // the binary runs directly, as every binary the Windows runner starts
    windows,  // wine: a Windows process behind a Windows command line
    emulator, // a POSIX user-mode emulator: the same process model
    wasi,     // a WASI host: the host's descriptors, but no signals
};

Launcher launcher();

// Whether the binary is a Windows program: under wine, or started by the
// Windows runner.
bool windows();

// Why this runner cannot start the binary as options asks (its kind of
// stdout, or what another process does to it while it runs), or "" where
// it can.
std::string cannot(const Options &options);

// The text that the binary's own C library gives for an errno value.
std::string reason(int code);

// Whether path can be opened for writing.
bool writable(const char *path);

// The system's limit on arguments and environment together, in bytes, and
// what this process's environment takes of it.
long arg_max();
std::size_t environment_size();

// Sets an environment variable, which the tool's processes inherit.
void set_env(const std::string &name, const std::string &value);

} // namespace run

#endif
