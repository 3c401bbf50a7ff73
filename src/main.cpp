// murvant: writes each decimal argument as a hexadecimal byte pair.
//
// Pairs are gathered in a fixed buffer and written in blocks of exactly
// `block` bytes, so the output costs one write call per block. Every write
// is checked, and so is the final close of standard output: a failure
// prints one line on stderr and exits with status 1.
#include "murvant.hpp"

#include <errno.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Arguments are data, never file patterns: keep the runtime from globbing.
int _dowildcard = 0; // NOLINT: the name is fixed by the mingw-w64 runtime
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t block = size_t{64} * 1024;

#ifndef _WIN32
// Waits until fd can take more bytes. Another program may have made the
// shared file description non-blocking; its flags are not ours to change.
bool wait_writable(int fd)
{
    struct pollfd p = {fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    // Readiness, an error or a hang-up: the next write tells which.
    return true;
}
#endif

// Writes all n bytes to fd, retrying short and interrupted writes.
// On failure returns false with errno set.
bool write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
#ifdef _WIN32
        const int r = _write(fd, p, static_cast<unsigned>(n));
#else
        const ssize_t r = write(fd, p, n);
#endif
        if (r < 0) {
            if (errno == EINTR)
                continue;
#ifndef _WIN32
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd))
                continue;
#endif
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

// Some file systems (NFS, FUSE, quotas) report a failed write only when
// the file is closed, so standard output is closed here, not at exit.
bool close_stdout()
{
#ifdef _WIN32
    return _close(1) == 0;
#else
    return close(1) == 0;
#endif
}

int write_error()
{
    static constexpr char prefix[] = "murvant: write error: ";
    const char *reason = strerror(errno);
    char line[256];
    size_t n = sizeof prefix - 1;
    memcpy(line, prefix, n);
    for (; *reason != '\0' && n < sizeof line - 1; ++reason)
        line[n++] = *reason;
    line[n++] = '\n';
    // Nothing more can be done if stderr fails too; the status still says it.
    (void)write_all(2, line, n);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // Text mode would rewrite bytes; the output must be exactly the pairs.
    (void)_setmode(1, _O_BINARY);
    (void)_setmode(2, _O_BINARY);
#endif
    static char buf[block + murvant::pair_max];
    size_t n = 0;

    // With no arguments nothing is written or closed, so a closed stdout
    // is no error.
    if (argc < 2)
        return 0;
    for (int a = 1; a < argc; ++a) {
        n += murvant::format_pair(murvant::convert(argv[a]), buf + n);
        if (n >= block) {
            if (!write_all(1, buf, block))
                return write_error();
            n -= block;
            memcpy(buf, buf + block, n);
        }
    }
    if (!write_all(1, buf, n) || !close_stdout())
        return write_error();
    return 0;
}
