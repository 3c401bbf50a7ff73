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
//   poll-eintr  every poll() is interrupted once before it goes through
//   poll-eintr-always
//               every poll() is interrupted
//   ready-eagain
//               write() to stdout always fails with EAGAIN, and poll()
//               always says there is room
//
// Anything else passes through to the C library.
//
// It defines poll itself, which a fortified <poll.h> defines too, as
// clang reads it: whatever _FORTIFY_SOURCE the builder's flags give, this
// library is not fortified.
#undef _FORTIFY_SOURCE
#include <cerrno>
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
    struct stat st = {};
    if (fd == 1 && shim_is("eagain") && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && isatty(fd) == 0) {
        errno = EAGAIN;
        return -1;
    }
    if (fd == 1 && shim_is("ready-eagain")) {
        errno = EAGAIN;
        return -1;
    }
    if (fd == 1 && shim_is("write-eintr") && interrupt_now(interrupted_write)) {
        errno = EINTR;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return real(fd, p, n);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int poll(struct pollfd *fds, nfds_t n, int timeout)
{
    if (shim_is("poll-fails")) {
        errno = ENOMEM;
        return -1;
    }
    if (shim_is("poll-nval")) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = POLLNVAL;
        return static_cast<int>(n);
    }
    if (shim_is("ready-eagain")) {
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = static_cast<short>(fds[i].events & POLLOUT);
        return static_cast<int>(n);
    }
    if (shim_is("poll-eintr-always") || (shim_is("poll-eintr") && interrupt_now(interrupted_poll))) {
        errno = EINTR;
        return -1;
    }
    static const auto real = next<int (*)(struct pollfd *, nfds_t, int)>("poll");
    return real(fds, n, timeout);
}
