// pelmo /L: the areas of FAREAS.DAT as aligned plain lines.
#include "filebase/arealist.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/pasfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/runlock.h"
#include "support/twocds.h"

namespace {

SwitchRun List() { return RunDetached(ListAreas); }

TEST(AreaList, ListsEveryAreaOfTwoCdsAndTheSysopsOwn) {
    TwoCdBbs bbs;
    std::string before = bbs.fareas();
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Area  Base name  Download path  CD label     Files  Made by  Description\n"
                       "   1  GAMES      E:\\GAMES\\      SHAREWARE95      2  PELMO    Games for DOS\n"
                       "   2  UTILS      E:\\UTILS\\      SHAREWARE95      1  PELMO    Utilities\n"
                       "   3  OWN        F:\\OWN\\                         0  sysop    The sysop's own files\n"
                       "   4  DOCS       F:\\DOCS\\                        3  PELMO    Documents\n"
                       "   5  PICS       F:\\PICS\\                        1  PELMO    Pictures\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(bbs.fareas(), before);
}

// Columns widen to the longest value and nothing is cut; a value beyond
// its field's capacity is shown only up to the capacity; a missing .FA
// shows as "-".
TEST(AreaList, ColumnsWidenToTheLongestValue) {
    TwoCdBbs bbs;
    farearec wide = MakeArea(std::string(40, 'D'), "LONGBASE", "F:\\" + std::string(36, 'P') + "\\", "LABEL", 0x08);
    wide.cdlabel[0] = 200;  // damaged: more than its 11 characters
    bbs.write("bbs/DATA/FAREAS.DAT", std::string(reinterpret_cast<const char*>(&wide), sizeof wide));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    std::string path = "F:\\" + std::string(36, 'P') + "\\";
    // The field's 11 characters: the label and the zeros after it, shown as blanks.
    std::string label = "LABEL" + std::string(6, ' ');
    EXPECT_EQ(run.out, "Area  Base name  Download path" + std::string(path.size() - 13, ' ') +
                           "  CD label     Files  Made by  Description\n"
                           "   1  LONGBASE   " +
                           path + "  " + label + "      -  PELMO    " + std::string(40, 'D') + "\n");
}

// While an import holds the lock, /L says that it waits and lists nothing
// until the import is done: it never sees an import half-way. The import
// is a process of its own, as it would be (a lock taken here would pass to
// every child made by fork).
TEST(AreaList, WaitsForAnImportToFinish) {
    TwoCdBbs bbs;
    std::string whole = bbs.fareas();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    std::fflush(nullptr);
    pid_t import = fork();
    if (import == 0) {
        RunLock lock;
        char byte = lock.take("C:\\DATA\\", RunLock::exclusive) ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) _exit(1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');
    bbs.write("bbs/DATA/FAREAS.DAT", whole.substr(0, 2 * sizeof(farearec) + 100));  // half-way

    DetachedRun list(ListAreas);
    for (int tries = 0; list.errsofar().empty() && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(list.errsofar(), "pelmo: waiting for another PELMO run to finish\n");
    bbs.write("bbs/DATA/FAREAS.DAT", whole);
    ASSERT_EQ(write(done[1], "x", 1), 1);
    waitpid(import, nullptr, 0);
    SwitchRun run = list.finish();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6) << run.out;
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST(AreaList, MissingFareasIsAnEmptyListWithANote) {
    TwoCdBbs bbs;
    std::filesystem::remove(bbs.host("bbs/DATA/FAREAS.DAT"));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Area  Base name  Download path  CD label  Files  Made by  Description\n");
    EXPECT_NE(run.err.find("FAREAS.DAT does not exist"), std::string::npos) << run.err;
}

TEST(AreaList, WithoutPelmoCfgStatus4AndNothingListed) {
    TwoCdBbs bbs;
    std::filesystem::remove(bbs.host("PELMO.CFG"));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("PELMO.CFG"), std::string::npos);
}

}  // namespace
