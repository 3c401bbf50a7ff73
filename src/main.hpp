// murvant: writes each decimal argument as a hexadecimal byte pair.
//
// Pairs are gathered in a fixed buffer and written in blocks of
// murvant::block bytes, the last one shorter, so the output costs one
// write call per block. Every write is checked, and so is the final close
// of standard output: a failure prints one line on stderr and exits with
// status 1.
//
// The platform's entry point runs the program with the arguments as the
// system holds them: main (sys_posix.cpp) with bytes, wmain
// (sys_windows.cpp) with UTF-16, which it receives before any code page
// can map a character to a look-alike digit, sign or space. Only that
// entry point includes this file, so the program is compiled into it.
#ifndef MURVANT_MAIN_HPP
#define MURVANT_MAIN_HPP

#include "murvant.hpp"
#include "sys.hpp"

#include <errno.h>
#include <string.h>

namespace program {

using murvant::block;

static int write_error()
{
    static constexpr char prefix[] = "murvant: write error: ";
    const char *reason = sys::reason(errno);
    char line[256];
    size_t n = sizeof prefix - 1;
    memcpy(line, prefix, n);
    for (; *reason != '\0' && n < sizeof line - 1; ++reason)
        line[n++] = *reason;
    line[n++] = '\n';
    // Nothing more can be done if stderr fails too; the status still says it.
    (void)sys::write_all(2, line, n);
    return 1;
}

// Internal linkage: the one call is compiled into the entry point.
template <class Char>
static int run(int argc, Char *argv[])
{
    static char buf[block + murvant::pair_max];
    size_t n = 0;

    // With no arguments nothing is written or closed, so a closed stdout
    // is no error.
    if (argc < 2)
        return 0;
    for (int a = 1; a < argc; ++a) {
        n += murvant::format_pair(murvant::convert(argv[a]), buf + n);
        if (n >= block) {
            if (!sys::write_all(1, buf, block))
                return write_error();
            // The tail is less than one pair; copying a whole pair's room
            // needs no size check and no library call.
            n -= block;
            memcpy(buf, buf + block, murvant::pair_max);
        }
    }
    if (!sys::write_all(1, buf, n) || !sys::close_stdout())
        return write_error();
    return 0;
}

} // namespace program

#endif
