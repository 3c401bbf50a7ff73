// The part of sys.hpp that every platform shares.
#include "sys.hpp"

#include <errno.h>

namespace sys {

bool write_all(int fd, const char *p, size_t n)
{
    // Attempts since the last byte taken that neither took a byte nor
    // slept: only these could go on for ever without waiting for anything.
    unsigned idle = 0;
    // Whether the last write took bytes. A wait after it need not ask
    // whether there is room already, which would cost a system call each
    // time a fast writer fills its descriptor: the descriptor is full.
    bool filled = false;
    while (n > 0) {
        const long r = write_once(fd, p, n);
        if (r > 0) {
            p += r;
            n -= static_cast<size_t>(r);
            idle = 0;
            filled = true;
            continue;
        }
        if (r == 0) { // no progress and no reason given: call the disk full
            errno = ENOSPC;
            return false;
        }
        const int code = errno;
        if (code != EINTR && code != EAGAIN && code != EWOULDBLOCK)
            return false;
        // Room is waited for before the next write, and so is an
        // interrupted wait made again.
        Wait w = wait_for_room(fd, !filled);
        filled = false;
        while (w == Wait::interrupted) {
            if (++idle == max_idle_attempts)
                return false; // errno is the wait's EINTR
            w = wait_for_room(fd, true);
        }
        if (w == Wait::slept)
            continue;
        if (w == Wait::failed)
            return false;
        // Where nothing can wait, EAGAIN would come back at once for ever.
        if (w == Wait::none && code != EINTR) {
            errno = code;
            return false;
        }
        // Room at once, yet nothing was taken, or a write interrupted
        // where nothing can wait: made again, up to the bound.
        errno = code;
        if (++idle == max_idle_attempts)
            return false;
    }
    return true;
}

} // namespace sys
