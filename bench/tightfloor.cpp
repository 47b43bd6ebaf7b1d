/*
 * Times a bare pass over a CD's folders, either the ones its area list names or the whole tree.
 * Each folder is read into a listing, against which the names in FILES.BBS are matched; the files
 * found are stat'ed through statpool and handed to floorwriter. Names travel as views into the
 * listing's buffer, so a listing must not be read again until the work on its folder and
 * sub-folders is done.
 */
#include "tightfloor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "floorlines.h"
#include "floorwriter.h"
#include "foldedindex.h"
#include "statpool.h"

namespace {

constexpr std::size_t listingroom = 32 * 1024;
constexpr std::size_t maxdepth = 32;

// One folder's entries, read once through its descriptor.
class listing {
public:
    struct entry {
        std::string_view name;  // ends in the listing's own NUL
        unsigned char type = DT_UNKNOWN;
    };

    void read(int folder) {
        used = 0;
        if (records.size() < listingroom) records.resize(listingroom);
        while (true) {
            // getdents64 fails when the next record does not fit, so at least 1,024 bytes are kept
            // free. A buffer of 32,768 bytes with 32,000 used has 768 left and doubles to 65,536
            // first.
            if (records.size() - used < 1024) records.resize(records.size() * 2);
            ssize_t got = getdents64(folder, records.data() + used, records.size() - used);
            if (got <= 0) break;
            used += static_cast<std::size_t>(got);
        }
        entries.clear();
        index.clear();
        // Names are taken only after the last read, since a resize would move the buffer away from
        // under the views.
        for (std::size_t at = 0; at < used;) {
            const auto* record = reinterpret_cast<const dirent64*>(records.data() + at);
            at += record->d_reclen;
            std::string_view name(record->d_name);
            if (name == "." || name == "..") continue;
            index.add(name, static_cast<uint32_t>(entries.size()));
            entries.push_back({name, record->d_type});
        }
        index.build();
    }
    const entry* find(std::string_view name) const {
        long found = index.find(name);
        return found < 0 ? nullptr : &entries[static_cast<std::size_t>(found)];
    }
    const std::vector<entry>& all() const { return entries; }

private:
    std::vector<char> records;
    std::size_t used = 0;
    std::vector<entry> entries;
    foldedindex index;
};

class tightfloor {
public:
    tightfloor(const std::string& out, const floorplan& plan, unsigned statthreads)
        : writer(out, plan), stats(statthreads) {}

    void arealist(int root) {
        listing& top = levels[0];
        top.read(root);
        const listing::entry* list = top.find("DIRS.TXT");
        std::string_view lines;
        if (list == nullptr || !ReadWhole(root, list->name.data(), arealisttext, lines)) std::exit(4);
        ForEachLine(lines, [&](std::string_view line) {
            // Without a comma, find returns npos and the whole line is the name; "GAMES,Action"
            // gives "GAMES".
            std::string_view name = line.substr(0, line.find(','));
            const listing::entry* folder = top.find(name);
            if (folder == nullptr || name.empty()) return;
            // The listing's spelling is opened, not the list's, since the file system may tell
            // GAMES from games. A plain file or a symbolic link fails here and is passed over.
            int fd = ::openat(root, folder->name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return;
            levels[1].read(fd);
            area(fd, levels[1], name);
            ::close(fd);
        });
    }

    void walk(int folder, std::size_t depth, std::string_view name) {
        listing& here = levels[depth];
        here.read(folder);
        // The root comes with an empty name and is no area. The area is finished before the
        // descent because sub-folders reuse listed and descriptions.
        if (!name.empty()) area(folder, here, name);
        // levels has 32 places, so a folder at depth 31 is still read but its sub-folders are not
        // entered.
        if (depth + 1 >= maxdepth) return;
        for (const listing::entry& entry : here.all()) {
            if (!IsFolder(folder, entry)) continue;
            int sub = ::openat(folder, entry.name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            walk(sub, depth + 1, entry.name);
            ::close(sub);
        }
    }

    void finish() { writer.finish(); }

private:
    // d_type answers; only a file system that leaves it unknown costs a stat.
    static bool IsFolder(int folder, const listing::entry& entry) {
        if (entry.type != DT_UNKNOWN) return entry.type == DT_DIR;
        struct stat info {};
        return ::fstatat(folder, entry.name.data(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }

    void area(int folder, const listing& here, std::string_view name) {
        const listing::entry* list = here.find("FILES.BBS");
        if (list == nullptr || list->type == DT_DIR) return;
        std::string_view lines;
        if (!ReadWhole(folder, list->name.data(), descriptions, lines)) return;
        if (!writer.beginarea(UpperName(name))) return;
        listed.clear();
        ForEachListedName(lines, [&](std::string_view wanted) {
            if (const listing::entry* file = here.find(wanted)) listed.push_back(file->name.data());
        });
        stats.begin(folder, listed);
        for (std::size_t index = 0; index < listed.size(); ++index) {
            struct stat info {};
            // Taken by index, the results reach the writer in the list's order, whichever thread
            // made them; a file whose stat failed is left out.
            if (stats.take(index, &info)) writer.file(info.st_size, info.st_mtime);
        }
        stats.end();
        writer.endarea();
    }

    // A short read from a regular file is its end.
    static bool ReadWhole(int folder, const char* name, std::vector<char>& text, std::string_view& lines) {
        int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        if (text.size() < 64 * 1024) text.resize(64 * 1024);
        std::size_t used = 0;
        while (true) {
            ssize_t got = ::read(fd, text.data() + used, text.size() - used);
            if (got <= 0) break;
            used += static_cast<std::size_t>(got);
            if (used < text.size()) break;
            // Only a full buffer gets here. A file of exactly 65,536 bytes doubles it to 131,072,
            // and the next read, returning 0, ends the loop.
            text.resize(text.size() * 2);
        }
        ::close(fd);
        lines = std::string_view(text.data(), used);
        return true;
    }

    floorwriter writer;
    statpool stats;                   // no threads: the caller stats each file
    std::vector<const char*> listed;  // the listed files found, in the list's order
    // One listing for each depth, so that a folder's entries outlast the walk of its sub-folders.
    listing levels[maxdepth];
    // Kept apart from descriptions, which area refills while the lines of the area list are still
    // being gone through.
    std::vector<char> arealisttext;
    std::vector<char> descriptions;
};

}  // namespace

double RunTightFloor(const std::string& cd, const std::string& out, const floorplan& plan, int format,
                     unsigned statthreads) {
    tightfloor floor(out, plan, statthreads);
    // The clock starts once the writer and the threads are set up, and is read again after finish.
    auto start = std::chrono::steady_clock::now();
    int root = ::open(cd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) std::exit(4);
    if (format == 4)
        floor.walk(root, 0, "");
    else
        floor.arealist(root);
    ::close(root);
    floor.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
