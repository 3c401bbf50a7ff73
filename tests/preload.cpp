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
//   count       nothing is faked
//
// Anything else passes through to the C library. In every mode, with
// MURVANT_SHIM_COUNTS naming a file, the calls of write() to stdout and of
// poll() are counted, and written there at exit as "writes N polls M".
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
            (void)std::fprintf(f, "writes %lu polls %lu\n", writes, polls);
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
    if (shim_is("ready-eagain") || (shim_is("ready-eagain-mostly") && writes % 1000 != 0)) {
        errno = EAGAIN;
        return -1;
    }
    if (shim_is("slept-eagain-mostly") && writes % 2000 != 0) {
        errno = EAGAIN;
        return -1;
    }
    if (shim_is("ready-eagain-mostly") || shim_is("slept-eagain-mostly"))
        return real(fd, p, n < 1 ? n : 1);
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
    if (shim_is("poll-fails")) {
        errno = ENOMEM;
        return -1;
    }
    if (shim_is("poll-nval")) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = POLLNVAL;
        return static_cast<int>(n);
    }
    if (shim_is("ready-eagain") || shim_is("ready-eagain-mostly")) {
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
