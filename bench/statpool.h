// The stat threads of the parallel floor: the tight floor's stats of a
// folder's listed files made on as many threads beside the caller as the
// import makes its own on, so that the floor is measured as the import is.
// The caller and the threads take the files from one count, each file
// stat'ed once; the threads are woken once a folder (one system call) and
// sleep between folders, as the import's do. A folder of fewer than 16
// files is stat'ed by the caller alone, as the import leaves it to itself.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

class statpool {
public:
    // The threads the import stats ahead on: one when this process may
    // run on two processors or more, none on one.
    static unsigned ImportThreads();

    explicit statpool(unsigned threads);
    ~statpool();
    statpool(const statpool&) = delete;
    statpool& operator=(const statpool&) = delete;

    // Stats `names`, entries of the open folder `folder`, on the threads
    // and the caller's own; both stay the caller's and must live until
    // end(). It returns when every name is claimed.
    void begin(int folder, const std::vector<const char*>& names);
    // The stat of names[index], waited for; false when it failed.
    bool take(std::size_t index, struct stat* out);
    // No thread looks at the folder or the names after this.
    void end();

private:
    struct slot {
        std::atomic<int> state{0};
        struct stat status {};
    };
    void run();
    void describe();

    std::vector<std::thread> threads;
    int folder = -1;
    const std::vector<const char*>* names = nullptr;
    std::unique_ptr<slot[]> slots;
    std::size_t room = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> open{false};
    std::atomic<unsigned> active{0};
    std::atomic<unsigned> generation{0};
    std::atomic<bool> stopping{false};
};
