// murvant: writes each decimal argument as a hexadecimal byte pair.
//
// Pairs are gathered in a fixed buffer and written in blocks of exactly
// `block` bytes, so the output costs one write call per block. Every write
// is checked: a failure prints one line on stderr and exits with status 1.
#include "murvant.hpp"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Arguments are data, never file patterns: keep the runtime from globbing.
int _dowildcard = 0; // NOLINT: the name is fixed by the mingw-w64 runtime
#else
#include <unistd.h>
#endif

namespace {

constexpr std::size_t block = std::size_t{64} * 1024;

// Writes all n bytes to fd, retrying short and interrupted writes.
// On failure returns false with errno set.
bool write_all(int fd, const char *p, std::size_t n)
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
            return false;
        }
        if (r == 0) { // no progress and no reason given: call the disk full
            errno = ENOSPC;
            return false;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

int write_error()
{
    static constexpr char prefix[] = "murvant: write error: ";
    const char *reason = std::strerror(errno);
    char line[256];
    std::size_t n = sizeof prefix - 1;
    std::memcpy(line, prefix, n);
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
    std::size_t n = 0;

    for (int a = 1; a < argc; ++a) {
        n += murvant::format_pair(murvant::convert(argv[a]), buf + n);
        if (n >= block) {
            if (!write_all(1, buf, block))
                return write_error();
            n -= block;
            std::memcpy(buf, buf + block, n);
        }
    }
    // With no output there is no write, so a closed stdout is no error.
    if (n > 0 && !write_all(1, buf, n))
        return write_error();
    return 0;
}
