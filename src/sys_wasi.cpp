// The WASI side of sys.hpp. A WASI host says less about a descriptor than
// POSIX does: node hands a pipe over as a socket, and F_GETFL does not
// show the O_NONBLOCK that the host or another program set on it. What
// can be told is the kind of file, so a write that says EAGAIN on a pipe,
// socket or character device is waited for with poll(), which the host
// answers from the real descriptor. Anywhere else EAGAIN is a write
// error: poll() calls a regular file always writable, so waiting would
// spin.
#include "sys.hpp"
#include "main.hpp"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether poll() can tell when fd takes more bytes. Keeps errno.
bool can_wait(int fd)
{
    const int saved = errno;
    struct stat st = {};
    // WASI has no kind of file for a pipe: S_IFIFO is S_IFSOCK.
    const bool ok = fstat(fd, &st) == 0 && (S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
    errno = saved;
    return ok;
}

// Sleeps until fd can take more bytes. POLLNVAL, taken as readiness,
// would spin: then the write's EAGAIN is the error.
bool wait_writable(int fd)
{
    struct pollfd p = {fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    if ((p.revents & POLLNVAL) != 0) {
        errno = EAGAIN;
        return false;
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
    return close(1) == 0;
}

const char *reason(int code)
{
    return strerror(code);
}

} // namespace sys
