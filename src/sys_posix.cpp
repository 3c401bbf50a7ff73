// The POSIX side of sys.hpp.
#include "sys.hpp"
#include "main.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether poll() can tell when fd takes more bytes: only where another
// program has made the shared file description non-blocking, and only on
// a pipe, a socket or a character device such as a terminal. poll() calls
// a regular file always writable, and a blocking descriptor that says
// EAGAIN will say it again. Keeps errno.
bool can_wait(int fd)
{
    const int saved = errno;
    struct stat st = {};
    const int flags = fcntl(fd, F_GETFL);
    const bool ok = flags >= 0 && (flags & O_NONBLOCK) != 0 && fstat(fd, &st) == 0 &&
                    (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
    errno = saved;
    return ok;
}

// Sleeps until fd can take more bytes. The flags are not ours to change.
bool wait_writable(int fd)
{
    struct pollfd p = {fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return false;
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

long write_some(int fd, const char *p, size_t n)
{
    for (;;) {
        const ssize_t r = write(fd, p, n);
        if (r >= 0)
            return r;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && can_wait(fd) && wait_writable(fd))
            continue;
        return -1;
    }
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
