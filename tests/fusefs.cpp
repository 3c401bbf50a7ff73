// A tiny FUSE file system for the end-to-end tests, holding three files:
//
//   good   keeps what is written and reads it back
//   eio    takes every write, then fails the flush at close with EIO,
//          as NFS, quotas and many FUSE file systems report errors
//   eagain fails every write with EAGAIN, as some network file systems
//          do, whether the file was opened non-blocking or not
//
// Usage: murvant_fusefs MOUNTPOINT [fuse options]. Without -f it mounts,
// then goes to the background, and writes its process ID to
// MOUNTPOINT.pid, so that whoever unmounts it with fusermount3 -u can wait
// for it to end.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string good;     // the contents of /good, used by one thread only
std::string pid_file; // MOUNTPOINT.pid

bool is(const char *path, const char *name)
{
    return path[0] == '/' && std::strcmp(path + 1, name) == 0;
}

bool known(const char *path)
{
    return is(path, "good") || is(path, "eio") || is(path, "eagain");
}

int fs_getattr(const char *path, struct stat *st, fuse_file_info * /*fi*/)
{
    *st = {};
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (!known(path))
        return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = is(path, "good") ? static_cast<off_t>(good.size()) : 0;
    return 0;
}

int fs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t /*off*/,
               fuse_file_info * /*fi*/, fuse_readdir_flags /*flags*/)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    for (const char *name : {".", "..", "good", "eio", "eagain"})
        fill(buf, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int fs_open(const char *path, fuse_file_info *fi)
{
    if (!known(path))
        return -ENOENT;
    fi->direct_io = 1; // every write reaches us, none sits in the page cache
    return 0;
}

int fs_truncate(const char *path, off_t size, fuse_file_info * /*fi*/)
{
    if (is(path, "good"))
        good.resize(static_cast<std::size_t>(size));
    return 0;
}

int fs_write(const char *path, const char *data, std::size_t size, off_t off,
             fuse_file_info * /*fi*/)
{
    if (is(path, "good")) {
        const auto at = static_cast<std::size_t>(off);
        if (good.size() < at + size)
            good.resize(at + size);
        good.replace(at, size, data, size);
    }
    if (is(path, "eagain"))
        return -EAGAIN;
    return static_cast<int>(size);
}

int fs_read(const char *path, char *data, std::size_t size, off_t off, fuse_file_info * /*fi*/)
{
    if (!is(path, "good"))
        return 0;
    const auto at = static_cast<std::size_t>(off);
    if (at >= good.size())
        return 0;
    const std::size_t n = std::min(size, good.size() - at);
    std::memcpy(data, good.data() + at, n);
    return static_cast<int>(n);
}

int fs_flush(const char *path, fuse_file_info * /*fi*/)
{
    return is(path, "eio") ? -EIO : 0;
}

// Runs in the process that serves the mount, after it has gone to the
// background.
void *fs_init(fuse_conn_info * /*conn*/, fuse_config * /*cfg*/)
{
    std::ofstream(pid_file) << getpid() << '\n';
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    fuse_operations ops{};
    ops.getattr = fs_getattr;
    ops.readdir = fs_readdir;
    ops.open = fs_open;
    ops.truncate = fs_truncate;
    ops.write = fs_write;
    ops.read = fs_read;
    ops.flush = fs_flush;
    ops.init = fs_init;
    if (argc > 1)
        pid_file = std::string(argv[1]) + ".pid";
    // -s: a single thread, which `good` needs.
    static char single_threaded[] = "-s";
    std::vector<char *> args(argv, argv + argc);
    args.push_back(single_threaded);
    args.push_back(nullptr);
    return fuse_main(argc + 1, args.data(), &ops, nullptr);
}
