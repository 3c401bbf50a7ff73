#include "run.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// POSIX has every program declare it for itself; glibc declares it too,
// under _GNU_SOURCE.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace run {
namespace {

std::string env_or(const char *name, const char *fallback)
{
    const char *v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void set_flag(int fd, int get, int set, int flag)
{
    const int flags = fcntl(fd, get);
    if (flags < 0 || fcntl(fd, set, flags | flag) != 0)
        fail("fcntl");
}

// Two connected descriptors: fd[0] is the runner's end, fd[1] the child's.
// Neither is inherited by the child as it is; a file action gives it fd[1].
struct Pipe {
    int fd[2] = {-1, -1};
    enum Kind : unsigned char { pipe, socketpair, pty };
    explicit Pipe(Kind kind = pipe)
    {
        if (kind == pipe && ::pipe(fd) != 0)
            fail("pipe");
        if (kind == socketpair && ::socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0)
            fail("socketpair");
        if (kind == pty)
            open_pty();
        set_flag(fd[0], F_GETFD, F_SETFD, FD_CLOEXEC);
        set_flag(fd[1], F_GETFD, F_SETFD, FD_CLOEXEC);
    }
    ~Pipe() { close_all(); }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    // The master is the runner's end. Raw output: the bytes arrive as
    // written, with no \n made \r\n. Input is neither echoed into the
    // output nor held back until a line end.
    void open_pty()
    {
        fd[0] = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd[0] < 0)
            fail("posix_openpt");
        if (grantpt(fd[0]) != 0 || unlockpt(fd[0]) != 0)
            fail("grantpt");
        const char *name = ptsname(fd[0]);
        if (name == nullptr)
            fail("ptsname");
        fd[1] = open(name, O_RDWR | O_NOCTTY);
        if (fd[1] < 0)
            fail("open pty");
        struct termios t = {};
        if (tcgetattr(fd[1], &t) != 0)
            fail("tcgetattr");
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        if (tcsetattr(fd[1], TCSANOW, &t) != 0)
            fail("tcsetattr");
    }
    void close_end(int i)
    {
        if (fd[i] >= 0)
            ::close(fd[i]);
        fd[i] = -1;
    }
    void close_all()
    {
        close_end(0);
        close_end(1);
    }
};

// A process that turns O_NONBLOCK on and off on fd's file description
// every 100 µs until it is killed: the flag murvant reads after a failed
// write need not be the one that write saw.
pid_t start_toggler(int fd, const Pipe &in, const Pipe &out, const Pipe &err)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        fail("fcntl");
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid > 0)
        return pid;
    // Only the descriptor it flips: the others' ends must close with the
    // runner's.
    ::close(in.fd[1]);
    ::close(out.fd[0]);
    ::close(err.fd[0]);
    const struct timespec pause = {0, 100000};
    for (;;) {
        (void)fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        (void)nanosleep(&pause, nullptr);
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        (void)nanosleep(&pause, nullptr);
    }
}

// The toggler holds stdout open: it is stopped when murvant goes, which
// closes stderr, or when the run is cut short, and waited for last.
struct Toggler {
    pid_t pid = -1;
    Toggler() = default;
    ~Toggler()
    {
        stop();
        while (pid > 0 && waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Toggler(const Toggler &) = delete;
    Toggler &operator=(const Toggler &) = delete;
    void stop() const
    {
        if (pid > 0)
            (void)kill(pid, SIGKILL);
    }
};

// The user and system time of the children waited for so far, in µs.
long long children_cpu_us()
{
    struct rusage ru = {};
    if (getrusage(RUSAGE_CHILDREN, &ru) != 0)
        fail("getrusage");
    return (static_cast<long long>(ru.ru_utime.tv_sec) + ru.ru_stime.tv_sec) * 1000000LL +
           ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
}

// A pipe of one page, 4 KiB, where the system can make one.
void shrink(const Pipe &p)
{
#ifdef F_SETPIPE_SZ
    if (fcntl(p.fd[1], F_SETPIPE_SZ, 4096) < 0)
        fail("fcntl F_SETPIPE_SZ");
#else
    (void)p;
#endif
}

// Writes to fd, O_NONBLOCK, until it is full; returns how many bytes.
std::size_t fill(int fd)
{
    const std::string filler(4096, 'z');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = write(fd, filler.data(), filler.size());
        if (n <= 0)
            return filled; // EAGAIN: the pipe is full
        filled += static_cast<std::size_t>(n);
    }
}

Pipe::Kind kind_of(Stdout out)
{
    if (out == Stdout::socketpair || out == Stdout::socket_timeout)
        return Pipe::socketpair;
    if (out == Stdout::pty)
        return Pipe::pty;
    return Pipe::pipe;
}

} // namespace

bool writable(const char *path)
{
    return access(path, W_OK) == 0;
}

long arg_max()
{
    return sysconf(_SC_ARG_MAX);
}

std::size_t environment_size()
{
    std::size_t n = 0;
    for (char **e = environ; *e != nullptr; ++e)
        n += std::strlen(*e) + 1 + sizeof(char *);
    return n;
}

void set_env(const std::string &name, const std::string &value)
{
    if (setenv(name.c_str(), value.c_str(), 1) != 0)
        fail("setenv");
}

bool windows()
{
    return launcher() == Launcher::windows;
}

bool wine()
{
    return launcher() == Launcher::windows;
}

std::string cannot(const Options &options)
{
    if (options.out == Stdout::unclosable)
        return "no POSIX descriptor fails to close but by its file system, as the FUSE cases have it";
#ifndef F_SETPIPE_SZ
    if (options.out == Stdout::small_pipe)
        return "this system cannot shrink a pipe (Linux's F_SETPIPE_SZ)";
#else
    (void)options;
#endif
    return "";
}

Launcher launcher()
{
    const std::string kind = env_or("MURVANT_LAUNCHER_KIND", "none");
    if (kind == "none" && env_or("MURVANT_LAUNCHER", "").empty())
        return Launcher::none;
    if (kind == "wine")
        return Launcher::windows;
    if (kind == "qemu")
        return Launcher::emulator;
    if (kind == "node")
        return Launcher::wasi;
    throw std::runtime_error("MURVANT_LAUNCHER_KIND is '" + kind + "' for MURVANT_LAUNCHER '" +
                             env_or("MURVANT_LAUNCHER", "") + "': none, qemu, wine or node");
}

std::string reason(int code)
{
    if (env_or("MURVANT_LIBC", "") != "musl")
        return std::strerror(code);
    // musl's own texts for the errors the tests provoke; EIO's is not
    // glibc's.
    switch (code) {
    case EBADF: return "Bad file descriptor";
    case ENOSPC: return "No space left on device";
    case EPIPE: return "Broken pipe";
    case EIO: return "I/O error";
    case EAGAIN: return "Resource temporarily unavailable";
    case EINTR: return "Interrupted system call";
    default: throw std::runtime_error("no musl text for errno " + std::to_string(code));
    }
}

Result start_once(const Options &options)
{
    const std::string bin = env_or("MURVANT_BIN", "");
    if (bin.empty())
        throw std::runtime_error("MURVANT_BIN is not set");
    const std::string launcher_path = env_or("MURVANT_LAUNCHER", "");
    const long timeout_s = options.timeout_s > 0
                               ? options.timeout_s
                               : std::strtol(env_or("MURVANT_TIMEOUT", "60").c_str(), nullptr, 10);

    std::vector<std::string> words;
    if (!launcher_path.empty())
        words.push_back(launcher_path);
    words.push_back(bin);
    words.insert(words.end(), options.args.begin(), options.args.end());
    std::vector<char *> argv;
    if (!options.no_argv)
        for (auto &w : words)
            argv.push_back(&w[0]);
    argv.push_back(nullptr);

    std::vector<std::string> env_words(options.env_extra);
    std::vector<char *> envp;
    envp.reserve(env_words.size());
    for (auto &e : env_words)
        envp.push_back(&e[0]);
    // env_extra overrides: the runner's own value of the same name is left out.
    const auto overridden = [&options](const char *e) {
        return std::any_of(options.env_extra.begin(), options.env_extra.end(), [e](const std::string &x) {
            const std::string name = x.substr(0, x.find('=')) + "=";
            return std::strncmp(e, name.c_str(), name.size()) == 0;
        });
    };
    for (char **e = environ; *e != nullptr; ++e)
        if (!overridden(*e))
            envp.push_back(*e);
    envp.push_back(nullptr);

    Pipe in, out(kind_of(options.out)), err;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&fa, err.fd[1], 2);
    switch (options.out) {
    case Stdout::small_pipe:
        shrink(out);
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    case Stdout::pipe:
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    case Stdout::closed:
        posix_spawn_file_actions_addclose(&fa, 1);
        break;
    case Stdout::full:
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Stdout::gone:
        // The reader closes before the child starts, so no write can succeed.
        out.close_end(0);
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    case Stdout::nonblocking:
    case Stdout::socketpair:
    case Stdout::pty:
        // The flag is on the file description, which the child shares.
        set_flag(out.fd[1], F_GETFL, F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    case Stdout::socket_timeout: {
        const struct timeval timeout = {10, 0};
        if (setsockopt(out.fd[1], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
            fail("setsockopt");
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    }
    case Stdout::file:
        out.close_end(0);
        posix_spawn_file_actions_addopen(&fa, 1, options.path.c_str(),
                                         O_WRONLY | O_TRUNC | (options.open_nonblocking ? O_NONBLOCK : 0), 0);
        break;
    case Stdout::read_only:
        out.close_end(0);
        posix_spawn_file_actions_addopen(&fa, 1, options.path.c_str(), O_RDONLY, 0);
        break;
    case Stdout::unclosable:
        throw std::runtime_error(cannot(options));
    }

    Result result;
    result.command = command_of(options);
    if (options.prefill) {
        result.prefilled = fill(out.fd[1]);
        result.out.reserve(result.prefilled);
    }
    std::size_t err_filled = 0;
    if (options.stderr_full) {
        set_flag(err.fd[1], F_GETFL, F_SETFL, O_NONBLOCK);
        err_filled = fill(err.fd[1]);
    }
    // Input waiting on the child's own descriptor, which a poll() for
    // room alone never sees.
    if (options.unread_input && write(out.fd[0], "i", 1) != 1)
        fail("write");

    // The test process ignores SIGPIPE; each child gets the disposition
    // its case asks for.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t def;
    sigemptyset(&def);
    if (!options.ignore_sigpipe)
        sigaddset(&def, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &def);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    const char *path = launcher_path.empty() ? bin.c_str() : launcher_path.c_str();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, path, &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        fail("posix_spawn");
    }
    in.close_end(0);
    err.close_end(1);
    Toggler toggler;
    if (options.toggle_nonblocking)
        toggler.pid = start_toggler(out.fd[1], in, out, err);
    out.close_end(1);

    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(timeout_s);
    // stdout, and with stderr_full stderr, is left unread until first_read;
    // poll skips a negative fd.
    const auto first_read = clock::now() + std::chrono::milliseconds(options.first_read_ms);
    const auto stop_every = std::chrono::milliseconds(options.stop_every_ms);
    auto next_stop = clock::now() + stop_every;
    int out_fd = out.fd[0];
    int err_fd = err.fd[0];
    struct pollfd fds[2] = {{-1, POLLIN, 0}, {options.stderr_full ? -1 : err_fd, POLLIN, 0}};
    std::string *sink[2] = {&result.out, &result.err};
    const std::size_t chunk[2] = {std::min<std::size_t>(static_cast<std::size_t>(options.read_chunk), 65536), 65536};
    while (out_fd >= 0 || err_fd >= 0) {
        const auto now = clock::now();
        if (now >= first_read && fds[0].fd < 0 && out_fd >= 0) {
            if (options.close_unread) {
                out.close_end(0);
                out_fd = -1;
                continue;
            }
            fds[0].fd = out_fd;
        }
        if (now >= first_read)
            fds[1].fd = err_fd;
        auto until = deadline;
        if ((fds[0].fd < 0 && out_fd >= 0) || (fds[1].fd < 0 && err_fd >= 0))
            until = std::min(until, first_read);
        if (options.stop_every_ms > 0 && err_fd >= 0) {
            // As job control does: a blocked write wakes up, stops, goes on.
            if (now >= next_stop) {
                (void)kill(pid, SIGSTOP);
                (void)kill(pid, SIGCONT);
                next_stop = now + stop_every;
            }
            until = std::min(until, next_stop);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (now >= deadline) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            toggler.stop();
            break;
        }
        const int ready = poll(fds, 2, static_cast<int>(std::max<long long>(left.count(), 1)));
        if (ready < 0 && errno != EINTR)
            fail("poll");
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, chunk[i]);
            if (n > 0) {
                sink[i]->append(buf, static_cast<std::size_t>(n));
                if (i == 0)
                    result.drain_ms = static_cast<long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - first_read).count());
                if (i == 0 && options.read_pause_us > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(options.read_pause_us));
                if (i == 0 && options.close_after > 0 &&
                    result.out.size() >= result.prefilled + static_cast<std::size_t>(options.close_after)) {
                    out.close_end(0);
                    fds[0].fd = -1;
                    out_fd = -1;
                }
            } else if (n == 0 || errno != EINTR) {
                // The end, or EIO from a pty's master once the child is gone.
                fds[i].fd = -1;
                if (i == 0)
                    out_fd = -1;
                if (i == 1) {
                    err_fd = -1;
                    toggler.stop();
                }
            }
        }
    }
    result.err.erase(0, err_filled);

    // The children's time grows by this child's alone: the runner starts
    // one at a time, and the toggler is waited for only after it.
    int ws = 0;
    const long long cpu_before = children_cpu_us();
    while (waitpid(pid, &ws, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    result.cpu_ms = static_cast<long>((children_cpu_us() - cpu_before) / 1000);

    if (WIFEXITED(ws))
        result.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        result.signal = WTERMSIG(ws);
    return result;
}

} // namespace run
