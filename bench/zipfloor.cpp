/*
 * Times one walk of a CD's tree that opens the regular files it finds and reads the description
 * member out of the zips among them. walk sorts a folder's entries into files and sub-folders,
 * area passes each file's size and date to floorwriter, and the description's text is read and
 * dropped. A folder's files are done before its sub-folders, and the writer is finished last.
 */
#include "zipfloor.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "floorlines.h"
#include "floorwriter.h"

namespace {

// Each level holds its descriptor and its entries while its sub-folders are walked, so this limit
// bounds both, and the recursion.
constexpr std::size_t maxdepth = 32;

struct entry {
    std::string name;
    unsigned char type = DT_UNKNOWN;
};

std::vector<entry> ListFolder(int folder) {
    std::vector<entry> entries;
    // Aligned because the records are read in place as dirent64.
    alignas(dirent64) char records[32 * 1024];
    while (true) {
        ssize_t got = getdents64(folder, records, sizeof records);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* record = reinterpret_cast<const dirent64*>(records + at);
            at += record->d_reclen;
            std::string_view name(record->d_name);
            // The name is copied, as the next getdents64 call overwrites records.
            if (name != "." && name != "..") entries.push_back({std::string(name), record->d_type});
        }
    }
    return entries;
}

unsigned char TypeOf(int folder, const entry& item) {
    if (item.type != DT_UNKNOWN) return item.type;
    struct stat info {};
    if (::fstatat(folder, item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    // A symbolic link gives DT_UNKNOWN here and DT_LNK from the listing; walk takes neither for a
    // file or a folder.
    return S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

// Reads the archive's members up to FILE_ID.DIZ and that member whole.
void ReadDescription(int fd, std::vector<char>& text) {
    archive* reader = archive_read_new();
    archive_read_support_format_zip_streamable(reader);
    if (archive_read_open_fd(reader, fd, 16 * 1024) == ARCHIVE_OK) {
        archive_entry* member = nullptr;
        while (archive_read_next_header(reader, &member) == ARCHIVE_OK) {
            const char* name = archive_entry_pathname(member);
            // The member's whole path is compared: file_id.diz matches, DOCS/FILE_ID.DIZ does not.
            if (name == nullptr || strcasecmp(name, "FILE_ID.DIZ") != 0) continue;
            // Each round overwrites the one before; 0 at the member's end or a negative error
            // stops it. text must have a size, or the first read would return 0 with nothing read.
            while (archive_read_data(reader, text.data(), text.size()) > 0) {}
            break;
        }
    }
    // This leaves fd open; area opened it and closes it.
    archive_read_free(reader);
}

class zipfloor {
public:
    zipfloor(const std::string& out, const floorplan& plan) : writer(out, plan), text(64 * 1024) {}

    void walk(int folder, std::size_t depth, std::string_view name) {
        std::vector<entry> here = ListFolder(folder);
        // These point into here, which must stay unchanged until the last sub-folder is walked.
        std::vector<const entry*> files, folders;
        for (const entry& item : here) {
            unsigned char type = TypeOf(folder, item);
            if (type == DT_DIR) folders.push_back(&item);
            if (type == DT_REG) files.push_back(&item);
        }
        if (!name.empty() && !files.empty()) area(folder, files, name);
        if (depth + 1 >= maxdepth) return;
        for (const entry* sub : folders) {
            int fd = ::openat(folder, sub->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            walk(fd, depth + 1, sub->name);
            ::close(fd);
        }
    }

    void finish() { writer.finish(); }

private:
    void area(int folder, const std::vector<const entry*>& files, std::string_view name) {
        if (!writer.beginarea(UpperName(name))) return;
        for (const entry* file : files) {
            int fd = ::openat(folder, file->name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat info {};
            if (::fstat(fd, &info) == 0) {
                ReadDescription(fd, text);
                // The file is written whether or not a description was found in it.
                writer.file(info.st_size, info.st_mtime);
            }
            ::close(fd);
        }
        writer.endarea();
    }

    floorwriter writer;
    std::vector<char> text;
};

}  // namespace

double RunZipFloor(const std::string& cd, const std::string& out, const floorplan& plan) {
    zipfloor floor(out, plan);
    // Setting up the writer is left out of the time.
    auto start = std::chrono::steady_clock::now();
    int root = ::open(cd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) std::exit(4);
    floor.walk(root, 0, "");
    ::close(root);
    floor.finish();  // with the sync that ends every floor
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
