#include "platform/archiveahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "platform/dos/dosfile.h"
#include "platform/plainfile.h"
#include "platform/volume/statahead.h"

namespace {

constexpr unsigned asleep = std::numeric_limits<unsigned>::max();

// One archive read ahead, with the file's status when it was opened: the
// caller takes the description only for the same file, unchanged since.
struct slot {
    ahead_claim claim;
    struct stat status {};
    archive_description found;  // written before the claim is done
};

bool ReadAhead(int folder, const std::string& host, std::size_t limit, slot& place) {
    int descriptor = open_plain_file_at(folder, host.c_str(), place.status, nullptr);
    if (descriptor < 0) return false;  // the caller meets the failure itself, in its own words
    place.found = read_archive_description(descriptor, place.status.st_size, limit);
    ::close(descriptor);
    return true;
}

bool SameTime(const struct timespec& one, const struct timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

// Whether the host file is the one read ahead, as it was when it was read.
bool Unchanged(int folder, const std::string& host, const struct stat& then) {
    struct stat now;
    return ::fstatat(folder, host.c_str(), &now, 0) == 0 && now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
           now.st_size == then.st_size && SameTime(now.st_mtim, then.st_mtim) && SameTime(now.st_ctim, then.st_ctim);
}

}  // namespace

struct archive_ahead::job : ahead_work {
    // The host folder of the first archive, held open: a file in it is
    // opened and checked by its name alone, not by its whole path again.
    int folder = -1;
    std::vector<std::string> hosts;  // in `folder`, or a whole path; "" for an archive the caller reads
    std::unique_ptr<slot[]> slots;
    std::size_t limit = 0;
    std::atomic<bool> dropped{false};
    std::atomic<unsigned> asked{0};        // archives the caller has come to
    std::atomic<unsigned> wakeat{asleep};  // the helper sleeps until `asked` comes to this

    ~job() override {
        if (folder >= 0) ::close(folder);
    }

    // The archives' host paths, those in the first one's folder by name.
    void find(const std::vector<std::string>& paths, std::size_t count) {
        hosts.reserve(count);
        std::string within;
        for (std::size_t index = 0; index < count; ++index) {
            std::string host = dos_host_file_to_read(paths[index].c_str());
            std::size_t slash = host.rfind('/');
            if (folder < 0 && slash != std::string::npos && slash > 0) {
                within = host.substr(0, slash + 1);
                folder = ::open(within.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            }
            if (folder >= 0 && slash + 1 == within.size() && host.compare(0, within.size(), within) == 0)
                host.erase(0, within.size());
            hosts.push_back(std::move(host));
        }
    }

    void run() override {
        for (unsigned index = 0; index < hosts.size(); ++index) {
            if (!turn(index)) return;
            slot& place = slots[index];
            if (hosts[index].empty() || !place.claim.helper_takes()) continue;
            place.claim.helper_done(ReadAhead(folder, hosts[index], limit, place));
        }
    }

    // Waits while the archive lies past the window; false when the work
    // is dropped. The helper sleeps until the caller has come half a
    // window nearer: one wake for several archives, not one for each.
    bool turn(unsigned index) {
        for (;;) {
            if (dropped.load()) return false;
            unsigned seen = asked.load();
            if (index < seen + window) return true;
            wakeat.store(index + 1 - window / 2);
            seen = asked.load();  // after the wake was asked for: a caller that came meanwhile is seen
            if (index >= seen + window && !dropped.load()) asked.wait(seen);
            wakeat.store(asleep);
        }
    }

    // While the helper reads the archive at `index`, the caller reads one
    // further on that no one has taken, the farthest the window holds, so
    // that the two do not meet: reading an archive costs more than the
    // rest of the import's work for it, and the caller would only wait.
    void help(unsigned index) {
        slot& wanted = slots[index];
        unsigned end = static_cast<unsigned>(std::min<std::size_t>(hosts.size(), index + window));
        for (unsigned other = end; wanted.claim.under_way() && other-- > index + 1;) {
            slot& place = slots[other];
            if (!hosts[other].empty() && place.claim.helper_takes())
                place.claim.helper_done(ReadAhead(folder, hosts[other], limit, place));
        }
    }

    // The caller comes to the archive at `index`.
    void reached(unsigned index) {
        asked.store(index + 1);
        if (index + 1 >= wakeat.load()) asked.notify_one();
    }

    void drop() {
        dropped.store(true);
        asked.fetch_add(1);
        if (wakeat.load() != asleep) asked.notify_one();
    }
};

bool archive_ahead::helped() { return ahead_helper(); }

archive_ahead::archive_ahead(const std::vector<std::string>& paths, std::size_t limit) : textlimit(limit) {
    // One archive is read by the caller as soon as the helper could start.
    if (!ahead_helper() || paths.size() < 2) return;
    auto work = std::make_shared<job>();
    std::size_t count = std::min(paths.size(), most);
    work->hosts.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
        work->hosts.push_back(dos_host_file_to_read(paths[index].c_str()));
    work->slots = std::make_unique<slot[]>(count);
    work->limit = limit;
    current = work;
    give_ahead(std::move(work));
}

archive_ahead::~archive_ahead() {
    if (current == nullptr) return;
    current->drop();
    take_back_ahead(current);
}

archive_description archive_ahead::read(std::size_t index, const char* path) {
    if (current != nullptr && index < current->hosts.size()) {
        current->reached(static_cast<unsigned>(index));
        current->help(static_cast<unsigned>(index));
        slot& place = current->slots[index];
        const std::string& host = current->hosts[index];
        if (!host.empty() && place.claim.caller_finds() && Unchanged(current->folder, host, place.status))
            return std::move(place.found);
    }
    return read_archive_description(path, textlimit);
}
