// The Windows side of sys.hpp, for mingw-w64 and for MSVC compilers.
#include "sys.hpp"
#include "main.hpp"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <winerror.h>

#ifdef __MINGW32__
// Arguments are data, never file patterns: keep the runtime from globbing.
// (MSVC's runtime globs only when linked with setargv.obj.)
int _dowildcard = 0; // NOLINT: the name is fixed by the mingw-w64 runtime
#endif

namespace {

// Older consoles (Windows 7 and before) fail a single write of a few tens
// of KiB; no write is larger than this.
constexpr size_t write_max = size_t{16} * 1024;

// Whether a system error code says the pipe's reader has gone or is
// going. The runtime calls only the first a broken pipe, and the others
// EINVAL, "Invalid argument".
bool pipe_gone(unsigned long code)
{
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

} // namespace

// The arguments in UTF-16, as the system holds them: -municode for mingw;
// MSVC linkers start a program with wmain from wmainCRTStartup.
extern "C" int wmain(int argc, wchar_t *argv[])
{
    return program::run(argc, argv);
}

namespace sys {

void init()
{
    // Text mode would turn each \n into \r\n; the output must be exact.
    (void)_setmode(1, _O_BINARY);
    (void)_setmode(2, _O_BINARY);
}

long write_once(int fd, const char *p, size_t n)
{
    const unsigned chunk = static_cast<unsigned>(n < write_max ? n : write_max);
    // The runtime sets _doserrno to the system's code of a failed write,
    // and leaves it as it was for a failure of its own.
    _doserrno = 0;
    const int r = _write(fd, p, chunk);
    if (r < 0 && pipe_gone(_doserrno))
        errno = EPIPE;
    return r;
}

// Windows writes block: there is nothing to wait for.
bool wait_for_room(int /*fd*/)
{
    return false;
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
