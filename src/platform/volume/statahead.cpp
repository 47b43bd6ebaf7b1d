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

enum : int { open_slot, helper_makes, caller_waits, made, failed, caller_makes };

}  // namespace

bool ahead_claim::helper_takes() {
    int expected = open_slot;
    return state.compare_exchange_strong(expected, helper_makes, std::memory_order_relaxed);
}

void ahead_claim::helper_done(bool done) {
    // A wake costs a system call: made only for a caller asleep on it.
    if (state.exchange(done ? made : failed, std::memory_order_acq_rel) == caller_waits) state.notify_all();
}

bool ahead_claim::under_way() const { return state.load(std::memory_order_relaxed) == helper_makes; }

bool ahead_claim::caller_finds() {
    int expected = open_slot;
    // Not reached yet: the caller makes it, and no helper does.
    if (state.compare_exchange_strong(expected, caller_makes, std::memory_order_relaxed)) return false;
    // A slot the helper is making: its answer comes within microseconds,
    // unless the helper lost its processor.
    int now = state.load(std::memory_order_acquire);
    for (int spin = 0; now == helper_makes && spin < 256; ++spin) now = state.load(std::memory_order_acquire);
    if (now == helper_makes && state.compare_exchange_strong(now, caller_waits, std::memory_order_acquire))
        now = caller_waits;
    while (now == caller_waits) {
        state.wait(caller_waits, std::memory_order_acquire);
        now = state.load(std::memory_order_acquire);
    }
    return now == made;
}

namespace {

// Each entry is stat'ed once, by whoever claims it first. An entry whose
// stat failed stays undescribed: the caller looks itself and meets the
// failure as ever.
struct slot {
    ahead_claim claim;
    entry_info info;  // written before the claim is done
};

}  // namespace

struct stat_ahead::job : ahead_work {
    int folder = -1;                 // a descriptor of its own, closed with the job
    std::vector<std::string> names;  // "" for an entry not to be described
    std::unique_ptr<slot[]> slots;
    std::atomic<bool> dropped{false};
    std::atomic<std::size_t> next{0};  // the entry the next worker takes

    ~job() override {
        if (folder >= 0) ::close(folder);
    }
    void run() override;
};

namespace {

// Each worker takes the next entry not taken, in the listing's order.
void Describe(stat_ahead::job& work) {
    for (;;) {
        std::size_t index = work.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= work.names.size() || work.dropped.load(std::memory_order_relaxed)) return;
        if (work.names[index].empty()) continue;
        slot& place = work.slots[index];
        if (!place.claim.helper_takes()) continue;
        struct stat status;
        bool found = ::fstatat(work.folder, work.names[index].c_str(), &status, 0) == 0;
        if (found) place.info = info_of(status);
        place.claim.helper_done(found);
    }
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

    void add(std::shared_ptr<ahead_work> work) {
        std::shared_ptr<ahead_work> before;
        {
            held lock(guard);
            before = std::move(latest);
            latest = std::move(work);
        }
        generation.fetch_add(1, std::memory_order_release);
        generation.notify_all();  // one system call wakes every sleeping worker
    }

    // The work is dropped: the workers let go of it.
    void remove(const std::shared_ptr<ahead_work>& work) {
        std::shared_ptr<ahead_work> before;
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
            std::shared_ptr<ahead_work> work;
            {
                held lock(guard);
                work = latest;
            }
            if (work != nullptr) work->run();
        }
    }

    std::atomic_flag guard;
    std::shared_ptr<ahead_work> latest;   // what the workers are to describe
    std::atomic<unsigned> generation{0};  // counts the work given
};

}  // namespace

void stat_ahead::job::run() { Describe(*this); }

bool ahead_helper() { return stat_workers::get() != nullptr; }

void give_ahead(std::shared_ptr<ahead_work> work) {
    if (stat_workers* workers = stat_workers::get()) workers->add(std::move(work));
}

void take_back_ahead(const std::shared_ptr<ahead_work>& work) {
    if (stat_workers* workers = stat_workers::get()) workers->remove(work);
}

void stat_ahead::begin(int folder, const folder_listing& listing) {
    drop();
    if (!ahead_helper() || listing.size() < least) return;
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
    give_ahead(std::move(work));
}

bool stat_ahead::take(std::size_t index, const std::string& name, entry_info* out) const {
    if (current == nullptr || index >= current->names.size() || current->names[index] != name) return false;
    slot& place = current->slots[index];
    if (!place.claim.caller_finds()) return false;
    *out = place.info;
    return true;
}

void stat_ahead::drop() {
    if (current == nullptr) return;
    current->dropped.store(true, std::memory_order_relaxed);
    take_back_ahead(current);
    current.reset();
}
