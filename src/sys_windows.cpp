// The Windows side of sys.hpp, for mingw-w64 and for MSVC compilers.
#include "sys.hpp"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>

#ifdef __MINGW32__
// Arguments are data, never file patterns: keep the runtime from globbing.
// (MSVC's runtime globs only when linked with setargv.obj.)
int _dowildcard = 0; // NOLINT: the name is fixed by the mingw-w64 runtime
#endif

namespace {

// Older consoles (Windows 7 and before) fail a single write of a few tens
// of KiB; no write is larger than this.
constexpr size_t write_max = size_t{16} * 1024;

} // namespace

namespace sys {

void init()
{
    // Text mode would turn each \n into \r\n; the output must be exact.
    (void)_setmode(1, _O_BINARY);
    (void)_setmode(2, _O_BINARY);
}

long write_some(int fd, const char *p, size_t n)
{
    const unsigned chunk = static_cast<unsigned>(n < write_max ? n : write_max);
    for (;;) {
        const int r = _write(fd, p, chunk);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

bool close_stdout()
{
    return _close(1) == 0;
}

const char *reason(int code)
{
    // strerror_s, as MSVC asks; the runtime's texts are short.
    static char text[128];
    if (strerror_s(text, sizeof text, code) != 0)
        return "Unknown error";
    return text;
}

} // namespace sys
