// A CD file whose reads wait, for the tests of what the program does while
// a read of a slow CD blocks. Preloaded into the program (LD_PRELOAD), it
// makes the reads of one regular file, PELMO_SLOW_FILE, come from a pipe
// outside the CD, PELMO_SLOW_FEED: the first read waits until a test opens
// the pipe, each read waits for what the test writes, and the pipe's end is
// the file's end. The file stays a plain file on the CD, as a list on a
// slow drive is; a named pipe in its place would not be read at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using read_call = ssize_t (*)(int, void*, size_t);
using preadv2_call = ssize_t (*)(int, const struct iovec*, int, off_t, int);

struct slow_file {
    bool known = false;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    int feed = -1;
};

slow_file& slow() {
    static slow_file file;
    return file;
}

// Whether `descriptor` is open on the slow file. Its identity is taken at
// the first read, when the test has made it.
bool is_slow(int descriptor) {
    slow_file& file = slow();
    if (!file.known) {
        const char* path = std::getenv("PELMO_SLOW_FILE");
        struct stat status {};
        file.exists = path != nullptr && ::stat(path, &status) == 0;
        file.device = status.st_dev;
        file.inode = status.st_ino;
        file.known = true;
    }
    struct stat status {};
    return file.exists && ::fstat(descriptor, &status) == 0 && status.st_dev == file.device &&
           status.st_ino == file.inode;
}

ssize_t read_feed(read_call next, void* buffer, size_t count) {
    slow_file& file = slow();
    if (file.feed < 0) {
        const char* feed = std::getenv("PELMO_SLOW_FEED");
        if (feed == nullptr) return 0;
        file.feed = ::open(feed, O_RDONLY | O_CLOEXEC);  // waits for the test to open it
        if (file.feed < 0) return -1;
    }
    return next(file.feed, buffer, count);
}

}  // namespace

extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
    static auto next = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "read"));
    if (is_slow(descriptor)) return read_feed(next, buffer, count);
    return next(descriptor, buffer, count);
}

// A read that must not wait finds nothing ready in the slow file.
extern "C" ssize_t preadv2(int descriptor, const struct iovec* parts, int count, off_t offset, int flags) {
    static auto next = reinterpret_cast<preadv2_call>(::dlsym(RTLD_NEXT, "preadv2"));
    if (is_slow(descriptor)) {
        if ((flags & RWF_NOWAIT) != 0) {
            errno = EAGAIN;
            return -1;
        }
        static auto plain = reinterpret_cast<read_call>(::dlsym(RTLD_NEXT, "read"));
        return count > 0 ? read_feed(plain, parts[0].iov_base, parts[0].iov_len) : 0;
    }
    return next(descriptor, parts, count, offset, flags);
}
