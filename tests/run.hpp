// Starts the murvant binary as a real process and collects what it does.
//
// MURVANT_BIN names the binary. MURVANT_LAUNCHER, when set, is a program
// that runs it (wine, for the Windows build); MURVANT_TIMEOUT caps each
// run in seconds. stdin is a pipe that stays open and is never written.
#ifndef MURVANT_RUN_HPP
#define MURVANT_RUN_HPP

#include <string>
#include <vector>

namespace run {

enum class Stdout {
    pipe,    // read by the test
    closed,  // no descriptor 1 at all
    full,    // /dev/full: every write fails with ENOSPC
    gone,    // a pipe whose reader has already gone away
};

struct Options {
    std::vector<std::string> args;
    bool no_argv = false;        // argc == 0: not even the program's name
    Stdout out = Stdout::pipe;
    bool ignore_sigpipe = false; // start with SIGPIPE ignored
    std::vector<std::string> env_extra;
};

struct Result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 if ended by a signal
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
};

Result start(const Options &options);

inline Result start(const std::vector<std::string> &args)
{
    Options options;
    options.args = args;
    return start(options);
}

// True when the binary runs under a launcher, so process-level cases
// (descriptors, signals, huge argument vectors) cannot be tested.
bool launched();

} // namespace run

#endif
