#include "platform/volume/statahead.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/quietthread.h"

entry_info info_of(const struct stat& status) {
    entry_info info;
    info.folder = S_ISDIR(status.st_mode);
    info.readonly = (status.st_mode & S_IWUSR) == 0;
    info.size = static_cast<uint64_t>(status.st_size);
    info.mtime = static_cast<int64_t>(status.st_mtim.tv_sec);
    return info;
}

unsigned usable_processors() {
    // The processors this process may run on: a run pinned to one
    // (taskset, a container's cpuset) has one, whatever the machine has.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(std::thread::hardware_concurrency(), 1u);  // 0 when not known
}

namespace {

// An entry whose stat failed stays undescribed: the caller looks itself
// and meets the failure as ever.
struct slot {
    std::atomic<bool> described{false};
    entry_info info;  // written before `described` is set
};

}  // namespace

struct stat_ahead::job {
    int folder = -1;                 // a descriptor of its own, closed with the job
    std::vector<std::string> names;  // "" for an entry not to be described
    std::unique_ptr<slot[]> slots;
    std::atomic<bool> dropped{false};
    std::atomic<std::size_t> next{0};  // the entry the next worker takes

    ~job() {
        if (folder >= 0) ::close(folder);
    }
};

namespace {

// Each worker takes the next entry not taken, in the listing's order.
void Describe(stat_ahead::job& work) {
    for (;;) {
        std::size_t index = work.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= work.names.size() || work.dropped.load(std::memory_order_relaxed)) return;
        if (work.names[index].empty()) continue;
        struct stat status;
        if (::fstatat(work.folder, work.names[index].c_str(), &status, 0) != 0) continue;
        slot& place = work.slots[index];
        place.info = info_of(status);
        place.described.store(true, std::memory_order_release);
    }
}

// The threads that describe, two (one on a machine of two processors),
// and the newest work for them. A stat cost more than the rest of the
// import's work for a file; two threads describe a folder's files before
// the import asks for most of them, where one kept pace with it and more
// (or threads that stay awake between folders) cost processor time for
// little. They go in the listing's order: the names' order, as most lists
// have them, made them later, as they waited for the sorting.
class stat_workers {
public:
    static stat_workers* get() {
        static stat_workers* workers = Count() > 0 ? new stat_workers(Count()) : nullptr;
        return workers;
    }

    void add(std::shared_ptr<stat_ahead::job> work) {
        std::shared_ptr<stat_ahead::job> before;
        {
            std::lock_guard<std::mutex> lock(guard);
            before = std::move(latest);
            latest = std::move(work);
            ++generation;
        }
        wake.notify_all();
    }

    // The work is dropped: the workers let go of it.
    void remove(const std::shared_ptr<stat_ahead::job>& work) {
        std::shared_ptr<stat_ahead::job> before;
        std::lock_guard<std::mutex> lock(guard);
        if (latest == work) before = std::move(latest);
    }

private:
    static unsigned Count() {
        unsigned processors = usable_processors();
        return processors > 1 ? std::min(processors, 3u) - 1 : 0;
    }

    explicit stat_workers(unsigned count) {
        for (unsigned worker = 0; worker < count; ++worker) quiet_thread([this] { run(); }).detach();
    }

    [[noreturn]] void run() {
        unsigned seen = 0;
        for (;;) {
            std::shared_ptr<stat_ahead::job> work;
            {
                std::unique_lock<std::mutex> lock(guard);
                wake.wait(lock, [&] { return generation != seen; });
                seen = generation;
                work = latest;
            }
            if (work != nullptr) Describe(*work);
        }
    }

    std::mutex guard;
    std::condition_variable wake;
    std::shared_ptr<stat_ahead::job> latest;  // what the workers are to describe
    unsigned generation = 0;                  // counts the work given
};

}  // namespace

void stat_ahead::begin(int folder, const folder_listing& listing) {
    drop();
    stat_workers* workers = stat_workers::get();
    if (workers == nullptr || listing.size() < least) return;
    auto work = std::make_shared<job>();
    std::size_t count = std::min(listing.size(), most);
    work->names.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        const folder_entry& entry = listing.at(index);
        if (!entry.folder && !entry.link) work->names[index] = entry.name;
    }
    work->slots = std::make_unique<slot[]>(count);
    work->folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (work->folder < 0) return;
    current = work;
    workers->add(std::move(work));
}

bool stat_ahead::take(std::size_t index, const std::string& name, entry_info* out) const {
    if (current == nullptr || index >= current->names.size() || current->names[index] != name) return false;
    const slot& place = current->slots[index];
    if (!place.described.load(std::memory_order_acquire)) return false;
    *out = place.info;
    return true;
}

void stat_ahead::drop() {
    if (current == nullptr) return;
    current->dropped.store(true, std::memory_order_relaxed);
    if (stat_workers* workers = stat_workers::get()) workers->remove(current);
    current.reset();
}
