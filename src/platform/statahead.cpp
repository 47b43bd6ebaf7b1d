/*
 * Describes a folder's entries on one background thread, so that a caller may find the answers
 * ready. begin() puts the names and a descriptor into a job that the stat_ahead object and the
 * worker share; the worker fills one slot per name, and take() hands out a slot without waiting
 * once it is described. drop() only marks the job and lets go of it; the last holder frees it.
 */
#include "platform/statahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

entry_info info_of(const struct stat& status) {
    entry_info info;
    info.folder = S_ISDIR(status.st_mode);
    info.readonly = (status.st_mode & S_IWUSR) == 0;
    info.size = static_cast<uint64_t>(status.st_size);
    info.mtime = static_cast<int64_t>(status.st_mtim.tv_sec);
    return info;
}

namespace {

// take() answers false for pending and failed alike.
enum : unsigned char { pending, described, failed };

struct slot {
    std::atomic<unsigned char> state{pending};
    entry_info info;  // written before the state says described
};

}  // namespace

struct stat_ahead::job {
    int folder = -1;                 // the worker's own descriptor, closed when it is done
    std::vector<std::string> names;  // "" for an entry not to be described
    std::unique_ptr<slot[]> slots;
    std::atomic<bool> dropped{false};
};

namespace {

// The one thread that describes, with the jobs waiting for it. It takes
// no signal: those are the main thread's.
class stat_worker {
public:
    static stat_worker* get() {
        // With one processor, or an unknown count (0), there is no worker and begin() starts
        // nothing. The worker is never deleted, as its detached thread uses the members until the
        // process ends.
        static stat_worker* worker = std::thread::hardware_concurrency() > 1 ? new stat_worker : nullptr;
        return worker;
    }

    void add(std::shared_ptr<stat_ahead::job> work) {
        {
            std::lock_guard<std::mutex> lock(guard);
            // Work not begun yet is passed over for the newest: its caller
            // has moved on, or looks for itself.
            for (const auto& waiting : queue) Close(*waiting);
            queue.clear();
            queue.push_back(std::move(work));
        }
        wake.notify_one();
    }

private:
    stat_worker() {
        // The thread starts with every signal blocked.
        sigset_t all, before;
        sigfillset(&all);
        // A new thread inherits its creator's mask, so the mask is set before the start and put
        // back after it.
        pthread_sigmask(SIG_SETMASK, &all, &before);
        std::thread(&stat_worker::run, this).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    static void Close(stat_ahead::job& work) {
        if (work.folder >= 0) ::close(work.folder);
        work.folder = -1;
    }

    static void Describe(stat_ahead::job& work) {
        for (std::size_t index = 0; index < work.names.size(); ++index) {
            // Relaxed is enough: the flag guards no data, and seeing it late costs only some more
            // fstatat calls.
            if (work.dropped.load(std::memory_order_relaxed)) break;
            if (work.names[index].empty()) continue;
            struct stat status;
            slot& place = work.slots[index];
            if (::fstatat(work.folder, work.names[index].c_str(), &status, 0) != 0) {
                place.state.store(failed, std::memory_order_release);
                continue;
            }
            place.info = info_of(status);
            // The release pairs with the acquire in take(): who sees described also sees the whole
            // info.
            place.state.store(described, std::memory_order_release);
        }
        Close(work);
    }

    [[noreturn]] void run() {
        for (;;) {
            std::shared_ptr<stat_ahead::job> work;
            {
                std::unique_lock<std::mutex> lock(guard);
                wake.wait(lock, [this] { return !queue.empty(); });
                work = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, so that add() need not wait for file calls. Being out of the
            // queue, the job's descriptor is now closed only by Describe().
            Describe(*work);
        }
    }

    std::mutex guard;
    std::condition_variable wake;
    std::deque<std::shared_ptr<stat_ahead::job>> queue;
};

}  // namespace

void stat_ahead::begin(int folder, const folder_listing& listing) {
    drop();
    stat_worker* worker = stat_worker::get();
    if (worker == nullptr) return;
    auto work = std::make_shared<job>();
    std::size_t count = std::min(listing.size(), most);
    work->names.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        const folder_entry& entry = listing.at(index);
        // Folders and links keep an empty name, so the indexes still match the listing's.
        if (!entry.folder && !entry.link) work->names[index] = entry.name;
    }
    work->slots = std::make_unique<slot[]>(count);
    // With its own duplicate the worker does not depend on how long the caller keeps folder open.
    work->folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (work->folder < 0) return;
    current = work;
    worker->add(std::move(work));
}

bool stat_ahead::take(std::size_t index, const std::string& name, entry_info* out) const {
    // The name must match too, as an index alone could mean another entry if the caller's order
    // has changed.
    if (current == nullptr || index >= current->names.size() || current->names[index] != name) return false;
    const slot& place = current->slots[index];
    if (place.state.load(std::memory_order_acquire) != described) return false;
    *out = place.info;
    return true;
}

void stat_ahead::drop() {
    if (current == nullptr) return;
    current->dropped.store(true, std::memory_order_relaxed);
    current.reset();
}
