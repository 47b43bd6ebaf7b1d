#include "import/indexer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dosfs.h"
#include "platform/process.h"
#include "support/recorder.h"
#include "support/sample.h"

namespace fs = std::filesystem;

namespace {

// The sample's CONFIG.TG allows 40 file areas (word 5 at 1238) and has the
// other limit 200 (word 25 at 1240); its data path is C:\TG\DATA\.
class IndexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        record = (sample.root() / "runs.txt").string();
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
        std::strcpy(config.tgconfig, "C:\\TG\\CONFIG.TG");
    }
    void TearDown() override {
        StopRecording();
        unsetenv("PELMO_INDEXER");
    }
    void WriteAreas(int count) {
        std::ofstream(sample.tg() / "DATA" / "FAREAS.DAT", std::ios::binary)
            << std::string(static_cast<std::size_t>(count) * sizeof(farearec), '\0');
    }
    std::string InTg(const std::string& arguments) const { return arguments + "|" + sample.tg().string(); }
    std::string CurrentDir() const {
        char dir[256] = {};
        dos_getcwd(dir, sizeof dir);
        return dir;
    }

    SampleSetup sample;
    std::string record;
    genconfigstruct config{};
};

TEST_F(IndexerTest, RaisesTheLimitFirstWhenFareasHasOutgrownIt) {
    WriteAreas(41);
    IndexBuild(&config);
    EXPECT_EQ(RecordedRuns(record),
              (std::vector<std::string>{InTg("INDEX.EXE LIMITS 200 61"), InTg("INDEX.EXE BUILD FILES")}));
}

TEST_F(IndexerTest, OnlyBuildsWhenTheAreasFitTheLimit) {
    for (int areas : {40, 0}) {
        fs::remove(record);
        WriteAreas(areas);
        IndexBuild(&config);
        EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")}) << areas;
    }
}

TEST_F(IndexerTest, NoFareasCountsAsNoAreas) {
    IndexBuild(&config);
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{InTg("INDEX.EXE BUILD FILES")});
}

TEST_F(IndexerTest, PutsTheDriveAndFolderBack) {
    fs::create_directories(sample.root() / "elsewhere");
    MapDrive('D', (sample.root() / "elsewhere").string());
    ASSERT_TRUE(dos_chdir("D:\\"));
    IndexBuild(&config);
    EXPECT_EQ(RecordedRuns(record).size(), 1u);
    EXPECT_EQ(dos_getdisk(), 3);
    EXPECT_EQ(CurrentDir(), "D:\\");

    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    IndexBuild(&config);
    EXPECT_EQ(dos_getdisk(), 2);
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
}

TEST_F(IndexerTest, ConfigTgWithoutAFolderRunsInTheCurrentOne) {
    fs::copy_file(sample.tg() / "CONFIG.TG", sample.pelmo() / "CONFIG.TG");
    std::strcpy(config.tgconfig, "CONFIG.TG");
    IndexBuild(&config);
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
    IndexBuild(&config);
    EXPECT_EQ(RecordedRuns(record),
              (std::vector<std::string>{InTg("INDEX.EXE LIMITS 200 61"), InTg("INDEX.EXE BUILD FILES")}));
}

TEST_F(IndexerTest, AnIndexerThatCannotBeStartedIsPassedOver) {
    unsetenv("PELMO_INDEXER");
    std::ofstream(sample.tg() / "INDEX.EXE") << "MZ not for this system";  // not executable
    ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    WriteAreas(41);
    IndexBuild(&config);
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");

    setenv("PELMO_INDEXER", (sample.root() / "no-such-program").c_str(), 1);
    IndexBuild(&config);
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(CurrentDir(), "C:\\PELMO");
}

TEST(Process, RunsAProgramToItsEndAndReportsWhatCannotStart) {
    ScratchDir scratch;
    std::string record = (scratch.path() / "runs.txt").string();
    RecordInto(record);
    EXPECT_TRUE(process_run(RecorderProgram().c_str(), {"NAME", "ONE", "TWO"}));
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"NAME ONE TWO|" + scratch.path().string()});

    std::ofstream(scratch.path() / "plain") << "#!/bin/sh\n";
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

    struct Case { std::string value; std::string found; };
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
