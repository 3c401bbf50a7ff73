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
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        if (pipe2(fd, O_CLOEXEC) != 0)
            fail("pipe2");
    }
    ~Pipe() { close_all(); }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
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

} // namespace

Launcher launcher()
{
    const std::string l = env_or("MURVANT_LAUNCHER", "");
    if (l.empty())
        return Launcher::none;
    const std::string name = l.substr(l.find_last_of('/') + 1);
    if (name.rfind("wine", 0) == 0)
        return Launcher::windows;
    return name.rfind("wasi", 0) == 0 ? Launcher::wasi : Launcher::emulator;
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
    default: throw std::runtime_error("no musl text for errno " + std::to_string(code));
    }
}

Result start(const Options &options)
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
            argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_words(options.env_extra);
    std::vector<char *> envp;
    envp.reserve(env_words.size());
    for (auto &e : env_words)
        envp.push_back(e.data());
    // env_extra overrides: the runner's own value of the same name is left out.
    const auto overridden = [&options](const char *e) {
        return std::any_of(options.env_extra.begin(), options.env_extra.end(), [e](const std::string &x) {
            const std::size_t n = x.find('=') + 1;
            return std::strncmp(e, x.c_str(), n) == 0;
        });
    };
    for (char **e = environ; *e != nullptr; ++e)
        if (!overridden(*e))
            envp.push_back(*e);
    envp.push_back(nullptr);

    Pipe in, out, err;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&fa, err.fd[1], 2);
    switch (options.out) {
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
        // The flag is on the file description, which the child shares.
        if (fcntl(out.fd[1], F_SETFL, fcntl(out.fd[1], F_GETFL) | O_NONBLOCK) != 0)
            fail("fcntl");
        posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
        break;
    case Stdout::file:
        out.close_end(0);
        posix_spawn_file_actions_addopen(&fa, 1, options.path.c_str(),
                                         O_WRONLY | O_TRUNC | (options.open_nonblocking ? O_NONBLOCK : 0), 0);
        break;
    }

    Result result;
    if (options.prefill) {
        const std::string filler(4096, 'z');
        for (;;) {
            const ssize_t n = write(out.fd[1], filler.data(), filler.size());
            if (n <= 0)
                break; // EAGAIN: the pipe is full
            result.prefilled += static_cast<std::size_t>(n);
        }
        result.out.reserve(result.prefilled);
    }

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
    out.close_end(1);
    err.close_end(1);

    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(timeout_s);
    // stdout is left unread until first_read; poll skips a negative fd.
    const auto first_read = clock::now() + std::chrono::milliseconds(options.first_read_ms);
    int out_fd = out.fd[0];
    struct pollfd fds[2] = {{-1, POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    std::string *sink[2] = {&result.out, &result.err};
    const std::size_t chunk[2] = {std::min<std::size_t>(static_cast<std::size_t>(options.read_chunk), 65536), 65536};
    while (out_fd >= 0 || fds[1].fd >= 0) {
        const auto now = clock::now();
        if (now >= first_read && fds[0].fd < 0 && out_fd >= 0) {
            if (options.close_unread) {
                out.close_end(0);
                out_fd = -1;
                continue;
            }
            fds[0].fd = out_fd;
        }
        auto until = deadline;
        if (fds[0].fd < 0 && out_fd >= 0)
            until = std::min(until, first_read);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (now >= deadline) {
            result.timed_out = true;
            kill(pid, SIGKILL);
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
                if (i == 0 && options.read_pause_us > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(options.read_pause_us));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                if (i == 0)
                    out_fd = -1;
            }
        }
    }

    int ws = 0;
    struct rusage ru = {};
    while (wait4(pid, &ws, 0, &ru) < 0)
        if (errno != EINTR)
            fail("wait4");
    result.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000L +
                    (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000L;
    if (WIFEXITED(ws))
        result.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        result.signal = WTERMSIG(ws);
    return result;
}

} // namespace run
