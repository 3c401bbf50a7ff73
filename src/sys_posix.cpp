// The POSIX side of sys.hpp, and WASI's: all it asks of a descriptor is
// its kind and whether it is a terminal, which a WASI host answers too (it
// calls a pipe a socket).
#include "sys.hpp"
#include "main.hpp"

#include <errno.h>
#include <poll.h>
#include <string.h>
#ifdef __APPLE__
#include <sys/select.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__GLIBC__)
#include <sys/syscall.h>
#endif

namespace {

// Whether poll() can tell when fd takes more bytes: on a pipe, a socket or
// a terminal it can, whatever the descriptor's flags, which another
// program may change at any moment. poll() calls a regular file or any
// other device always writable, so waiting there would spin. Keeps errno.
bool can_wait(int fd)
{
    const int saved = errno;
    struct stat st = {};
    const bool ok = fstat(fd, &st) == 0 &&
                    (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
                     (S_ISCHR(st.st_mode) && isatty(fd) == 1));
    errno = saved;
    return ok;
}

// macOS answers POLLNVAL for a terminal, a device its poll() cannot
// watch; its select() can. Elsewhere POLLNVAL means a closed descriptor,
// which the write would have reported, and select() is not compiled in,
// at any optimisation: each import costs start-up time in a dynamically
// linked program.
#ifdef __APPLE__
// select()'s answer for fd, as writable() gives it.
int select_writable(int fd, bool sleep)
{
    if (fd >= FD_SETSIZE) {
        errno = EAGAIN;
        return -1;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    struct timeval now = {0, 0};
    return select(fd + 1, nullptr, &set, nullptr, sleep ? nullptr : &now);
}
#endif

// Whether fd can take more bytes: 1 if it can, 0 if not yet, -1 with
// errno set if the wait failed. With sleep, waits until it can. The flags
// are not ours to change. Only room is asked for: unread input on a
// socket or a terminal would wake every poll() at once. POLLNVAL, taken
// as readiness, would spin: select() waits instead where that helps, and
// anywhere else the write's EAGAIN is the error.
int writable(int fd, bool sleep)
{
    struct pollfd p = {fd, POLLOUT, 0};
    const int r = poll(&p, 1, sleep ? -1 : 0);
    if (r <= 0)
        return r;
    if ((p.revents & POLLNVAL) != 0) {
#ifdef __APPLE__
        return select_writable(fd, sleep);
#else
        errno = EAGAIN;
        return -1;
#endif
    }
    // Readiness, an error or a hang-up: the next write tells which.
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    return program::run(argc, argv);
}

namespace sys {

long write_once(int fd, const char *p, size_t n)
{
    return write(fd, p, n);
}

Wait wait_for_room(int fd, bool ask_first)
{
    if (!can_wait(fd))
        return Wait::none;
    // poll() asked first without sleeping tells the write loop room at
    // once, which it bounds, from a sleep, which it never counts.
    int r = ask_first ? writable(fd, false) : 0;
    if (r > 0)
        return Wait::at_once;
    if (r == 0) {
        r = writable(fd, true);
        if (r > 0)
            return Wait::slept;
    }
    return errno == EINTR ? Wait::interrupted : Wait::failed;
}

bool close_stdout()
{
#if defined(__linux__) && !defined(__GLIBC__)
    // musl's close() (and Android's) calls an interrupted close a success,
    // since Linux frees the descriptor either way; the file system's word
    // on the data goes with it. The system call itself tells.
    return syscall(SYS_close, 1) == 0;
#else
    return close(1) == 0;
#endif
}

const char *reason(int code)
{
    return strerror(code);
}

} // namespace sys
