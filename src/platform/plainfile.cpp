#include "platform/plainfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string not_a_plain_file(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

namespace {

int fail(std::string* why, std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return -1;
}

}  // namespace

int open_plain_file(const char* path, struct stat& status, std::string* why) {
    return open_plain_file_at(AT_FDCWD, path, status, why);
}

int open_plain_file_at(int folder, const char* path, struct stat& status, std::string* why) {
    // Without O_NONBLOCK the open of a FIFO would itself wait for a writer.
    int descriptor = ::openat(folder, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return fail(why, std::strerror(errno));
    // The flag may stay: it means nothing to a regular file, whose reads
    // wait for the device (or a slow file system) as a CD drive's must.
    std::string wrong = ::fstat(descriptor, &status) != 0 ? std::strerror(errno) : not_a_plain_file(status.st_mode);
    if (!wrong.empty()) {
        ::close(descriptor);
        return fail(why, std::move(wrong));
    }
    return descriptor;
}
