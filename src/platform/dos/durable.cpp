/*
 * Resolves DOS paths to host paths, then writes, links, renames or syncs there with POSIX calls.
 * Functions that may add or replace a name drop the folder's cached listing, so that later lookups
 * read it anew. To replace a file, a caller writes the new one synced, renames it over the old
 * one, then syncs the folder. Separately, a table of open folders, one per device, gathers what
 * dos_sync_written flushes and then empties.
 */
#include "platform/dos/durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/dos/doslocate.h"
#include "platform/dos/dospath.h"
#include "platform/volume/foldercache.h"

namespace {

// The host name for a file that may or may not exist yet: an existing
// file of another case is reused, as DOS would.
std::string HostName(const char* path) { return dos_host_path_for_create(path); }

// The folder's cached listing no longer tells what it holds.
void Changed(const std::string& host) { host_folders().forget(doslayer::host_folder_of(host)); }

// A write may take fewer bytes than asked: of 10 bytes, 4 taken leave 6 for the next round. A
// result of 0 counts as failure, so the loop cannot spin forever.
bool WriteAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, data, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Takes over the descriptor: close comes first in the return, so it runs even when the write or
// fsync failed.
bool FinishSynced(int fd, bool written) {
    bool synced = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool CopySynced(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat status {};
    ::fstat(in, &status);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, status.st_mode & 07777);
    bool copied = out >= 0;
    char buffer[65536];
    while (copied) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // 0 is the end of the file, a negative result a read error.
            copied = got == 0;
            break;
        }
        copied = WriteAll(out, buffer, static_cast<std::size_t>(got));
    }
    ::close(in);
    return out >= 0 && FinishSynced(out, copied);
}

// One open folder on each file system written, by its device: syncfs
// needs a descriptor, and a folder kept open cannot be taken away under it.
std::unordered_map<dev_t, int>& WrittenFileSystems() {
    // Holds open descriptors, which dos_sync_written closes.
    static std::unordered_map<dev_t, int> written;
    return written;
}

void NoteWrittenHost(const std::string& hostfolder) {
    struct stat status {};
    if (::stat(hostfolder.c_str(), &status) != 0 || WrittenFileSystems().contains(status.st_dev)) return;
    int fd = ::open(hostfolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) WrittenFileSystems().emplace(status.st_dev, fd);
}

}  // namespace

void dos_note_written(const char* path) {
    std::string host = HostName(path);
    if (!host.empty()) NoteWrittenHost(doslayer::host_folder_of(host));
}

void dos_note_written_host(const std::string& hostpath) { NoteWrittenHost(doslayer::host_folder_of(hostpath)); }

std::string dos_sync_written() {
    std::string failure;
    for (auto& [device, fd] : WrittenFileSystems()) {
        // A failure does not end the loop, since the remaining folders must still be synced and
        // closed. The reason is read before close can change errno.
        if (::syncfs(fd) != 0 && failure.empty()) failure = std::strerror(errno);
        ::close(fd);
    }
    // The descriptors are closed by now, so a later note has to open its folder again.
    WrittenFileSystems().clear();
    return failure;
}

bool dos_write_synced(const char* path, const std::string& bytes, const char* like) {
    std::string host = HostName(path);
    if (host.empty()) return false;
    mode_t mode = 0644;
    struct stat status {};
    std::string model = dos_host_path(like);
    if (!model.empty() && ::stat(model.c_str(), &status) == 0) mode = status.st_mode & 07777;
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    Changed(host);
    if (fd < 0) return false;
    // The mode given to open is only used for a file it creates.
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size());
    return FinishSynced(fd, written);
}

bool dos_link_or_copy(const char* existing, const char* linkname) {
    std::string from = dos_host_path(existing);
    std::string to = HostName(linkname);
    if (from.empty() || to.empty()) return false;
    Changed(to);
    // link refuses a name that exists, so the old one goes first. This also keeps the fallback
    // copy from truncating a file that shares its data with other names. A name that was not there
    // is no error.
    if (::unlink(to.c_str()) != 0 && errno != ENOENT) return false;
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    return CopySynced(from, to);
}

bool dos_rename_over(const char* from, const char* to) {
    std::string source = dos_host_path(from);
    std::string target = HostName(to);
    if (source.empty() || target.empty()) return false;
    // Source and target may lie in different folders, and a rename changes both listings.
    Changed(source);
    Changed(target);
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool dos_sync_folder(const char* folder) {
    std::string host = dos_host_path(folder);
    if (host.empty()) return false;
    int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Syncing the folder's own descriptor covers its entries, not the contents of the files in it.
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
