/*
 * Checks from a second process which locks can be held together on one data folder. The parent
 * holds a lock while a forked child tries for another and answers through its exit status, so a
 * lock that would make the child wait becomes a plain no. A data folder that does not exist has to
 * give no lock at all.
 */
#include "platform/dos/runlock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/drives.h"

namespace {

// Whether a child process could take the lock of that kind without waiting.
bool OtherProcessGets(const char* datapath, RunLock::Kind kind) {
    pid_t child = fork();
    if (child == 0) {
        RunLock lock;
        // Static, so that the lambda can set it without a capture.
        static bool waited;
        waited = false;
        bool taken = lock.take(datapath, kind, [] {
            waited = true;
            _exit(1);
        });
        // _exit skips the exit handlers and the output buffers the child copied from the test run.
        _exit(taken && !waited ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(RunLock, AnExclusiveLockMakesEveryOtherRunWaitAndASharedOneOnlyWriters) {
    ScratchDrives drives;
    drives.map('C', "c");
    const char* data = "C:\\";

    RunLock writer;
    ASSERT_TRUE(writer.take(data, RunLock::exclusive));
    EXPECT_FALSE(OtherProcessGets(data, RunLock::exclusive));
    EXPECT_FALSE(OtherProcessGets(data, RunLock::shared));
    writer.release();

    RunLock reader;
    ASSERT_TRUE(reader.take(data, RunLock::shared));
    EXPECT_TRUE(OtherProcessGets(data, RunLock::shared));
    EXPECT_FALSE(OtherProcessGets(data, RunLock::exclusive));
    reader.release();
    EXPECT_TRUE(OtherProcessGets(data, RunLock::exclusive));
}

TEST(RunLock, AMissingDataFolderGivesNoLock) {
    ScratchDrives drives;
    drives.map('C', "c");
    RunLock lock;
    EXPECT_FALSE(lock.take("C:\\NOWHERE\\", RunLock::exclusive));
    EXPECT_FALSE(lock.held());
}
