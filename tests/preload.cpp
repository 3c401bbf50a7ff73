// A library preloaded into murvant (LD_PRELOAD) to make the system say
// what no real device here says. MURVANT_SHIM picks the fault:
//
//   eagain      write() to stdout, where it is a character device but not a
//               terminal (such as /dev/null), fails with EAGAIN; the
//               kernel's poll() calls such a device always writable
//   poll-fails  poll() fails with ENOMEM
//   poll-nval   poll() answers POLLNVAL, as macOS does for a terminal
//   write-eintr every write() to stdout is interrupted (EINTR) once before
//               it goes through
//   write-eintr-always
//               every write() to stdout is interrupted
//   poll-eintr  every poll() that would sleep is interrupted once before it
//               goes through (one that returns at once sleeps in no call a
//               signal could cut short)
//   poll-eintr-always
//               every poll() that would sleep is interrupted
//   ready-eagain
//               write() to stdout always fails with EAGAIN, and poll()
//               always says there is room at once
//   ready-eagain-mostly
//               the same, but every 1000th write() to stdout takes one
//               byte: as a terminal that other writers keep locked, 999
//               attempts that take nothing (before the first byte, one
//               short of the bound murvant documents), then progress
//   slept-eagain-mostly
//               poll() says there is no room when asked without sleeping,
//               and room when asked to sleep; write() to stdout fails with
//               EAGAIN but for every 2000th, which takes one byte: as a
//               pipe that other writers keep full, murvant losing the race
//               for room after each sleep, twice the bound in a row
//   taken-then-ready-eagain
//               the first write() to stdout that goes through takes at
//               most 4 bytes; from then on, write() to stdout always fails
//               with EAGAIN, and poll() always says there is room at once
//   ready-eagain-alternating
//               write() to stdout always fails with EAGAIN; poll() asked
//               without sleeping says there is room every other time, and
//               no room otherwise; asked to sleep, it says room at once
//   count       nothing is faked
//
// Anything else passes through to the C library. In every mode, with
// MURVANT_SHIM_COUNTS naming a file, the calls of write() to stdout and of
// poll() are counted, and written there at exit as "writes N polls M
// timeouts T...", the time-outs poll() was given, each once, in the order
// first seen.
//
// It defines poll itself, which a fortified <poll.h> defines too, as
// clang reads it: whatever _FORTIFY_SOURCE the builder's flags give, this
// library is not fortified.
#undef _FORTIFY_SOURCE
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool shim_is(const char *mode)
{
    const char *v = std::getenv("MURVANT_SHIM");
    return v != nullptr && std::strcmp(v, mode) == 0;
}

// For the modes that interrupt a call once: whether the last call of
// that kind was interrupted. murvant has one thread.
bool interrupted_write = false;
bool interrupted_poll = false;

// Whether this call is the one to interrupt, in a mode that interrupts
// every other call.
bool interrupt_now(bool &last)
{
    last = !last;
    return last;
}

unsigned long writes = 0;
unsigned long polls = 0;
// The distinct time-outs poll() was given, the first eight.
int timeouts[8];
unsigned timeouts_seen = 0;

void note_timeout(int timeout)
{
    for (unsigned i = 0; i < timeouts_seen; ++i)
        if (timeouts[i] == timeout)
            return;
    if (timeouts_seen < sizeof timeouts / sizeof timeouts[0])
        timeouts[timeouts_seen++] = timeout;
}

// For taken-then-ready-eagain: whether a write() to stdout has taken bytes.
bool taken = false;
// For ready-eagain-alternating: whether the last poll() that did not
// sleep said there was room.
bool last_said_room = false;
// Set once murvant has exited: descriptor 1 is closed by then, and the
// counts file may get it, whose writes must pass through untouched.
bool exited = false;

// Writes the counts, when murvant exits.
struct Counts {
    Counts() = default;
    Counts(const Counts &) = delete;
    Counts &operator=(const Counts &) = delete;
    ~Counts()
    {
        const char *path = std::getenv("MURVANT_SHIM_COUNTS");
        if (path == nullptr || *path == '\0')
            return;
        exited = true;
        if (std::FILE *f = std::fopen(path, "w")) {
            (void)std::fprintf(f, "writes %lu polls %lu timeouts", writes, polls);
            for (unsigned i = 0; i < timeouts_seen; ++i)
                (void)std::fprintf(f, " %d", timeouts[i]);
            (void)std::fprintf(f, "\n");
            (void)std::fclose(f);
        }
    }
} counts;

template <class F>
F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The C library's own parameter names are reserved ones, not for us.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void *p, size_t n)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (fd != 1 || exited)
        return real(fd, p, n);
    ++writes;
    struct stat st = {};
    if (shim_is("eagain") && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && isatty(fd) == 0) {
        errno = EAGAIN;
        return -1;
    }
    if (shim_is("ready-eagain") || (shim_is("ready-eagain-mostly") && writes % 1000 != 0) ||
        shim_is("ready-eagain-alternating") || (shim_is("taken-then-ready-eagain") && taken)) {
        errno = EAGAIN;
        return -1;
    }
    if (shim_is("slept-eagain-mostly") && writes % 2000 != 0) {
        errno = EAGAIN;
        return -1;
    }
    if (shim_is("ready-eagain-mostly") || shim_is("slept-eagain-mostly"))
        return real(fd, p, n < 1 ? n : 1);
    if (shim_is("taken-then-ready-eagain")) {
        const ssize_t r = real(fd, p, n < 4 ? n : 4);
        taken = r > 0;
        return r;
    }
    if (shim_is("write-eintr-always") || (shim_is("write-eintr") && interrupt_now(interrupted_write))) {
        errno = EINTR;
        return -1;
    }
    return real(fd, p, n);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int poll(struct pollfd *fds, nfds_t n, int timeout)
{
    ++polls;
    note_timeout(timeout);
    if (shim_is("poll-fails")) {
        errno = ENOMEM;
        return -1;
    }
    if (shim_is("poll-nval")) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = POLLNVAL;
        return static_cast<int>(n);
    }
    if (shim_is("ready-eagain-alternating") && timeout == 0) {
        last_said_room = !last_said_room;
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = static_cast<short>(last_said_room ? fds[i].events & POLLOUT : 0);
        return last_said_room ? static_cast<int>(n) : 0;
    }
    if (shim_is("ready-eagain") || shim_is("ready-eagain-mostly") || shim_is("ready-eagain-alternating") ||
        (shim_is("taken-then-ready-eagain") && taken)) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = static_cast<short>(fds[i].events & POLLOUT);
        return static_cast<int>(n);
    }
    if (shim_is("slept-eagain-mostly")) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = static_cast<short>(timeout != 0 ? fds[i].events & POLLOUT : 0);
        return timeout != 0 ? static_cast<int>(n) : 0;
    }
    if (timeout != 0 &&
        (shim_is("poll-eintr-always") || (shim_is("poll-eintr") && interrupt_now(interrupted_poll)))) {
        errno = EINTR;
        return -1;
    }
    static const auto real = next<int (*)(struct pollfd *, nfds_t, int)>("poll");
    return real(fds, n, timeout);
}
