// The entries of a host folder described on a thread of their own, ahead
// of the caller, who then asks for them one by one: an import asks for
// every file of a CD folder in turn, and a stat for each on the import's
// own thread was most of its time beyond reading the lists and writing the
// file base. With a single processor to run on nothing is done ahead.
#pragma once

#include "platform/internal.h"

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/volume/volume.h"

// The processors this process may run on (its affinity mask), at least 1.
// The stats are made ahead on one thread when there are two or more.
unsigned usable_processors();

// What the import keeps of a stat.
entry_info info_of(const struct stat& status);

// Work done ahead of the caller on the helper thread (none on one
// processor). The newest work given replaces the one before: the thread
// finishes what it is doing of that one and takes no more of it.
class ahead_work {
public:
    virtual ~ahead_work() = default;
    // On the helper thread; returns when the work is done or dropped.
    virtual void run() = 0;
};
// Whether there is a helper thread to give work to.
bool ahead_helper();
// Hands the work to the helper thread, if there is one.
void give_ahead(std::shared_ptr<ahead_work> work);
// The helper thread lets go of the work if it is still the newest.
void take_back_ahead(const std::shared_ptr<ahead_work>& work);

// One item of work done ahead, made once: by the helper that reaches it
// first, or by the caller that asks for it first (the helper then passes
// over it).
class ahead_claim {
public:
    // The helper's, or the caller's for an item further on, made ahead as
    // the helper makes it: false when someone has it.
    bool helper_takes();
    // It was made (or failed to be); wakes the caller waiting for it.
    void helper_done(bool made);
    // The caller's: true when the helper made it (waited for while under
    // way); false when the caller is to make it itself: no helper had
    // reached it (none will now), or the helper's failed.
    bool caller_finds();
    // Whether the helper is making it now.
    bool under_way() const;

private:
    std::atomic<int> state{0};
};

class stat_ahead {
public:
    // At most this many entries of a folder are described ahead; the
    // others are left to the caller. A folder of fewer than `least` entries
    // is left to the caller whole: handing it to the threads cost more than
    // its stats.
    static constexpr std::size_t most = 4096;
    static constexpr std::size_t least = 16;

    stat_ahead() = default;
    ~stat_ahead() { drop(); }
    stat_ahead(const stat_ahead&) = delete;
    stat_ahead& operator=(const stat_ahead&) = delete;

    // Begins describing the plain entries (no folders, no links) of the
    // open host folder `folder` as `listing` lists them, in its order. The
    // descriptor is duplicated: the caller keeps its own. What was begun
    // before is dropped.
    void begin(int folder, const folder_listing& listing);
    // The description of the listing's entry at `index`, named `name`,
    // waited for while a worker makes it: false when no worker has reached
    // it (none will then), when its stat failed, or when nothing begun
    // covers it, and the caller looks for itself. No entry is stat'ed twice.
    bool take(std::size_t index, const std::string& name, entry_info* out) const;
    // Drops what was begun; nothing of it is described after.
    void drop();

    struct job;

private:
    std::shared_ptr<job> current;
};
