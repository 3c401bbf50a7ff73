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
// Sleeps in select() until fd can take more bytes.
bool select_writable(int fd)
{
    if (fd >= FD_SETSIZE) {
        errno = EAGAIN;
        return false;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    return select(fd + 1, nullptr, &set, nullptr, nullptr) >= 0;
}
#endif

// Sleeps until fd can take more bytes. The flags are not ours to change.
// Only room is asked for: unread input on a socket or a terminal would
// wake every poll() at once. An interrupted wait goes back to the write
// loop, which bounds how often that happens. POLLNVAL, taken as
// readiness, would spin: select() waits instead where that helps, and
// anywhere else the write's EAGAIN is the error.
bool wait_writable(int fd)
{
    struct pollfd p = {fd, POLLOUT, 0};
    if (poll(&p, 1, -1) < 0)
        return false;
    if ((p.revents & POLLNVAL) != 0) {
#ifdef __APPLE__
        return select_writable(fd);
#else
        errno = EAGAIN;
        return false;
#endif
    }
    // Readiness, an error or a hang-up: the next write tells which.
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return program::run(argc, argv);
}

namespace sys {

void init() {}

long write_once(int fd, const char *p, size_t n)
{
    return write(fd, p, n);
}

bool wait_for_room(int fd)
{
    return can_wait(fd) && wait_writable(fd);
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
