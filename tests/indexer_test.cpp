#include "import/indexer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/logfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/run/process.h"
#include "support/recorder.h"
#include "support/sample.h"

namespace fs = std::filesystem;

namespace {

// The sample's CONFIG.TG allows 40 file areas (word 5 at 1238) and has the
// other limit 200 (word 25 at 1240); its data path is C:\TG\DATA\.
class IndexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's file, the environment variable and the log are all in place before a test
        // body runs; tests that want the real lookup unset PELMO_INDEXER again.
        record = (sample.root() / "runs.txt").string();
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
        std::strcpy(config.tgconfig, "C:\\TG\\CONFIG.TG");
        std::strcpy(config.logpath, "C:\\PELMO\\PELMO.LOG");
        config.loggeneral = config.logerrors = -1;
        log.open(&config);
    }
    void TearDown() override {
        StopRecording();
        unsetenv("PELMO_INDEXER");
    }
    // Replaces FAREAS.DAT with count zero-filled records. A count of 0 leaves an empty file, which
    // is a different case from having no file.
    void WriteAreas(int count) {
        std::ofstream(sample.tg() / "DATA" / "FAREAS.DAT", std::ios::binary)
            << std::string(static_cast<std::size_t>(count) * sizeof(farearec), '\0');
    }
    // A recorded run reads as its arguments, a bar and the host path of the folder it ran in.
    std::string InTg(const std::string& arguments) const { return arguments + "|" + sample.tg().string(); }
    std::string CurrentDir() const {
        char dir[256] = {};
        dos_getcwd(dir, sizeof dir);
        return dir;
    }

    // The log's lines after its header.
    std::vector<std::string> LogLines() const {
        std::ifstream in(sample.pelmo() / "PELMO.LOG", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Log lines end in CR LF and getline removes only the LF, so the CR has to go before
            // lines are compared or tested for being empty.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.rfind("* PELMO Version", 0) != 0) lines.push_back(line);
        }
        return lines;
    }
    // A shell script as the stand-in, in the PELMO folder.
    std::string Script(const std::string& name, const std::string& body) const {
        fs::path script = sample.pelmo() / name;
        // The temporary stream is closed at the end of this statement. Linux refuses to execute a
        // file that is still open for writing, so it must not outlive the write.
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }

    SampleSetup sample;
    std::string record;
    genconfigstruct config{};
    Logfile log;
};

TEST_F(IndexerTest, RaisesTheLimitFirstWhenFareasHasOutgrownIt) {
    WriteAreas(41);
    IndexBuild(&config, log);
    // 41 records exceed the limit of 40, so LIMITS comes first, with the other limit unchanged at
    // 200 and a new area limit of 61, which is 20 above the record count. BUILD then runs under
    // the raised limit.
    EXPECT_EQ(RecordedRuns(record),
              (std::vector<std::string>{InTg("INDEX.EXE LIMITS 200 61"), InTg("INDEX.EXE BUILD FILES")}));
}

TEST_F(IndexerTest, OnlyBuildsWhenTheAreasFitTheLimit) {
    // 40 is the boundary: a count equal to the limit still fits.
    for (int areas : {40, 0}) {
        fs::remove(record);
        WriteAreas(areas);
        IndexBuild(&config, log);
        EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")}) << areas;
    }
}

TEST_F(IndexerTest, NoFareasCountsAsNoAreas) {
    IndexBuild(&config, log);
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")});
}

TEST_F(IndexerTest, PutsTheDriveAndFolderBack) {
    fs::create_directories(sample.root() / "elsewhere");
    MapDrive('D', (sample.root() / "elsewhere").string());
    ASSERT_TRUE(dos_chdir("D:\\"));
    IndexBuild(&config, log);
    EXPECT_EQ(RecordedRuns(record).size(), 1u);
    // Drives count from 0 for A:, so 3 is D: and 2 below is C:. The first half starts on another
    // drive than CONFIG.TG, the second on the same drive in another folder.
    EXPECT_EQ(dos_getdisk(), 3);
    EXPECT_EQ(CurrentDir(), "D:\\");

    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    IndexBuild(&config, log);
    EXPECT_EQ(dos_getdisk(), 2);
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
}

TEST_F(IndexerTest, ConfigTgWithoutAFolderRunsInTheCurrentOne) {
    fs::copy_file(sample.tg() / "CONFIG.TG", sample.pelmo() / "CONFIG.TG");
    std::strcpy(config.tgconfig, "CONFIG.TG");
    IndexBuild(&config, log);
    // With no folder in the path there is nowhere to change to, so the run takes place in the
    // current folder, C:\PELMO.
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"INDEX.EXE BUILD FILES|" + sample.pelmo().string()});
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
}

// Without a stand-in, the INDEX.EXE beside CONFIG.TG is started, whatever
// the case of its name on disk, if it can be run here.
TEST_F(IndexerTest, StartsTheIndexerBesideConfigTg) {
    unsetenv("PELMO_INDEXER");
    fs::path indexer = sample.tg() / "index.exe";
    fs::create_symlink(RecorderProgram(), indexer);
    WriteAreas(41);
    IndexBuild(&config, log);
    // The recorded name is the INDEX.EXE passed as the program's first argument, not the
    // lower-case name on disk.
    EXPECT_EQ(RecordedRuns(record),
              (std::vector<std::string>{InTg("INDEX.EXE LIMITS 200 61"), InTg("INDEX.EXE BUILD FILES")}));
}

TEST_F(IndexerTest, AnIndexerThatCannotBeStartedIsLogged) {
    unsetenv("PELMO_INDEXER");
    std::ofstream(sample.tg() / "INDEX.EXE") << "MZ not for this system";  // not executable
    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    WriteAreas(41);
    IndexBuild(&config, log);
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "! Error: C:\\TG\\INDEX.EXE LIMITS 200 61 could not be started: not executable",
                              "! Error: C:\\TG\\INDEX.EXE BUILD FILES could not be started: not executable"}));
    EXPECT_EQ(log.errors, 2);
}

TEST_F(IndexerTest, AMissingIndexerIsNamedAsNotFound) {
    unsetenv("PELMO_INDEXER");
    WriteAreas(1);
    IndexBuild(&config, log);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"! Error: C:\\TG\\INDEX.EXE BUILD FILES could not be started: not found"}));
}

// PELMO_INDEXER names the one program started: when it names nothing that
// can be run, the INDEX.EXE beside CONFIG.TG is not started in its place.
TEST_F(IndexerTest, AStandInThatCannotBeRunStartsNothingElse) {
    fs::create_symlink(RecorderProgram(), sample.tg() / "INDEX.EXE");
    std::string missing = (sample.root() / "no-such-program").string();
    setenv("PELMO_INDEXER", missing.c_str(), 1);
    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    IndexBuild(&config, log);
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"! Error: PELMO_INDEXER=" + missing + " names no program that can be run"});
}

// A relative PELMO_INDEXER is the program of that name from the folder
// PELMO started in, not from the folder of CONFIG.TG where it runs.
TEST_F(IndexerTest, ARelativeStandInIsFoundFromTheStartFolder) {
    fs::create_directories(sample.pelmo() / "tools");
    fs::create_symlink(RecorderProgram(), sample.pelmo() / "tools" / "indexer");
    fs::create_directories(sample.tg() / "tools");
    // A decoy at the same relative path under the folder of CONFIG.TG. If the name were resolved
    // after the change of folder, this file would be found instead of the recorder.
    std::ofstream(sample.tg() / "tools" / "indexer") << "not this one";
    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    setenv("PELMO_INDEXER", "tools/indexer", 1);
    IndexBuild(&config, log);
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")});
    EXPECT_TRUE(LogLines().empty());
}

// Each run that fails, by its status or a signal, is one error naming the
// program and how it ended.
TEST_F(IndexerTest, AFailedRunIsAnErrorNamingTheProgramAndStatus) {
    struct Case {
        std::string body, ending;
    };
    for (const Case& c : {Case{"exit 3", "ended with status 3"}, Case{"kill -9 $$", "was ended by signal 9 (Killed)"},
                          Case{"exit 0", ""}}) {
        fs::remove(sample.pelmo() / "PELMO.LOG");
        log.open(&config);
        std::string script = Script("failing", c.body);
        setenv("PELMO_INDEXER", script.c_str(), 1);
        WriteAreas(41);
        IndexBuild(&config, log);
        std::vector<std::string> expected;
        if (!c.ending.empty())
            expected = {"! Error: " + script + " LIMITS 200 61 " + c.ending,
                        "! Error: " + script + " BUILD FILES " + c.ending};
        EXPECT_EQ(LogLines(), expected) << c.body;
    }
}

// A CONFIG.TG cut short before the limits: no LIMITS run, and the log says
// why.
TEST_F(IndexerTest, NoLimitsRunWhenConfigTgIsTooShortToHoldThem) {
    // The limits are two-byte words at 1238 and 1240, so the second ends at byte 1241. A file of
    // 1240 bytes lacks that word, 1241 holds half of it, and 1242 is the shortest that holds both.
    for (std::size_t length : {std::size_t{1240}, std::size_t{1241}, std::size_t{1242}}) {
        fs::remove(sample.pelmo() / "PELMO.LOG");
        fs::remove(record);
        log.open(&config);
        std::string bytes;
        {
            std::ifstream in(sample.tg() / "CONFIG.TG", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        fs::path cut = sample.tg() / "CUT.TG";
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, length);
        // The cut copy lies beside the full CONFIG.TG, so the runs are still expected in the same
        // folder.
        std::strcpy(config.tgconfig, "C:\\TG\\CUT.TG");
        WriteAreas(41);
        IndexBuild(&config, log);
        if (length < 1242) {
            EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")}) << length;
            EXPECT_EQ(LogLines(), std::vector<std::string>{"* C:\\TG\\CUT.TG is too short to hold the index "
                                                           "limits: INDEX.EXE LIMITS is not run"})
                << length;
        } else {
            EXPECT_EQ(RecordedRuns(record).size(), 2u) << length;
            EXPECT_TRUE(LogLines().empty()) << length;
        }
    }
}

TEST(Process, RunsAProgramToItsEndAndReportsWhatCannotStart) {
    ScratchDir scratch;
    std::string record = (scratch.path() / "runs.txt").string();
    RecordInto(record);
    // The first entry of the list is the name the program sees as its own, so it need not match
    // the path being started.
    EXPECT_TRUE(process_run(RecorderProgram().c_str(), {"NAME", "ONE", "TWO"}).succeeded());
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"NAME ONE TWO|" + scratch.path().string()});

    std::ofstream(scratch.path() / "plain") << "#!/bin/sh\n";
    // A file without execute permission, a missing file and a folder each give a false result, and
    // none of them adds a recorded run.
    EXPECT_FALSE(process_run((scratch.path() / "plain").c_str(), {"plain"}));
    EXPECT_FALSE(process_run((scratch.path() / "missing").c_str(), {"missing"}));
    EXPECT_FALSE(process_run(scratch.path().c_str(), {"folder"}));
    EXPECT_EQ(RecordedRuns(record).size(), 1u);
    StopRecording();
}

TEST(Process, TheIndexerStandInIsAPathOrANameInPath) {
    ScratchDir scratch;
    fs::path tool = scratch.path() / "dosindex";
    std::ofstream(tool) << "#!/bin/sh\n";
    fs::permissions(tool, fs::perms::owner_all);
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";

    struct Case {
        std::string value;
        std::string found;
    };
    for (const Case& c : {Case{"", ""}, Case{tool.string(), tool.string()}, Case{"dosindex", tool.string()},
                          Case{"no-such-indexer", ""}, Case{(scratch.path() / "none").string(), ""}}) {
        setenv("PELMO_INDEXER", c.value.c_str(), 1);
        setenv("PATH", ("/nonexistent:" + scratch.path().string()).c_str(), 1);
        EXPECT_EQ(indexer_standin(), c.found) << c.value;
    }
    unsetenv("PELMO_INDEXER");
    EXPECT_EQ(indexer_standin(), "");
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
