#include "platform/dos/runlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

#include "platform/dos/dospath.h"

RunLock::~RunLock() { release(); }

bool RunLock::take(const char* datapath, Kind kind, void (*onwait)()) {
    release();
    std::string folder = datapath;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::string host = dos_host_path_for_create((folder + runlockname).c_str());
    if (host.empty()) return false;
    // A reader may only be able to read the folder: it then opens an
    // existing lock file read-only, which flock allows to lock shared.
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && kind == shared) fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int operation = kind == exclusive ? LOCK_EX : LOCK_SH;
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) {
        if (onwait != nullptr) onwait();
        int result;
        do result = ::flock(fd, operation);
        while (result != 0 && errno == EINTR);
        if (result == 0) return true;
    }
    release();
    return false;
}

void RunLock::release() {
    if (fd < 0) return;
    ::close(fd);  // closing the descriptor drops the lock
    fd = -1;
}
