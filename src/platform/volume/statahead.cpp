#include "platform/volume/statahead.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Each entry is stat'ed once, by whoever claims it first: a worker that
// reaches it, or the caller that asks for it before any worker has. An
// entry whose stat failed stays undescribed: the caller looks itself and
// meets the failure as ever.
enum : int { open_slot, worker_stats, caller_waits, described, undescribed, caller_stats };

struct slot {
    std::atomic<int> state{open_slot};
    entry_info info;  // written before `state` becomes described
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
        slot& place = work.slots[index];
        int expected = open_slot;
        if (!place.state.compare_exchange_strong(expected, worker_stats, std::memory_order_relaxed)) continue;
        struct stat status;
        bool found = ::fstatat(work.folder, work.names[index].c_str(), &status, 0) == 0;
        if (found) place.info = info_of(status);
        // A wake costs a system call: made only for a caller asleep on it.
        if (place.state.exchange(found ? described : undescribed, std::memory_order_acq_rel) == caller_waits)
            place.state.notify_all();
    }
}

// A slot a worker is stat'ing: its answer comes within microseconds, unless
// the worker lost its processor.
int AwaitWorker(slot& place) {
    int state = place.state.load(std::memory_order_acquire);
    for (int spin = 0; state == worker_stats && spin < 256; ++spin) state = place.state.load(std::memory_order_acquire);
    if (state == worker_stats && place.state.compare_exchange_strong(state, caller_waits, std::memory_order_acquire))
        state = caller_waits;
    while (state == caller_waits) {
        place.state.wait(caller_waits, std::memory_order_acquire);
        state = place.state.load(std::memory_order_acquire);
    }
    return state;
}

// The thread that describes, and the newest work for it. A stat cost more
// than the rest of the import's work for a file. With every file stat'ed
// once (by the thread, or by the import where it asks first), one thread
// ends an import as soon as two did, and two cost a sixth more processor
// time: stats of one folder on two threads at once cost the kernel more
// each. Threads that stay awake between folders cost processor time for
// little. It goes in the listing's order: the names' order, as most lists
// have them, made it later, as it waited for the sorting.
class stat_workers {
public:
    static stat_workers* get() {
        static stat_workers* workers = Count() > 0 ? new stat_workers(Count()) : nullptr;
        return workers;
    }

    void add(std::shared_ptr<stat_ahead::job> work) {
        std::shared_ptr<stat_ahead::job> before;
        {
            held lock(guard);
            before = std::move(latest);
            latest = std::move(work);
        }
        generation.fetch_add(1, std::memory_order_release);
        generation.notify_all();  // one system call wakes every sleeping worker
    }

    // The work is dropped: the workers let go of it.
    void remove(const std::shared_ptr<stat_ahead::job>& work) {
        std::shared_ptr<stat_ahead::job> before;
        held lock(guard);
        if (latest == work) before = std::move(latest);
    }

private:
    static unsigned Count() {
        unsigned processors = usable_processors();
        return processors > 1 ? 1 : 0;
    }

    explicit stat_workers(unsigned count) {
        for (unsigned worker = 0; worker < count; ++worker) quiet_thread([this] { run(); }).detach();
    }

    // The lock of `latest`, held for a pointer's copy: the workers woken
    // together would each sleep and wake once more on a mutex.
    class held {
    public:
        explicit held(std::atomic_flag& flag) : locked(flag) {
            while (locked.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
        }
        ~held() { locked.clear(std::memory_order_release); }
        held(const held&) = delete;
        held& operator=(const held&) = delete;

    private:
        std::atomic_flag& locked;
    };

    [[noreturn]] void run() {
        unsigned seen = 0;
        for (;;) {
            generation.wait(seen, std::memory_order_acquire);
            seen = generation.load(std::memory_order_acquire);
            std::shared_ptr<stat_ahead::job> work;
            {
                held lock(guard);
                work = latest;
            }
            if (work != nullptr) Describe(*work);
        }
    }

    std::atomic_flag guard;
    std::shared_ptr<stat_ahead::job> latest;  // what the workers are to describe
    std::atomic<unsigned> generation{0};      // counts the work given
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
    slot& place = current->slots[index];
    int state = open_slot;
    // Not reached yet: the caller stats it, and no worker does.
    if (place.state.compare_exchange_strong(state, caller_stats, std::memory_order_relaxed)) return false;
    if (AwaitWorker(place) != described) return false;
    *out = place.info;
    return true;
}

void stat_ahead::drop() {
    if (current == nullptr) return;
    current->dropped.store(true, std::memory_order_relaxed);
    if (stat_workers* workers = stat_workers::get()) workers->remove(current);
    current.reset();
}
