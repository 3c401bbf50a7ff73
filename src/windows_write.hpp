// What the outcome of a write on Windows means: pure functions of the
// system's numbers, so the unit tests check them on every host;
// sys_windows.cpp checks the numbers against the SDK's names.
#ifndef MURVANT_WINDOWS_WRITE_HPP
#define MURVANT_WINDOWS_WRITE_HPP

#include <errno.h>

namespace windows_write {

// The codes, as <winerror.h> numbers them.
constexpr unsigned long access_denied = 5;       // ERROR_ACCESS_DENIED
constexpr unsigned long invalid_handle = 6;      // ERROR_INVALID_HANDLE
constexpr unsigned long not_enough_memory = 8;   // ERROR_NOT_ENOUGH_MEMORY
constexpr unsigned long outofmemory = 14;        // ERROR_OUTOFMEMORY
constexpr unsigned long handle_disk_full = 39;   // ERROR_HANDLE_DISK_FULL
constexpr unsigned long broken_pipe = 109;       // ERROR_BROKEN_PIPE
constexpr unsigned long disk_full = 112;         // ERROR_DISK_FULL
constexpr unsigned long no_data = 232;           // ERROR_NO_DATA
constexpr unsigned long pipe_not_connected = 233; // ERROR_PIPE_NOT_CONNECTED
constexpr unsigned long not_enough_quota = 1816; // ERROR_NOT_ENOUGH_QUOTA

constexpr unsigned long file_type_pipe = 3; // FILE_TYPE_PIPE

// The errno value, and so the text, that POSIX gives for the same fault as
// the error code.
constexpr int errno_of(unsigned long code)
{
    switch (code) {
    case broken_pipe:        // the reader has gone
    case no_data:            // the pipe is being closed
    case pipe_not_connected: // wine's code for a Unix pipe without a reader
        return EPIPE;
    case disk_full:
    case handle_disk_full:
        return ENOSPC;
    case invalid_handle:
    case access_denied: // a handle open for reading only
        return EBADF;
    case not_enough_memory:
    case outofmemory:
    case not_enough_quota:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Whether a write that took nothing, and said no more, is to be made again
// on a handle of this type (GetFileType): only a pipe that does not wait
// (PIPE_NOWAIT) takes nothing while it is full, and it is not ours to make
// it wait. Anything else that takes nothing is the caller's to report.
constexpr bool nothing_taken_is_full(unsigned long file_type)
{
    return file_type == file_type_pipe;
}

} // namespace windows_write

#endif
