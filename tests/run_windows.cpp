// The Windows side of run.hpp: the runner is itself a Windows program and
// starts the binary with CreateProcessW. Its standard streams are named
// pipes, so that the runner sets their size and, for Stdout::nonblocking,
// makes the binary's end PIPE_NOWAIT; a thread reads each of stdout and
// stderr as the options ask.
#include "run.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <stdexcept>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace run {
namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string(what) + ": system error " + std::to_string(GetLastError()));
}

// UTF-8 to UTF-16; a byte that is no UTF-8 becomes U+FFFD, as wine makes
// it of a Linux command line.
std::wstring widen(const std::string &s)
{
    if (s.empty())
        return {};
    const int size = static_cast<int>(s.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    if (n == 0 || MultiByteToWideChar(CP_UTF8, 0, s.data(), size, w.data(), n) != n)
        fail("MultiByteToWideChar");
    return w;
}

std::string narrow(const std::wstring &w)
{
    if (w.empty())
        return {};
    const int size = static_cast<int>(w.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    if (n == 0 || WideCharToMultiByte(CP_UTF8, 0, w.data(), size, s.data(), n, nullptr, nullptr) != n)
        fail("WideCharToMultiByte");
    return s;
}

// The runner's settings, from the process's environment (set_env).
std::string env_or(const char *name, const char *fallback)
{
    const std::wstring wname = widen(name);
    const DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n <= 1)
        return fallback;
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(wname.c_str(), value.data(), n));
    return narrow(value);
}

// One argument as the runtime's command-line parser reads it back:
// quoted, with the backslashes before a quote or the closing quote doubled.
void append_quoted(std::wstring &line, const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) { reset(handle); }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    void close()
    {
        if (h != nullptr)
            (void)CloseHandle(h);
        h = nullptr;
    }
    // Takes handle, a failed call's INVALID_HANDLE_VALUE as none.
    void reset(HANDLE handle)
    {
        close();
        h = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
};

// A named pipe: server, the runner's end, reads; client, the binary's,
// writes (or, for stdin, the other way round), and only it is inherited.
// size is the pipe's buffer, 0 for the system's own.
struct Pipe {
    Handle server, client;
    Pipe(bool inbound, DWORD size)
    {
        static std::atomic<unsigned> count{0};
        const std::wstring name = L"\\\\.\\pipe\\murvant-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(count++);
        server.reset(CreateNamedPipeW(name.c_str(),
                                         (inbound ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND) |
                                             FILE_FLAG_FIRST_PIPE_INSTANCE,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, size, size, 0, nullptr));
        if (server.h == nullptr)
            fail("CreateNamedPipeW");
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        // FILE_WRITE_ATTRIBUTES lets the runner set the client's mode.
        const DWORD access = inbound ? GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES : GENERIC_READ;
        client.reset(CreateFileW(name.c_str(), access, 0, &inherit, OPEN_EXISTING, 0, nullptr));
        if (client.h == nullptr)
            fail("CreateFileW on a pipe");
    }
};

// Reads h into sink, as Options asks of stdout when out is true: a first
// read only after first_read_ms (or a close then, with close_unread),
// read_chunk at a time with read_pause_us between, a close once
// close_after bytes are in, and the time from the first read to the last
// byte in result.drain_ms. Ends when the writers have all gone.
void drain(Handle &h, std::string &sink, const Options &o, bool out, Result &result)
{
    if (out && o.first_read_ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(o.first_read_ms));
    if (out && o.close_unread) {
        h.close();
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    const DWORD chunk = out ? static_cast<DWORD>(std::min(std::max(o.read_chunk, 1), 65536)) : 65536;
    static thread_local char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (ReadFile(h.h, buf, chunk, &n, nullptr) == 0 || n == 0)
            break; // ERROR_BROKEN_PIPE: every writer has gone
        sink.append(buf, n);
        if (!out)
            continue;
        result.drain_ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
        if (o.read_pause_us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(o.read_pause_us));
        if (o.close_after > 0 && sink.size() >= result.prefilled + static_cast<std::size_t>(o.close_after))
            break;
    }
    h.close();
}

// Whether the runner runs under wine, which tells no other process's CPU
// time (it says 0), but does tell that of another process's thread.
bool under_wine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The user and kernel time of process, in ms; under wine, that of thread,
// its main thread, which does all of murvant's work.
long cpu_ms_of(HANDLE process, HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    const BOOL ok = under_wine() ? GetThreadTimes(thread, &created, &exited, &kernel, &user)
                                 : GetProcessTimes(process, &created, &exited, &kernel, &user);
    if (ok == 0)
        fail("GetProcessTimes");
    const auto ticks = [](const FILETIME &t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<long>((ticks(kernel) + ticks(user)) / 10000);
}

// The environment block of the binary: the runner's own, but for the
// names that extra sets, and extra.
std::wstring environment_with(const std::vector<std::string> &extra)
{
    std::wstring block;
    const auto overridden = [&extra](const std::wstring &e) {
        return std::any_of(extra.begin(), extra.end(), [&e](const std::string &x) {
            const std::wstring name = widen(x.substr(0, x.find('=')) + "=");
            return _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
        });
    };
    wchar_t *env = GetEnvironmentStringsW();
    if (env == nullptr)
        fail("GetEnvironmentStringsW");
    for (const wchar_t *e = env; *e != L'\0'; e += std::wcslen(e) + 1)
        if (!overridden(e))
            block.append(e).push_back(L'\0');
    (void)FreeEnvironmentStringsW(env);
    for (const auto &x : extra)
        block.append(widen(x)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

} // namespace

bool writable(const char *path)
{
    const HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    (void)CloseHandle(h);
    return true;
}

// A command line holds 32,767 UTF-16 units, environment aside.
long arg_max()
{
    return 32767;
}

std::size_t environment_size()
{
    return 0;
}

// In the runtime's copy of the environment, which std::getenv reads, and
// in the process's, which the binary inherits.
void set_env(const std::string &name, const std::string &value)
{
    if (_putenv_s(name.c_str(), value.c_str()) != 0 ||
        SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str()) == 0)
        fail("setting the environment");
}

Launcher launcher()
{
    return Launcher::none;
}

bool windows()
{
    return true;
}

bool wine()
{
    return under_wine();
}

std::string cannot(const Options &options)
{
    switch (options.out) {
    case Stdout::full:
        return "Windows has no /dev/full";
    case Stdout::socketpair:
        return "the Windows runner gives the binary no socket";
    case Stdout::pty:
        return "Windows has no pseudo-terminal; its console is no stream of bytes";
    case Stdout::socket_timeout:
        return "the Windows runner gives the binary no socket, and Windows has no job control";
    default:
        break;
    }
    if (options.toggle_nonblocking && options.out != Stdout::nonblocking)
        return "the Windows runner flips the mode of its PIPE_NOWAIT pipe alone";
    if (options.stop_every_ms > 0)
        return "Windows has no job control to stop and continue the binary";
    if (options.unread_input)
        return "the Windows runner gives the binary's stdout no input";
    if (options.stderr_full)
        return "the Windows runner does not fill the binary's stderr";
    return "";
}

// The binary's C runtime is Microsoft's, as the runner's is.
std::string reason(int code)
{
    char text[128];
    if (strerror_s(text, sizeof text, code) != 0)
        throw std::runtime_error("no text for errno " + std::to_string(code));
    return text;
}

Result start_once(const Options &options)
{
    const std::string bin = env_or("MURVANT_BIN", "");
    if (bin.empty())
        throw std::runtime_error("MURVANT_BIN is not set");
    if (!cannot(options).empty())
        throw std::runtime_error(cannot(options));
    const long timeout_s = options.timeout_s > 0
                               ? options.timeout_s
                               : std::strtol(env_or("MURVANT_TIMEOUT", "60").c_str(), nullptr, 10);

    const std::wstring program = widen(bin);
    std::wstring line;
    if (!options.no_argv)
        append_quoted(line, program);
    for (const auto &a : options.args) {
        line += L' ';
        append_quoted(line, widen(a));
    }
    std::wstring env = environment_with(options.env_extra);

    Pipe in(false, 0);
    Pipe err(true, 0);
    // A pipe that does not wait holds one page too, so that murvant's
    // writes fill it.
    const bool small = options.out == Stdout::small_pipe || options.out == Stdout::nonblocking;
    Pipe out(true, small ? 4096 : 65536);
    HANDLE child_out = out.client.h;
    Handle file;
    switch (options.out) {
    case Stdout::closed:
        child_out = nullptr;
        break;
    case Stdout::gone:
        // The reader closes before the child starts, so no write can succeed.
        out.server.close();
        break;
    case Stdout::unclosable:
        // The flag goes with the handle into the child.
        if (SetHandleInformation(out.client.h, HANDLE_FLAG_PROTECT_FROM_CLOSE, HANDLE_FLAG_PROTECT_FROM_CLOSE) == 0)
            fail("SetHandleInformation");
        break;
    case Stdout::nonblocking: {
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        if (SetNamedPipeHandleState(out.client.h, &mode, nullptr, nullptr) == 0)
            fail("SetNamedPipeHandleState");
        break;
    }
    case Stdout::file:
    case Stdout::read_only: {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        const bool write = options.out == Stdout::file;
        file.reset(CreateFileW(widen(options.path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING,
                               0, nullptr));
        if (file.h == nullptr)
            fail("CreateFileW");
        child_out = file.h;
        out.server.close();
        break;
    }
    default:
        break;
    }

    Result result;
    result.command = command_of(options);
    if (options.prefill) {
        // Only a pipe that does not wait says when it is full.
        const std::string filler(4096, 'z');
        for (;;) {
            DWORD n = 0;
            if (WriteFile(out.client.h, filler.data(), static_cast<DWORD>(filler.size()), &n, nullptr) == 0 || n == 0)
                break;
            result.prefilled += n;
        }
    }

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.client.h;
    si.hStdOutput = child_out;
    si.hStdError = err.client.h;
    PROCESS_INFORMATION pi = {};
    // wine's own failure to start it goes back to run::start, which makes
    // it again.
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, env.data(),
                       nullptr, &si, &pi) == 0) {
        if (GetLastError() != ERROR_INTERNAL_ERROR || !under_wine())
            fail("CreateProcessW");
        result.not_started = "CreateProcessW: system error " + std::to_string(ERROR_INTERNAL_ERROR);
        return result;
    }
    Handle process(pi.hProcess);
    Handle thread(pi.hThread);
    // Only the child holds its ends now, so a read ends when it does; the
    // child's copy of an unclosable handle stays so. With
    // toggle_nonblocking the runner keeps its copy of stdout's end, the
    // same pipe end as the child's, and flips it between PIPE_WAIT and
    // PIPE_NOWAIT every 100 µs until the child ends.
    if (options.out == Stdout::unclosable)
        (void)SetHandleInformation(out.client.h, HANDLE_FLAG_PROTECT_FROM_CLOSE, 0);
    std::atomic<bool> ended{false};
    std::atomic<DWORD> toggle_error{0};
    std::thread toggler;
    if (options.toggle_nonblocking)
        toggler = std::thread([&out, &ended, &toggle_error] {
            for (bool nowait = true; !ended; nowait = !nowait) {
                DWORD mode = PIPE_READMODE_BYTE | (nowait ? PIPE_NOWAIT : PIPE_WAIT);
                if (SetNamedPipeHandleState(out.client.h, &mode, nullptr, nullptr) == 0) {
                    toggle_error = GetLastError();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    else
        out.client.close();
    err.client.close();
    file.close();

    std::thread out_reader;
    if (out.server.h != nullptr)
        out_reader = std::thread(drain, std::ref(out.server), std::ref(result.out), std::cref(options), true,
                                 std::ref(result));
    std::thread err_reader(drain, std::ref(err.server), std::ref(result.err), std::cref(options), false,
                           std::ref(result));

    const DWORD waited = WaitForSingleObject(process.h, static_cast<DWORD>(timeout_s * 1000));
    if (waited != WAIT_OBJECT_0) {
        // Timed out, or the wait itself failed: either way the process goes,
        // so that the readers see their pipes end.
        result.timed_out = waited == WAIT_TIMEOUT;
        (void)TerminateProcess(process.h, 1);
        (void)WaitForSingleObject(process.h, INFINITE);
    }
    ended = true;
    if (toggler.joinable())
        toggler.join();
    out.client.close();
    err_reader.join();
    if (out_reader.joinable())
        out_reader.join();
    if (waited == WAIT_FAILED)
        fail("WaitForSingleObject");
    // A flag that stopped flipping would let the case pass untested.
    if (toggle_error != 0)
        throw std::runtime_error("SetNamedPipeHandleState while the binary ran: system error " +
                                 std::to_string(toggle_error.load()));
    in.server.close();

    DWORD code = 0;
    if (GetExitCodeProcess(process.h, &code) == 0)
        fail("GetExitCodeProcess");
    result.status = static_cast<int>(code);
    result.cpu_ms = cpu_ms_of(process.h, thread.h);
    return result;
}

} // namespace run
