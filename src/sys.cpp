// The part of sys.hpp that every platform shares.
#include "sys.hpp"

#include <errno.h>

namespace sys {

bool write_all(int fd, const char *p, size_t n)
{
    // Attempts in a row that took no byte: interrupted, or told "not yet"
    // by a write after a wait that said there was room.
    unsigned idle = 0;
    while (n > 0) {
        const long r = write_once(fd, p, n);
        if (r > 0) {
            p += r;
            n -= static_cast<size_t>(r);
            idle = 0;
            continue;
        }
        if (r == 0) { // no progress and no reason given: call the disk full
            errno = ENOSPC;
            return false;
        }
        const int code = errno;
        bool again = code == EINTR;
        if (code == EAGAIN || code == EWOULDBLOCK) {
            again = wait_for_room(fd);
            if (again)
                errno = code; // the write's reason, whatever the wait left
            else
                again = errno == EINTR;
        }
        // A descriptor that never takes a byte would keep this loop going
        // for ever; past the bound, the last attempt's reason is the error.
        if (!again || ++idle == max_idle_attempts)
            return false;
    }
    return true;
}

} // namespace sys
