/*
 * Worker threads and the caller claim indices from one atomic counter, and each slot's state
 * carries the outcome of its fstatat back to the caller. The calls go begin, then take for the
 * indices, then end, once for each folder. Raising generation wakes the workers, while open and
 * active let end wait until none of them still uses the folder or the names.
 */
#include "statpool.h"

#include <fcntl.h>
#include <sched.h>

#include <algorithm>

namespace {

// Who stats an entry: it is claimed once, by a thread or by the caller.
constexpr std::size_t least = 16;
enum : int { unclaimed, thread_stats, caller_waits, described, failed };

}  // namespace

unsigned statpool::ImportThreads() {
    cpu_set_t allowed;
    unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return processors > 1 ? 1 : 0;
}

statpool::statpool(unsigned count) {
    for (unsigned thread = 0; thread < count; ++thread) threads.emplace_back([this] { run(); });
}

statpool::~statpool() {
    // stopping is set before generation moves, so a worker woken by the change finds it set and
    // returns. The other way round it could go back to sleep, and join would not end.
    stopping.store(true);
    generation.fetch_add(1);
    generation.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void statpool::begin(int openfolder, const std::vector<const char*>& wanted) {
    folder = openfolder;
    names = &wanted;
    if (room < wanted.size()) {
        // Slots hold atomics and cannot be moved, so growth makes a new array; the last folder's
        // results are no longer needed. With room 100 and 120 names it becomes 200.
        room = std::max(wanted.size(), 2 * room);
        slots = std::make_unique<slot[]>(room);
    }
    for (std::size_t index = 0; index < wanted.size(); ++index)
        slots[index].state.store(unclaimed, std::memory_order_relaxed);
    next.store(0, std::memory_order_relaxed);
    // A folder of a few files costs more to hand over (a wake) than to stat.
    if (!threads.empty() && wanted.size() >= least) {
        open.store(true);
        generation.fetch_add(1, std::memory_order_release);
        generation.notify_all();
    }
    // The caller stats beside the threads, from the same count: no entry
    // is claimed twice, and it waits only for the last few a thread holds.
    describe();
}

void statpool::run() {
    unsigned seen = 0;
    while (true) {
        generation.wait(seen, std::memory_order_acquire);
        seen = generation.load(std::memory_order_acquire);
        if (stopping.load()) return;
        // active rises before open is read, and end clears open before it reads active, so a late
        // worker either finds the folder closed or is waited for.
        active.fetch_add(1);
        if (open.load()) describe();
        active.fetch_sub(1);
    }
}

void statpool::describe() {
    while (true) {
        std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= names->size()) return;
        slot& place = slots[index];
        int expected = unclaimed;
        if (!place.state.compare_exchange_strong(expected, thread_stats, std::memory_order_acquire)) continue;
        bool found = ::fstatat(folder, (*names)[index], &place.status, 0) == 0;
        if (place.state.exchange(found ? described : failed, std::memory_order_acq_rel) == caller_waits)
            place.state.notify_all();
    }
}

bool statpool::take(std::size_t index, struct stat* out) {
    slot& place = slots[index];
    int state = place.state.load(std::memory_order_acquire);
    for (int spin = 0; state == thread_stats && spin < 256; ++spin) state = place.state.load(std::memory_order_acquire);
    // If the worker finishes first, the exchange fails and leaves described or failed in state, so
    // the wait below is skipped.
    if (state == thread_stats && place.state.compare_exchange_strong(state, caller_waits, std::memory_order_acquire))
        state = caller_waits;
    while (state == caller_waits) {
        place.state.wait(caller_waits, std::memory_order_acquire);
        state = place.state.load(std::memory_order_acquire);
    }
    *out = place.status;
    return state == described;
}

void statpool::end() {
    open.store(false);
    while (active.load() != 0) std::this_thread::yield();
    names = nullptr;
}
