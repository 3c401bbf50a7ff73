// Benchmark helper. Arguments come from a file, one per line, and reach the
// program through execve, so the shell's limits play no part.
//
//   launch gen KIND SEED COUNT FILE   write a workload: mixed, nonneg, onechar
//   launch exec FILE CMD [ARG...]     exec CMD ARG... followed by the file's arguments
//   launch time RUNS FILE A... -- B...
//                                     run A and B in turns with the file's arguments,
//                                     stdout a pipe that is read and dropped; print
//                                     the median of wall(A)/wall(B), both medians,
//                                     the lowest and highest ratio, then the same
//                                     three ratios of the children's CPU time
//                                     (user plus system) over the same pairs
//   launch batch RUNS COUNT FILE A... -- B...
//                                     the same, each time a batch of COUNT runs
//   launch faults FILE CMD...         the fewest minor page faults of 5 runs
//   launch block                      the tool's write size in bytes
#include "murvant.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void die(const std::string &why)
{
    (void)std::fprintf(stderr, "launch: %s\n", why.c_str());
    std::exit(2);
}

std::vector<std::string> read_args(const char *file)
{
    std::ifstream in(file);
    if (!in)
        die(std::string("cannot read ") + file);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

int gen(const std::string &kind, std::uint64_t seed, long count, const char *file)
{
    std::FILE *f = std::fopen(file, "w");
    if (f == nullptr)
        die(std::string("cannot write ") + file);
    std::uint64_t x = seed;
    auto next = [&x] { // splitmix64: fixed seed, same workload everywhere
        std::uint64_t z = (x += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    };
    for (long i = 0; i < count; ++i) {
        const std::uint64_t r = next();
        long long v = 0;
        if (kind == "onechar") {
            (void)std::fprintf(f, "%c\n", static_cast<char>('0' + r % 10));
            continue;
        }
        if (kind == "nonneg") {
            v = static_cast<long long>(r % 65536);
        } else { // mixed: bytes of both signs, values above 255 and below -256
            switch (r % 4) {
            case 0: v = static_cast<long long>(r >> 8) % 256; break;
            case 1: v = -1 - static_cast<long long>((r >> 8) % 256); break;
            case 2: v = 256 + static_cast<long long>((r >> 8) % 100000); break;
            default: v = -257 - static_cast<long long>((r >> 8) % 100000); break;
            }
        }
        (void)std::fprintf(f, "%lld\n", v);
    }
    // A failed fprintf leaves the stream's error flag set.
    const bool failed = std::ferror(f) != 0;
    return std::fclose(f) == 0 && !failed ? 0 : 2;
}

std::vector<char *> argv_of(std::vector<std::string> &cmd, std::vector<std::string> &args)
{
    std::vector<char *> v;
    v.reserve(cmd.size() + args.size() + 1);
    for (auto &w : cmd)
        v.push_back(&w[0]);
    for (auto &w : args)
        v.push_back(&w[0]);
    v.push_back(nullptr);
    return v;
}

// Seconds of one run, or of a batch: its wall time and the CPU time
// (user plus system) that the child used.
struct Times {
    double wall = 0;
    double cpu = 0;
};

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs argv once with stdout a pipe that is read and dropped; returns its
// times, and the minor page faults in *faults if given.
Times run_once(std::vector<char *> &argv, long *faults = nullptr)
{
    int fd[2];
    if (pipe(fd) != 0)
        die("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    posix_spawn_file_actions_addclose(&fa, fd[1]);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        die(std::string("cannot start ") + argv[0]);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    static char buf[1 << 16];
    while (read(fd[0], buf, sizeof buf) > 0) {
    }
    close(fd[0]);
    int ws = 0;
    struct rusage ru = {};
    wait4(pid, &ws, 0, &ru);
    const auto t1 = std::chrono::steady_clock::now();
    if (faults != nullptr)
        *faults = ru.ru_minflt;
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0)
        die(std::string(argv[0]) + " failed");
    return {std::chrono::duration<double>(t1 - t0).count(), seconds(ru.ru_utime) + seconds(ru.ru_stime)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "gen" && argc == 6)
        return gen(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtol(argv[4], nullptr, 10), argv[5]);
    if (mode == "exec" && argc >= 4) {
        std::vector<std::string> cmd(argv + 3, argv + argc);
        auto args = read_args(argv[2]);
        auto v = argv_of(cmd, args);
        execvp(v[0], v.data());
        die(std::string("cannot exec ") + v[0]);
    }
    if ((mode == "time" && argc >= 7) || (mode == "batch" && argc >= 8)) {
        const bool batch = mode == "batch";
        const long runs = std::strtol(argv[2], nullptr, 10);
        const long count = batch ? std::strtol(argv[3], nullptr, 10) : 1;
        int i = batch ? 4 : 3;
        auto args = read_args(argv[i++]);
        std::vector<std::string> a;
        std::vector<std::string> b;
        for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
            a.emplace_back(argv[i]);
        for (++i; i < argc; ++i)
            b.emplace_back(argv[i]);
        auto va = argv_of(a, args);
        auto vb = argv_of(b, args);
        auto run_batch = [count](std::vector<char *> &v) {
            Times t;
            for (long k = 0; k < count; ++k) {
                const Times one = run_once(v);
                t.wall += one.wall;
                t.cpu += one.cpu;
            }
            return t;
        };
        std::vector<double> ta;
        std::vector<double> tb;
        std::vector<double> ratio;
        std::vector<double> cpu_ratio;
        run_once(va); // warm the page cache for both
        run_once(vb);
        for (long r = 0; r < runs; ++r) {
            // Alternate the order so neither side always runs second.
            const bool a_first = r % 2 == 0;
            const Times x = a_first ? run_batch(va) : Times{};
            const Times y = run_batch(vb);
            const Times xa = a_first ? x : run_batch(va);
            ta.push_back(xa.wall);
            tb.push_back(y.wall);
            ratio.push_back(xa.wall / y.wall);
            // A side too short for the clock to see has no CPU ratio.
            if (y.cpu > 0)
                cpu_ratio.push_back(xa.cpu / y.cpu);
        }
        if (cpu_ratio.empty())
            die("no CPU time measured for " + b.front());
        const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
        const auto [cpu_lo, cpu_hi] = std::minmax_element(cpu_ratio.begin(), cpu_ratio.end());
        std::printf("%.4f %.6f %.6f %.4f %.4f %.4f %.4f %.4f\n", median(ratio), median(ta), median(tb), *lo, *hi,
                    median(cpu_ratio), *cpu_lo, *cpu_hi);
        return 0;
    }
    if (mode == "faults" && argc >= 4) {
        std::vector<std::string> cmd(argv + 3, argv + argc);
        auto args = read_args(argv[2]);
        auto v = argv_of(cmd, args);
        long fewest = -1;
        for (int r = 0; r < 5; ++r) {
            long f = 0;
            run_once(v, &f);
            if (fewest < 0 || f < fewest)
                fewest = f;
        }
        std::printf("%ld\n", fewest);
        return 0;
    }
    if (mode == "block" && argc == 2) {
        std::printf("%zu\n", murvant::block);
        return 0;
    }
    die("usage: launch gen KIND SEED COUNT FILE | exec FILE CMD... | time RUNS FILE A... -- B..."
        " | batch RUNS COUNT FILE A... -- B... | faults FILE CMD... | block");
}
