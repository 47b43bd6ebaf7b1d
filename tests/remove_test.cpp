// pelmo /R: the areas of one CD leave FAREAS.DAT, the others stay byte for
// byte in their order; the old file is kept as FAREAS.BAK; the removed
// areas' .FA and .FAD files go unless a remaining area still uses them.
#include "filebase/remove.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/pasfunc.h"
#include "support/recorder.h"
#include "support/twocds.h"

namespace fs = std::filesystem;

namespace {

// The fixture's areas, by their index in FAREAS.DAT.
const char* const basenames[] = {"GAMES", "UTILS", "OWN", "DOCS", "PICS"};
// Must agree with the areas TwoCdBbs sets up and with the list above. Indexes here start at 0,
// while pelmo numbers areas from 1.
constexpr std::size_t areacount = 5;

// Runs /R with the arguments that follow the switch, without a program name. They are taken by
// value because RemoveAreas wants writable characters, and these live until it returns. No null
// pointer ends the vector, so the count alone marks its end.
SwitchRun Remove(std::vector<std::string> arguments) {
    return RunDetached([&](std::FILE* out, std::FILE* err) {
        std::vector<char*> vector;
        for (std::string& argument : arguments) vector.push_back(argument.data());
        return RemoveAreas(static_cast<int>(vector.size()), vector.data(), out, err);
    });
}

// The field holds a length byte and up to eight characters, the longest DOS base name.
std::string Text(const unsigned char (&field)[9]) { return pstringtext(field); }

// The records of `fareas` at the indexes, in that order.
std::string Records(const std::string& fareas, const std::vector<std::size_t>& indexes) {
    std::string bytes;
    for (std::size_t index : indexes) bytes += fareas.substr(index * sizeof(farearec), sizeof(farearec));
    return bytes;
}

bool Exists(const TwoCdBbs& bbs, const std::string& relative) { return fs::exists(bbs.host(relative)); }

// One way to name a target and the areas it must hit. A label or path matches in any letter case,
// the switch may stand before or after it, a drive needs no backslash, and a folder may be written
// with slashes or without the last backslash.
struct targetcase {
    std::vector<std::string> arguments;
    std::vector<std::size_t> removed;
};

// The sysop's own area 3 (OWN, on F:) is never among the removed.
const targetcase targetcases[] = {
    {{"SHAREWARE95", "/Y"}, {0, 1}}, {{"shareware95", "/y"}, {0, 1}}, {{"/Y", "SHAREWARE95"}, {0, 1}},
    {{"F:\\", "/Y"}, {3, 4}},        {{"f:", "/Y"}, {3, 4}},          {{"F:\\DOCS\\", "/Y"}, {3}},
    {{"f:/docs", "/Y"}, {3}},        {{"E:\\GAMES", "/Y"}, {0}},      {{"E:\\", "/Y"}, {0, 1}},
};

TEST(Remove, TakesOutTheAreasOfOneCdByLabelOrPath) {
    for (const targetcase& test : targetcases) {
        SCOPED_TRACE(test.arguments[0] + " " + test.arguments[1]);
        // A new file base for each case, since the run before has taken areas out.
        TwoCdBbs bbs;
        std::string old = bbs.fareas();
        SwitchRun run = Remove(test.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<std::size_t> kept;
        // What must stay is worked out from the case as all the other indexes, in rising order.
        // For {0, 1} that is 2, 3, 4, which also checks that the records keep their order.
        for (std::size_t index = 0; index < areacount; ++index)
            if (std::find(test.removed.begin(), test.removed.end(), index) == test.removed.end()) kept.push_back(index);
        EXPECT_TRUE(bbs.fareas() == Records(old, kept)) << "the other records, in their order";
        EXPECT_TRUE(bbs.read("bbs/DATA/FAREAS.BAK") == old);
        for (std::size_t index = 0; index < areacount; ++index) {
            // Both directions are checked for each area: the files of a removed one are gone and
            // reported, and those of a kept one still exist.
            bool gone = std::find(test.removed.begin(), test.removed.end(), index) != test.removed.end();
            for (const char* extension : {".FA", ".FAD"}) {
                std::string file = std::string("bbs/FA/") + basenames[index] + extension;
                EXPECT_EQ(Exists(bbs, file), !gone) << file;
                if (gone) {
                    std::string line = "Deleted C:\\FA\\" + std::string(basenames[index]) + extension + "\n";
                    EXPECT_NE(run.out.find(line), std::string::npos) << line;
                }
            }
        }
        EXPECT_FALSE(Exists(bbs, "bbs/DATA/FAREAS.TMP"));
    }
}

TEST(Remove, ListsTheAreasThenSaysWhatItDid) {
    TwoCdBbs bbs;
    SwitchRun run = Remove({"SHAREWARE95", "/Y"});
    EXPECT_EQ(run.out, "Area  Base name  Download path  CD label     Files  Made by  Description\n"
                       "   1  GAMES      E:\\GAMES\\      SHAREWARE95      2  PELMO    Games for DOS\n"
                       "   2  UTILS      E:\\UTILS\\      SHAREWARE95      1  PELMO    Utilities\n"
                       "Removed 2 areas from C:\\DATA\\FAREAS.DAT; the old file is kept as C:\\DATA\\FAREAS.BAK\n"
                       "Deleted C:\\FA\\GAMES.FA\n"
                       "Deleted C:\\FA\\GAMES.FAD\n"
                       "Deleted C:\\FA\\UTILS.FA\n"
                       "Deleted C:\\FA\\UTILS.FAD\n");
    std::string log = bbs.read("PELMO.LOG");
    // The log may hold earlier lines, so the comparison starts at the entry of /R. Without such an
    // entry substr throws and the test fails.
    std::string lines = log.substr(log.find("* Remove"));
    EXPECT_EQ(lines, "* Remove Areas Of: SHAREWARE95\r\n"
                     "+ Area Removed: Games for DOS\r\n"
                     "+ Area Path:    E:\\GAMES\\\r\n"
                     "+ Files Removed:  2\r\n"
                     "+ Area Removed: Utilities\r\n"
                     "+ Area Path:    E:\\UTILS\\\r\n"
                     "+ Files Removed:  1\r\n"
                     "- Total Number of Areas Removed: 2\r\n"
                     "- Total Number of Files Removed: 3\r\n");
}

// Cases that end before anything is written: every file stays as it was.
struct refusalcase {
    std::vector<std::string> arguments;
    // The rows use three values: 2 where the question can't be asked for want of a terminal, 6
    // where no area matches, and 4 where there isn't exactly one target.
    int status;
    const char* message;
};
const refusalcase refusalcases[] = {
    {{"SHAREWARE95"}, 2, "no terminal to ask on"},
    {{"NOSUCHCD", "/Y"}, 6, "no area made by PELMO matches NOSUCHCD"},
    {{"F:\\OWN\\", "/Y"}, 6, "no area made by PELMO matches F:\\OWN\\"},
    {{"F:\\DO", "/Y"}, 6, "no area made by PELMO matches F:\\DO\\"},
    {{}, 4, "needs one target"},
    {{"/Y"}, 4, "needs one target"},
    {{"E:\\", "F:\\", "/Y"}, 4, "needs one target"},
};

TEST(Remove, RefusesWithoutChangingAnything) {
    for (const refusalcase& test : refusalcases) {
        SCOPED_TRACE(test.message);
        TwoCdBbs bbs;
        std::string old = bbs.fareas();
        SwitchRun run = Remove(test.arguments);
        EXPECT_EQ(run.status, test.status);
        EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
        EXPECT_TRUE(bbs.fareas() == old);
        EXPECT_FALSE(Exists(bbs, "bbs/DATA/FAREAS.BAK"));
        for (const char* base : basenames) EXPECT_TRUE(Exists(bbs, std::string("bbs/FA/") + base + ".FA"));
    }
}

// The sysop's mode 0444 holds for /R as for the import, root or not.
TEST(Remove, KeepsAReadOnlyFareasDatWithStatus5) {
    TwoCdBbs bbs;
    std::string old = bbs.fareas();
    fs::path fareas = bbs.host("bbs/DATA/FAREAS.DAT");
    // Root can open a file for writing whatever its mode, so under root the refusal can't come
    // from a failed open.
    fs::permissions(fareas, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SwitchRun run = Remove({"SHAREWARE95", "/Y"});
    fs::permissions(fareas, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("pelmo: C:\\DATA\\FAREAS.DAT is read-only: no area is removed\n"), std::string::npos)
        << run.err;
    EXPECT_TRUE(bbs.fareas() == old);
    EXPECT_FALSE(Exists(bbs, "bbs/DATA/FAREAS.BAK"));
    EXPECT_FALSE(Exists(bbs, "bbs/DATA/FAREAS.TMP"));
    for (const char* base : basenames)
        for (const char* extension : {".FA", ".FAD"})
            EXPECT_TRUE(Exists(bbs, std::string("bbs/FA/") + base + extension)) << base << extension;
}

TEST(Remove, WithoutPelmoCfgStatus4) {
    TwoCdBbs bbs;
    fs::remove(bbs.host("PELMO.CFG"));
    SwitchRun run = Remove({"E:\\", "/Y"});
    EXPECT_EQ(run.status, 4);
    // Without a configuration nothing may be removed; five whole records must still be there.
    EXPECT_EQ(bbs.fareas().size(), areacount * sizeof(farearec));
}

// Night Owl CDs can give two areas one base name: the files stay while a
// remaining area uses them.
TEST(Remove, KeepsFilesThatARemainingAreaShares) {
    TwoCdBbs bbs;
    // The base name is in small letters on purpose: it must count as the same files as GAMES.
    // Drive and label differ from the target's, so this area stays.
    farearec other = MakeArea("Games again", "games", "G:\\GAMES\\", "OTHERCD", 0x08);
    bbs.write("bbs/DATA/FAREAS.DAT", bbs.fareas() + std::string(reinterpret_cast<const char*>(&other), sizeof other));
    SwitchRun run = Remove({"SHAREWARE95", "/Y"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Exists(bbs, "bbs/FA/GAMES.FA"));
    EXPECT_TRUE(Exists(bbs, "bbs/FA/GAMES.FAD"));
    EXPECT_FALSE(Exists(bbs, "bbs/FA/UTILS.FA"));
    EXPECT_NE(run.out.find("Kept C:\\FA\\GAMES.FA and .FAD: a remaining area uses the base name GAMES\n"),
              std::string::npos)
        << run.out;
}

// A damaged or hostile record whose base name leads out of the FA folder
// leaves FAREAS.DAT, but nothing outside the FA folder is deleted.
TEST(Remove, NeverDeletesOutsideTheFaFolder) {
    // Names that would lead to a parent folder, a drive or a subfolder, or that carry a dot or are
    // empty. Each one breaks the rule for a plain DOS base name in its own way.
    for (const char* base : {"..\\EVIL", "C:EVIL", "..", "A\\B", "EVIL.X", ""}) {
        SCOPED_TRACE(base);
        TwoCdBbs bbs;
        std::string old = bbs.fareas();
        farearec hostile = MakeArea("Hostile", base, "H:\\EVIL\\", "EVILCD", 0x08);
        bbs.write("bbs/DATA/FAREAS.DAT", old + std::string(reinterpret_cast<const char*>(&hostile), sizeof hostile));
        // Files that a careless joining of folder, base name and extension could reach. "..\EVIL"
        // taken from FA would be bbs/EVIL.FA, and the empty name would give FA/.FA.
        for (const char* file : {"bbs/EVIL.FA", "bbs/FA/EVIL.FA", "bbs/FA/EVIL.X.FA", "bbs/FA/.FA", "bbs/CEVIL.FA"})
            bbs.write(file, "keep");
        SwitchRun run = Remove({"EVILCD", "/Y"});
        EXPECT_EQ(run.status, 5);
        // The record itself does go, which leaves the five areas of before; status 5 tells that
        // its files were kept. It was added after those five, hence area 6 in the message.
        EXPECT_TRUE(bbs.fareas() == old);
        EXPECT_NE(
            run.err.find("Files Of Area 6 Kept: Its Base Name \"" + std::string(base) + "\" Is Not A Plain DOS Name"),
            std::string::npos)
            << run.err;
        for (const char* file : {"bbs/EVIL.FA", "bbs/FA/EVIL.FA", "bbs/FA/EVIL.X.FA", "bbs/FA/.FA", "bbs/CEVIL.FA"})
            EXPECT_EQ(bbs.read(file), "keep") << file;
        EXPECT_EQ(run.out.find("Deleted"), std::string::npos);
    }
}

TEST(Remove, RunsTheIndexerAsAnImportDoes) {
    // The indexer is expected with -1 and not with 0.
    for (int16_t runindex : {int16_t{-1}, int16_t{0}}) {
        TwoCdBbs bbs;
        bbs.config.runindex = runindex;
        bbs.saveconfig();
        std::string record = bbs.host("runs.txt");
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
        EXPECT_EQ(Remove({"F:\\", "/Y"}).status, 0);
        // A run that removes nothing must not start the indexer. With -1 a second start would show
        // as a second entry in the list compared below.
        EXPECT_EQ(Remove({"NOSUCHCD", "/Y"}).status, 6);
        // The environment belongs to the whole test process, so the variable is taken back before
        // other tests run.
        unsetenv("PELMO_INDEXER");
        StopRecording();
        std::vector<std::string> expected;
        if (runindex == -1) expected.push_back("INDEX.EXE BUILD FILES|" + bbs.host("bbs"));
        EXPECT_EQ(RecordedRuns(record), expected);
    }
}

// A file base of many areas, half of them on the CD to be removed.
std::string LargeFareas(std::size_t areas) {
    std::string bytes;
    bytes.reserve(areas * sizeof(farearec));
    for (std::size_t index = 0; index < areas; ++index) {
        std::string number = std::to_string(index);
        // Fills the number with zeros to seven digits, so index 42 gives A0000042, eight
        // characters and different for each index. Numbers of more than seven digits don't fit
        // this sum.
        std::string base = "A" + std::string(7 - number.size(), '0') + number;
        // Even indexes are on BIGCD and odd ones on KEPTCD. The tests below count on this to tell
        // which areas stay.
        farearec area =
            MakeArea("Area " + number, base, "E:\\" + base + "\\", index % 2 == 0 ? "BIGCD" : "KEPTCD", 0x08);
        bytes.append(reinterpret_cast<const char*>(&area), sizeof area);
    }
    return bytes;
}

// Killed at any moment, /R leaves FAREAS.DAT as the old file or the new
// one, whole. The moments are drawn at random over the length of a run.
TEST(Remove, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    TwoCdBbs bbs;
    const std::string old = LargeFareas(20000);
    std::string fresh;
    // Begins at the second record and steps by two, which collects the odd indexes: the areas on
    // KEPTCD, in their order.
    for (std::size_t at = sizeof(farearec); at < old.size(); at += 2 * sizeof(farearec))
        fresh += old.substr(at, sizeof(farearec));
    std::vector<std::string> arguments = {"BIGCD", "/Y"};

    // Puts the old file back, removes the backup of the round before and starts /R in a child
    // process. The caller has to wait for the child it returns.
    auto start = [&] {
        bbs.write("bbs/DATA/FAREAS.DAT", old);
        fs::remove(bbs.host("bbs/DATA/FAREAS.BAK"));
        // Output still in the buffers would be copied into the child by fork and could be written
        // twice.
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            // A new session has no controlling terminal, so the child can't ask there.
            setsid();
            std::FILE* null = std::fopen("/dev/null", "w");
            std::vector<char*> vector;
            for (std::string& argument : arguments) vector.push_back(argument.data());
            // _exit skips destructors and exit handlers. The child has a copy of the fixture and
            // of GoogleTest's state, and must not tidy up what the parent still uses.
            _exit(RemoveAreas(2, vector.data(), null, null));
        }
        return child;
    };
    // One whole run, to learn how long a run takes here.
    auto began = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(start(), &status, 0);
    auto length = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(bbs.fareas() == fresh);

    // The seed is fixed, but the moments still depend on the measured length of a run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(length).count());
    int oldseen = 0, newseen = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = start();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        // The child may have ended already. Until waitpid collects it, its number can't go to
        // another process, so the signal can't hit a stranger.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        std::string now = bbs.fareas();
        bool isold = now == old;
        bool isnew = now == fresh;
        // A file cut short or mixed from both equals neither, and the round fails with its size.
        ASSERT_TRUE(isold || isnew) << "round " << round << ": FAREAS.DAT of " << now.size() << " bytes";
        oldseen += isold;
        newseen += isnew;
    }
    // The counts are shown but not checked, as they depend on the speed of the machine.
    std::printf("killed runs: %d left the old file, %d the new one\n", oldseen, newseen);
}

// An ending signal that comes while /R deletes waits for the last deletion:
// the run then ends by it, and no .FA or .FAD is left that no area names.
// The moment is the test's: the child's output is a pipe that the test
// stops reading once the new FAREAS.DAT is in place, so that the child
// waits in its deletions, writing their lines, when the signal is sent.
TEST(Remove, AnEndingSignalWaitsForTheLastDeletion) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TwoCdBbs bbs;
        // Enough to fill the pipe: 2000 areas go, each with a line of 26 and one of 27 characters,
        // which makes 106000 bytes. A pipe on Linux holds 65536 by default, so the child has to
        // stop in its deletions while nobody reads.
        constexpr std::size_t areas = 4000;
        std::string extra = LargeFareas(areas);
        for (std::size_t index = 0; index < areas; ++index) {
            std::string base =
                Text(reinterpret_cast<const farearec*>(extra.data() + index * sizeof(farearec))->filename);
            // Empty files will do, since the test looks only at whether they exist.
            bbs.write("bbs/FA/" + base + ".FA", "");
            bbs.write("bbs/FA/" + base + ".FAD", "");
        }
        bbs.write("bbs/DATA/FAREAS.DAT", bbs.fareas() + extra);
        int pipeends[2];
        ASSERT_EQ(pipe(pipeends), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            setsid();
            close(pipeends[0]);
            std::FILE* out = fdopen(pipeends[1], "w");
            std::FILE* null = std::fopen("/dev/null", "w");
            std::string target = "BIGCD", yes = "/Y";
            std::vector<char*> arguments = {target.data(), yes.data()};
            _exit(RemoveAreas(2, arguments.data(), out, null));
        }
        // As long as the parent held a writing end, its reading loop would never see the end of
        // the pipe.
        close(pipeends[1]);
        std::FILE* in = fdopen(pipeends[0], "r");
        char line[256];
        bool replaced = false;
        // Reads past the list of areas up to the line that reports the removal, then stops, which
        // lets the pipe fill up.
        while (!replaced && std::fgets(line, sizeof line, in) != nullptr)
            replaced = std::string(line).rfind("Removed ", 0) == 0;
        ASSERT_TRUE(replaced);
        // Gives the child time to fill the pipe and come to a halt in its deletions.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(child, signal);
        // Emptying the pipe lets the child go on. The signal has been sent by now, so the
        // remaining deletions happen with it waiting.
        while (std::fgets(line, sizeof line, in) != nullptr) {}
        std::fclose(in);
        int status = 0;
        waitpid(child, &status, 0);
        // The child must end by the signal itself. An ordinary exit, whatever its status, doesn't
        // pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
        for (std::size_t index = 0; index < areas; ++index) {
            std::string base =
                Text(reinterpret_cast<const farearec*>(extra.data() + index * sizeof(farearec))->filename);
            bool removed = index % 2 == 0;
            // Checks every area, so a single file left over from a removed one, or one lost from a
            // kept one, is found.
            for (const char* extension : {".FA", ".FAD"})
                ASSERT_EQ(Exists(bbs, "bbs/FA/" + base + extension), !removed) << base << extension;
        }
        // The five areas of the fixture and the 2000 on KEPTCD remain.
        EXPECT_EQ(bbs.fareas().size(), (areacount + areas / 2) * sizeof(farearec));
        for (const char* base : basenames) EXPECT_TRUE(Exists(bbs, std::string("bbs/FA/") + base + ".FA")) << base;
    }
}

}  // namespace
