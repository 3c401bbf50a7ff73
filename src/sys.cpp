// The part of sys.hpp that every platform shares.
#include "sys.hpp"

#include <errno.h>

namespace sys {

bool write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const long r = write_once(fd, p, n);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for_room(fd))
                continue;
            return false;
        }
        if (r == 0) { // no progress and no reason given: call the disk full
            errno = ENOSPC;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

} // namespace sys
