// The Windows side of sys.hpp, for mingw-w64 and for MSVC compilers.
//
// Writes go to the descriptor's handle with WriteFile, not through the C
// runtime's _write: the runtime turns a write that the system takes only
// in part into a failure of its own, with a stale reason. WriteFile says
// how much it took, and GetLastError why it failed; and it takes the bytes
// as they are: no \n is made \r\n.
#include "sys.hpp"
#include "main.hpp"
#include "windows_write.hpp"

#include <errno.h>
#include <io.h>
#include <stdint.h>
#include <string.h>
#include <winerror.h>

// The few kernel32 calls used here, declared as the Windows SDK declares
// them: wine's <windows.h>, which the clang-cl build compiles against,
// does not compile with clang-cl.
extern "C" {
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *buffer, unsigned long size,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) unsigned long __stdcall GetLastError(void);
__declspec(dllimport) unsigned long __stdcall GetFileType(void *file);
__declspec(dllimport) void __stdcall Sleep(unsigned long ms);
}

#ifdef __MINGW32__
// Arguments are data, never file patterns: keep the runtime from globbing.
// (MSVC's runtime globs only when linked with setargv.obj.)
int _dowildcard = 0; // NOLINT: the name is fixed by the mingw-w64 runtime
#endif

namespace {

// Older consoles (Windows 7 and before) fail a single write of a few tens
// of KiB; no write is larger than this.
constexpr size_t write_max = size_t{16} * 1024;

// A pipe that does not wait (PIPE_NOWAIT) takes nothing while it is full:
// the write is tried again after a sleep that doubles from 1 ms up to
// this many, so the CPU it costs stays small however late the reader is.
constexpr unsigned long nowait_sleep_max = 50;

static_assert(windows_write::access_denied == ERROR_ACCESS_DENIED &&
                  windows_write::invalid_handle == ERROR_INVALID_HANDLE &&
                  windows_write::not_enough_memory == ERROR_NOT_ENOUGH_MEMORY &&
                  windows_write::outofmemory == ERROR_OUTOFMEMORY &&
                  windows_write::handle_disk_full == ERROR_HANDLE_DISK_FULL &&
                  windows_write::broken_pipe == ERROR_BROKEN_PIPE && windows_write::disk_full == ERROR_DISK_FULL &&
                  windows_write::no_data == ERROR_NO_DATA &&
                  windows_write::pipe_not_connected == ERROR_PIPE_NOT_CONNECTED &&
                  windows_write::not_enough_quota == ERROR_NOT_ENOUGH_QUOTA,
              "the codes are <winerror.h>'s");

// The handle behind descriptor fd, or null with errno set when there is
// none: the runtime gives -1 for a descriptor it does not know and -2 for
// a standard stream that was started without a handle.
void *handle_of(int fd)
{
    const intptr_t h = _get_osfhandle(fd);
    if (h == -1 || h == -2 || h == 0) {
        errno = EBADF;
        return nullptr;
    }
    return reinterpret_cast<void *>(h);
}

} // namespace

// The arguments in UTF-16, as the system holds them: -municode for mingw;
// MSVC linkers start a program with wmain from wmainCRTStartup.
extern "C" int wmain(int argc, wchar_t *argv[])
{
    return program::run(argc, argv);
}

namespace sys {

long write_once(int fd, const char *p, size_t n)
{
    void *const h = handle_of(fd);
    if (h == nullptr)
        return -1;
    const auto chunk = static_cast<unsigned long>(n < write_max ? n : write_max);
    unsigned long sleep_ms = 1;
    for (;;) {
        unsigned long written = 0;
        if (WriteFile(h, p, chunk, &written, nullptr) == 0) {
            errno = windows_write::errno_of(GetLastError());
            return -1;
        }
        // A full pipe that does not wait: sleep and try again until it
        // takes bytes or its reader goes.
        if (written > 0 || chunk == 0 || !windows_write::nothing_taken_is_full(GetFileType(h)))
            return static_cast<long>(written);
        Sleep(sleep_ms);
        sleep_ms = sleep_ms * 2 < nowait_sleep_max ? sleep_ms * 2 : nowait_sleep_max;
    }
}

// A write that takes nothing is waited for in write_once: nothing here
// says EAGAIN or EINTR.
Wait wait_for_room(int /*fd*/, bool /*ask_first*/)
{
    return Wait::none;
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
