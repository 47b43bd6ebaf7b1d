// The stats made ahead on a thread of their own answer as the caller's own
// would, cover only what was begun, and never answer for what was dropped.
#include "platform/volume/statahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/drives.h"

namespace fs = std::filesystem;

namespace {

class StatAhead : public ::testing::Test {
protected:
    void SetUp() override {
        if (usable_processors() < 2) GTEST_SKIP() << "one processor: nothing is done ahead";
        scratch.write("cd/a.txt", "1");
        scratch.write("cd/gone.txt", "22");
        scratch.write("cd/z.txt", "4444");
        fs::create_directory(scratch.host("cd/sub"));
        fs::create_symlink("a.txt", scratch.host("cd/link"));
        for (const char* name : {"a.txt", "sub", "gone.txt", "link", "z.txt"})
            listing.add({name, std::string(name) == "sub", std::string(name) == "link"});
        // Enough entries for the folder to be handed to the threads.
        for (std::size_t more = listing.size(); more < stat_ahead::least; ++more) {
            std::string name = "more" + std::to_string(more) + ".txt";
            scratch.write("cd/" + name, "");
            listing.add({name});
        }
        folder = ::open(scratch.host("cd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
    }
    void TearDown() override {
        if (folder >= 0) ::close(folder);
    }

    // Begins on `listing` of a copy of `open` (closed at once: the
    // descriptor the work uses is its own) and asks for the entry after a
    // wait. An entry asked for before a worker reached it is the caller's,
    // and no worker describes it then: each try begins afresh and waits
    // longer (a while at most).
    bool Described(stat_ahead& ahead, int open, const folder_listing& wanted, std::size_t index,
                   const std::string& name, entry_info* info) {
        for (int wait = 1; wait <= 1024; wait *= 2) {
            int copy = ::fcntl(open, F_DUPFD_CLOEXEC, 0);
            if (copy < 0) return false;
            ahead.begin(copy, wanted);
            ::close(copy);
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            if (ahead.take(index, name, info)) return true;
        }
        return false;
    }

    ScratchDrives scratch;
    folder_listing listing;
    int folder = -1;
};

TEST_F(StatAhead, DescribesThePlainEntriesAsAStatDoes) {
    fs::remove(scratch.host("cd/gone.txt"));
    stat_ahead ahead;
    entry_info info;
    ASSERT_TRUE(Described(ahead, folder, listing, 4, "z.txt", &info));
    EXPECT_EQ(info.size, 4u);
    struct stat status;
    ASSERT_EQ(::stat(scratch.host("cd/z.txt").c_str(), &status), 0);
    EXPECT_EQ(info.mtime, status.st_mtim.tv_sec);
    EXPECT_FALSE(info.folder);
    ASSERT_TRUE(ahead.take(0, "a.txt", &info)) << "described with the others";
    EXPECT_EQ(info.size, 1u);
    // A failed stat, a folder and a link are left to the caller, as are a
    // name that is not the entry's and an index past the listing.
    EXPECT_FALSE(ahead.take(2, "gone.txt", &info));
    EXPECT_FALSE(ahead.take(1, "sub", &info));
    EXPECT_FALSE(ahead.take(3, "link", &info));
    EXPECT_FALSE(ahead.take(0, "z.txt", &info));
    EXPECT_FALSE(ahead.take(listing.size(), "z.txt", &info));
}

TEST_F(StatAhead, LeavesASmallFolderToTheCaller) {
    folder_listing small;
    for (std::size_t entry = 0; entry + 1 < stat_ahead::least; ++entry) small.add(listing.at(entry));
    stat_ahead ahead;
    ahead.begin(folder, small);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    entry_info info;
    EXPECT_FALSE(ahead.take(0, "a.txt", &info));
    EXPECT_FALSE(ahead.take(4, "z.txt", &info));
}

TEST_F(StatAhead, AnswersNothingOnceDroppedOrBegunAgain) {
    stat_ahead ahead;
    entry_info info;
    ASSERT_TRUE(Described(ahead, folder, listing, 4, "z.txt", &info));
    ahead.drop();
    EXPECT_FALSE(ahead.take(4, "z.txt", &info));
    EXPECT_FALSE(ahead.take(0, "a.txt", &info));

    scratch.write("cd/other/only.txt", "55555");
    folder_listing other;
    other.add({"only.txt"});
    for (std::size_t more = 1; more < stat_ahead::least; ++more) {
        scratch.write("cd/other/" + std::to_string(more), "");
        other.add({std::to_string(more)});
    }
    int otherfolder = ::open(scratch.host("cd/other").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(otherfolder, 0);
    ahead.begin(folder, listing);
    ASSERT_TRUE(Described(ahead, otherfolder, other, 0, "only.txt", &info));
    ::close(otherfolder);
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(ahead.take(4, "z.txt", &info)) << "the first folder's were dropped";
}

}  // namespace

// A run pinned to fewer processors (taskset, a container's cpuset) counts
// only those, so that it starts no helper thread it has no processor for.
TEST(UsableProcessors, CountsTheProcessorsTheProcessMayRunOn) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    unsigned pinned = usable_processors();
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(usable_processors(), static_cast<unsigned>(CPU_COUNT(&saved)));
}
