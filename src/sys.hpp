// What differs between POSIX and Windows: the entry point, setting the
// standard streams up, a single write and waiting for room, and closing
// standard output. sys_posix.cpp (for WASI too) and sys_windows.cpp each
// define what differs; the build picks one.
#ifndef MURVANT_SYS_HPP
#define MURVANT_SYS_HPP

#include <stddef.h>

namespace sys {

// Makes descriptors 1 and 2 take bytes exactly as they are written.
void init();

// Writes all n bytes to fd, retrying short and interrupted writes, and a
// write that says EAGAIN once wait_for_room has waited or was interrupted,
// but gives up after max_idle_attempts such attempts in a row without one
// byte taken. On failure returns false with errno set, that of the last
// attempt. The same on every platform, in sys.cpp.
bool write_all(int fd, const char *p, size_t n);
constexpr unsigned max_idle_attempts = 1000;

// One write of at most n bytes to fd: returns how many were taken, or -1
// with errno set.
long write_once(int fd, const char *p, size_t n);

// After a write to fd said EAGAIN: sleeps until fd can take more bytes
// and returns true, where the platform can tell when that is; otherwise
// returns false with errno set, EINTR where a signal cut the wait short,
// and anything else means the write has failed. Never returns true
// without having waited.
bool wait_for_room(int fd);

// Closes standard output and reports what the close reports: some file
// systems (NFS, FUSE, quotas) tell of a failed write only then.
bool close_stdout();

// The C library's text for errno value code.
const char *reason(int code);

} // namespace sys

#endif
