#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/dos/dosfilehint.h"
#include "platform/dos/doslocate.h"
#include "platform/dos/dospath.h"
#include "platform/dos/durable.h"
#include "platform/plainfile.h"
#include "platform/volume/foldercache.h"

using namespace doslayer;

DosFile::DosFile() = default;
DosFile::~DosFile() { close(); }

namespace {

constexpr std::size_t writebuffersize = 32768;

// The volume path of a plain file in the hinted folder, by the cached
// listing: the archive search opens every file of a CD folder by folder,
// and finding each file's folders again cost more than reading the file.
// The open itself shows that the file is still there.
bool find_in_hinted_folder(const char* path, found_entry* found) {
    folder_cache::trusting quick(host_folders());
    const folder_entry* entry = find_in_last_folder(path);
    if (entry == nullptr) return false;
    const found_entry& folder = last_folder().folder;
    found->where = folder.where;
    found->inner = path_join(folder.inner, entry->name);
    return true;
}

bool find_to_read(const char* dospath, found_entry* entry) {
    return find_in_hinted_folder(dospath, entry) || find_file(dospath, entry);
}

}  // namespace

bool DosFile::open(const char* dospath, const char* mode) {
    close();
    writeerror = 0;
    openfault.clear();
    std::string_view how(mode);
    bool writing = how == "wb" || how == "ab";
    bool opened = how == "rb" ? open_reading(dospath) : writing && open_writing(dospath, how == "ab");
    if (opened) path = dospath;
    return opened;
}

std::string dos_host_file_to_read(const char* path) {
    found_entry entry;
    return find_to_read(path, &entry) ? entry.where->host_path(entry.inner) : "";
}

// A host file is read through a stream by its host path; the file of a
// volume whose files are not host files (a disc image's) through the
// volume's reader.
bool DosFile::open_reading(const char* dospath) {
    found_entry entry;
    if (!find_to_read(dospath, &entry)) {
        openfault = std::strerror(ENOENT);
        return false;
    }
    std::string host = entry.where->host_path(entry.inner);
    end = 0;
    if (host.empty()) {
        reader = entry.where->open_read(entry.inner, &openfault);
        readfailed = false;
        return reader != nullptr;
    }
    struct stat status;
    int plain = open_plain_file(host.c_str(), status, &openfault);
    if (plain < 0) return false;
    handle = ::fdopen(plain, "rb");
    if (handle == nullptr) {
        openfault = std::strerror(errno);
        ::close(plain);
    }
    return handle != nullptr;
}

bool DosFile::open_writing(const char* dospath, bool append) {
    std::string host = dos_host_path_for_create(dospath);
    if (host.empty()) return false;
    std::string folder = host_folder_of(host);
    folder_stamp before;
    bool hadstamp = host_folders().stamp_of(folder, &before);
    end = 0;
    if (append) {
        // An import appends to files it has just named, which are new: a
        // file made here is empty, and only one there already is asked its
        // length.
        descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0666);
        if (descriptor < 0 && errno == EEXIST) {
            descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0666);
            struct stat status;
            if (descriptor >= 0 && ::fstat(descriptor, &status) == 0) end = static_cast<long>(status.st_size);
        }
    } else {
        descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_TRUNC, 0666);
    }
    if (descriptor < 0) {
        openfault = std::strerror(errno);
        return false;
    }
    dos_note_written_host(folder);
    // An import appends a CD's files to its .FA and .FAD files in small
    // pieces: a larger buffer makes fewer, larger writes.
    writebuffer = std::make_unique_for_overwrite<char[]>(writebuffersize);
    buffered = 0;
    writefailed = false;
    std::string name = host.substr(host.rfind('/') + 1);
    if (hadstamp)
        host_folders().note_created(folder, name, before);
    else
        host_folders().forget(folder);
    return true;
}

// As many bytes as are asked for, fewer only at the end or on an error,
// from a reader as from a stream.
std::size_t DosFile::read(void* buffer, std::size_t count) {
    if (handle != nullptr) return std::fread(buffer, 1, count, handle);
    if (reader == nullptr) return 0;
    std::size_t done = 0;
    while (done < count) {
        long got = reader->read(static_cast<char*>(buffer) + done, count - done);
        if (got <= 0) {
            readfailed = readfailed || got < 0;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool DosFile::seek(long offset) {
    if (handle != nullptr) return std::fseek(handle, offset, SEEK_SET) == 0;
    return reader != nullptr && offset >= 0 && reader->seek(static_cast<uint64_t>(offset));
}

// Everything, in as many calls as it takes; a failure is remembered until
// the file is cut back.
bool DosFile::write_out(const void* data, std::size_t count) {
    const char* from = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t done = ::write(descriptor, from, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            writefailed = true;
            if (writeerror == 0) writeerror = done < 0 ? errno : ENOSPC;
            return false;
        }
        from += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writes the buffer out. What could not be written is dropped, as a
// stream drops it: the caller cuts the file back to what it knows is whole.
bool DosFile::drain() {
    bool written = write_out(writebuffer.get(), buffered);
    buffered = 0;
    return written;
}

bool DosFile::write(const void* buffer, std::size_t count) {
    if (descriptor < 0) return false;
    if (buffered + count > writebuffersize && !drain()) return false;
    if (count >= writebuffersize) {
        if (!write_out(buffer, count)) return false;
    } else {
        std::memcpy(writebuffer.get() + buffered, buffer, count);
        buffered += count;
    }
    end += static_cast<long>(count);
    return true;
}

bool DosFile::flush() {
    if (descriptor >= 0) return drain() && !writefailed;
    if (reader != nullptr) return !readfailed;
    return handle != nullptr && std::fflush(handle) == 0 && std::ferror(handle) == 0;
}

long DosFile::length() {
    if (descriptor >= 0) return end;
    if (reader != nullptr) return static_cast<long>(std::max(reader->plain_size(), 0LL));
    struct stat status;
    if (handle == nullptr || ::fstat(fileno(handle), &status) != 0) return 0;
    return static_cast<long>(status.st_size);
}

bool DosFile::truncate(long size) {
    if (descriptor < 0 || !drain()) return false;
    if (::ftruncate(descriptor, size) != 0) return false;
    end = size;
    writefailed = false;  // what failed before the cut is gone with it
    return ::lseek(descriptor, size, SEEK_SET) == size;
}

std::string DosFile::failure() const {
    if (!openfault.empty()) return openfault;
    return writeerror != 0 ? std::strerror(writeerror) : "";
}

bool DosFile::close() {
    bool fine = true;
    if (descriptor >= 0) {
        fine = drain() && !writefailed;
        fine = ::close(descriptor) == 0 && fine;
        descriptor = -1;
        writebuffer.reset();
    }
    if (handle != nullptr) {
        fine = std::fclose(handle) == 0 && fine;
        handle = nullptr;
    }
    reader.reset();
    return fine;
}
