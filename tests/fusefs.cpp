// A tiny FUSE file system for the end-to-end tests, holding these files:
//
//   good        keeps what is written and reads it back
//   eio         takes every write, then fails the flush at close with EIO,
//               as NFS, quotas and many FUSE file systems report errors
//   close-eintr takes every write, then fails the flush with EINTR
//   eagain      fails every write with EAGAIN, as some network file systems
//               do, whether the file was opened non-blocking or not
//   eintr       fails every write with EINTR
//   full-eio    fails every write with ENOSPC, and then the flush with EIO
//   zero        takes no byte of any write, and says no more than that
//   first       fails the first write since it was opened with EIO, and
//               keeps what every other write gives it, as good does
//   second      the same, failing the second write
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

struct File {
    const char *name;
    int write_error; // what every write says, 0 for success
    int flush_error; // what every flush says
    std::string data; // what was written, kept by good, first and second
    int writes = 0;   // since it was last opened
};

std::string pid_file; // MOUNTPOINT.pid

// Used by one thread only.
File files[] = {
    {"good", 0, 0, {}, 0},   {"eio", 0, EIO, {}, 0},   {"close-eintr", 0, EINTR, {}, 0},
    {"eagain", EAGAIN, 0, {}, 0}, {"eintr", EINTR, 0, {}, 0}, {"full-eio", ENOSPC, EIO, {}, 0},
    {"zero", 0, 0, {}, 0},
    {"first", 0, 0, {}, 0},  {"second", 0, 0, {}, 0},
};

File *find(const char *path)
{
    if (path[0] != '/')
        return nullptr;
    for (auto &f : files)
        if (std::strcmp(path + 1, f.name) == 0)
            return &f;
    return nullptr;
}

bool is(const File &f, const char *name)
{
    return std::strcmp(f.name, name) == 0;
}

// The write since opening that fails, or 0.
int failing_write(const File &f)
{
    return is(f, "first") ? 1 : is(f, "second") ? 2 : 0;
}

bool keeps(const File &f)
{
    return is(f, "good") || failing_write(f) != 0;
}

int fs_getattr(const char *path, struct stat *st, fuse_file_info * /*fi*/)
{
    *st = {};
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    const File *f = find(path);
    if (f == nullptr)
        return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = static_cast<off_t>(f->data.size());
    return 0;
}

int fs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t /*off*/,
               fuse_file_info * /*fi*/, fuse_readdir_flags /*flags*/)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const auto &f : files)
        fill(buf, f.name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int fs_open(const char *path, fuse_file_info *fi)
{
    File *f = find(path);
    if (f == nullptr)
        return -ENOENT;
    f->writes = 0;
    fi->direct_io = 1; // every write reaches us, none sits in the page cache
    return 0;
}

int fs_truncate(const char *path, off_t size, fuse_file_info * /*fi*/)
{
    File *f = find(path);
    if (f == nullptr)
        return -ENOENT;
    if (keeps(*f))
        f->data.resize(static_cast<std::size_t>(size));
    return 0;
}

int fs_write(const char *path, const char *data, std::size_t size, off_t off,
             fuse_file_info * /*fi*/)
{
    File *f = find(path);
    if (f == nullptr)
        return -ENOENT;
    if (f->write_error != 0)
        return -f->write_error;
    if (is(*f, "zero"))
        return 0;
    if (failing_write(*f) != 0 && ++f->writes == failing_write(*f))
        return -EIO;
    if (keeps(*f)) {
        const auto at = static_cast<std::size_t>(off);
        if (f->data.size() < at + size)
            f->data.resize(at + size);
        f->data.replace(at, size, data, size);
    }
    return static_cast<int>(size);
}

int fs_read(const char *path, char *data, std::size_t size, off_t off, fuse_file_info * /*fi*/)
{
    const File *f = find(path);
    if (f == nullptr)
        return -ENOENT;
    const auto at = static_cast<std::size_t>(off);
    if (at >= f->data.size())
        return 0;
    const std::size_t n = std::min(size, f->data.size() - at);
    std::memcpy(data, f->data.data() + at, n);
    return static_cast<int>(n);
}

int fs_flush(const char *path, fuse_file_info * /*fi*/)
{
    const File *f = find(path);
    return f == nullptr ? -ENOENT : -f->flush_error;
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
    // -s: a single thread, which the files' state needs.
    static char single_threaded[] = "-s";
    std::vector<char *> args(argv, argv + argc);
    args.push_back(single_threaded);
    args.push_back(nullptr);
    return fuse_main(argc + 1, args.data(), &ops, nullptr);
}
