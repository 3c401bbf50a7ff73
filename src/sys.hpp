// What differs between POSIX and Windows: the entry point, a single write
// and waiting for room, closing standard output and the error texts.
// sys_posix.cpp (for WASI too) and sys_windows.cpp each define what
// differs; the build picks one.
#ifndef MURVANT_SYS_HPP
#define MURVANT_SYS_HPP

#include <stddef.h>

namespace sys {

// Writes all n bytes to fd, retrying short and interrupted writes, and a
// write that says EAGAIN, after waiting for room where the platform can.
// A wait that sleeps until there is room is never counted: a stopped or
// slow reader is waited for as long as it takes. What cannot sleep is
// bounded: after max_idle_attempts attempts since the last byte taken
// that neither took a byte nor slept (a write interrupted where nothing
// can wait, a wait interrupted, a wait that says there is room at once
// and a write that then takes nothing), it gives up. A wait right after a
// write that took bytes sleeps at once, uncounted: that write has most
// likely just filled fd. On failure returns false with errno set, that of
// the last attempt. The same on every platform, in sys.cpp.
bool write_all(int fd, const char *p, size_t n);
constexpr unsigned max_idle_attempts = 1000;

// One write of at most n bytes to fd: returns how many were taken, or -1
// with errno set.
long write_once(int fd, const char *p, size_t n);

// How a wait for room ended.
enum class Wait : unsigned char {
    none,        // fd is no kind that the platform can wait on; errno kept
    failed,      // the wait failed, errno says why
    interrupted, // a signal cut it short (EINTR)
    at_once,     // there is room, and there was without sleeping
    slept,       // there is room, after sleeping until there was
};

// After a write to fd said EAGAIN or EINTR: waits until fd can take more
// bytes, where the platform can tell when that is. With ask_first, asks
// first without sleeping, and says at_once where there is room already;
// without, it sleeps at once, and says slept when there is room.
Wait wait_for_room(int fd, bool ask_first);

// Closes standard output and reports what the close reports: some file
// systems (NFS, FUSE, quotas) tell of a failed write only then.
bool close_stdout();

// The C library's text for errno value code.
const char *reason(int code);

} // namespace sys

#endif
