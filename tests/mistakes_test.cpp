// The ordinary mistakes of a sysop, each set up in a copy of the sample BBS
// and run through the program itself: nothing reported as success that is
// not, and every message pointing at the real cause.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "core/records.h"
#include "core/tgfunc.h"
#include "support/program.h"
#include "support/recorder.h"
#include "support/sample.h"

namespace fs = std::filesystem;

namespace {

class Mistakes : public ::testing::Test {
protected:
    void SetUp() override {
        record = (sample.root() / "indexer-runs.txt").string();
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        StopRecording();
        unsetenv("PELMO_INDEXER");
        unsetenv("PELMO_DOSBOX_CONF");
    }
    fs::path fareas() const { return sample.tg() / "DATA" / "FAREAS.DAT"; }
    std::size_t areas() const { return fs::exists(fareas()) ? fs::file_size(fareas()) / 411 : 0; }
    std::string log() const { return ReadWhole(sample.pelmo() / "PELMO.LOG"); }
    TreeSnapshot everything() const { return SnapshotTree(sample.bbs()); }

    SampleSetup sample;
    std::string record;
};

// --- Imports that went wrong without a word ---------------------------------

TEST_F(Mistakes, ImportsThatFindNothingOrLoseTheirOutputSayWhatHappened) {
    fs::create_directory(sample.root() / "blank");
    struct Case {
        const char* what;
        std::string cdfolder;  // drive E:, "" for the sample's CD
        std::vector<std::string> arguments;
        int status;
        const char* says;   // on standard error
        std::size_t areas;  // in FAREAS.DAT afterwards
        std::size_t indexerruns;
    };
    const Case cases[] = {
        {"a definition that does not fit the CD",
         (sample.root() / "blank").string(),
         {"/B", "E:", "1"},
         5,
         "! Error: No Area Found: no DIRS.TXT in E:\\\n",
         0,
         0},
        {"the same, as a dry run",
         (sample.root() / "blank").string(),
         {"/B", "E:", "1", "/N"},
         5,
         "! Error: No Area Found: no DIRS.TXT in E:\\\n",
         0,
         0},
        {"a CD imported before is no such case", "", {"-B", "E:", "1"}, 0, "", 3, 1},
        {"options the Linux way", "", {"-b", "e:", "1", "-A"}, 0, "", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.cdfolder.empty()) MapDrive('E', c.cdfolder);
        ProgramResult result = RunPelmo(c.arguments);
        MapDrive('E', (sample.root() / "cd" / "comma").string());
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, c.says);
        EXPECT_EQ(areas(), c.areas);
        EXPECT_EQ(RecordedRuns(record).size(), c.indexerruns);
    }
    // The first run above failed: its log says so, after the CD's summary.
    EXPECT_NE(log().find("- Total Number of Bytes Imported: 0\r\n! Error: No Area Found: no DIRS.TXT in E:\\\r\n"),
              std::string::npos)
        << log();
}

// PELMO.CFG's FA Location, written in place (41 bytes at offset 372).
void SetFaLocation(const fs::path& pelmocfg, const std::string& location) {
    std::fstream file(pelmocfg, std::ios::in | std::ios::out | std::ios::binary);
    std::string field(41, '\0');
    field.replace(0, location.size(), location);
    file.seekp(372);
    file.write(field.data(), static_cast<std::streamsize>(field.size()));
}

std::string FaLocationOf(const fs::path& fareas, std::size_t index) {
    std::ifstream in(fareas, std::ios::binary);
    farearec area{};
    in.seekg(static_cast<std::streamoff>(index * sizeof area));
    in.read(reinterpret_cast<char*>(&area), sizeof area);
    return pstringtext(area.falocation);
}

// An FA Location without its closing backslash made files beside the
// folder; one that is no folder is refused before anything is written.
TEST_F(Mistakes, AnFaLocationIsAFolderOrTheImportIsRefused) {
    SetFaLocation(sample.pelmo() / "PELMO.CFG", "C:\\TG\\NOFA\\");
    TreeSnapshot before = everything();
    ProgramResult refused = RunPelmo({"/B", "E:", "1"});
    EXPECT_EQ(refused.status, 4);
    EXPECT_EQ(refused.err.rfind("pelmo: /B: the FA Location C:\\TG\\NOFA\\ is not a folder on a mapped drive\n", 0), 0u)
        << refused.err;
    EXPECT_EQ(everything(), before);

    SetFaLocation(sample.pelmo() / "PELMO.CFG", "C:\\TG\\FA");
    ProgramResult imported = RunPelmo({"/B", "E:", "1"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    ASSERT_EQ(areas(), 3u);
    for (std::size_t index = 0; index < 3; ++index) EXPECT_EQ(FaLocationOf(fareas(), index), "C:\\TG\\FA\\");
    for (const fs::directory_entry& entry : fs::directory_iterator(sample.tg()))
        EXPECT_NE(entry.path().extension(), ".FA") << entry.path();
    EXPECT_FALSE(fs::is_empty(sample.tg() / "FA"));

    // /V names an area whose files lie beside the folder.
    std::fstream base(fareas(), std::ios::in | std::ios::out | std::ios::binary);
    farearec area{};
    base.read(reinterpret_cast<char*>(&area), sizeof area);
    area.falocation[0] = static_cast<unsigned char>(area.falocation[0] - 1);  // the backslash cut off
    base.seekp(0);
    base.write(reinterpret_cast<const char*>(&area), sizeof area);
    base.close();
    ProgramResult verified = RunPelmo({"/V"});
    EXPECT_EQ(verified.status, 7);
    EXPECT_NE(verified.out.find("error: its FA location C:\\TG\\FA has no closing backslash"), std::string::npos)
        << verified.out;
}

// Telegard's data folder reached through a symbolic link that leads out of
// drive C: lies outside every drive: the message says so.
TEST_F(Mistakes, ADataFolderOutsideEveryDriveIsNamedSo) {
    fs::rename(sample.tg() / "DATA", sample.root() / "outside-data");
    fs::create_directory_symlink(sample.root() / "outside-data", sample.tg() / "DATA");
    TreeSnapshot before = SnapshotTree(sample.root() / "outside-data");
    ProgramResult result = RunPelmo({"/B", "E:", "1"});
    EXPECT_EQ(result.status, 5);
    EXPECT_NE(result.err.find("! Error: Unable To Lock C:\\TG\\DATA\\PELMO.LCK: the data folder C:\\TG\\DATA\\ is "
                              "not on drive C: (missing, or a symbolic link leads it out of the drive, outside every "
                              "drive)"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(SnapshotTree(sample.root() / "outside-data"), before);
}

// A pipe whose reader has gone stops nothing: the import, its log and the
// indexer finish, and the status is the import's.
TEST_F(Mistakes, AClosedPipeDoesNotStopTheImport) {
    std::string script = "\"" + PelmoProgram() + "\" /B E: 1 | head -1 >\"" + (sample.root() / "first").string() +
                         "\"; echo ${PIPESTATUS[0]} >\"" + (sample.root() / "status").string() + "\"";
    ASSERT_EQ(std::system(("bash -c '" + script + "'").c_str()), 0);
    EXPECT_EQ(ReadWhole(sample.root() / "status"), "0\n");
    EXPECT_EQ(ReadWhole(sample.root() / "first").rfind("PELMO 1.00: drive E:", 0), 0u);
    EXPECT_EQ(areas(), 3u);
    EXPECT_NE(log().find("- Total Number of Areas Imported: 3"), std::string::npos) << log();
    EXPECT_EQ(RecordedRuns(record).size(), 1u);
}

// --- Messages that pointed the wrong way ------------------------------------

// A DOSBox configuration that cannot be read stops every switch that maps
// drives, with the file and the reason, before anything is written.
TEST_F(Mistakes, ADosboxConfigurationThatCannotBeReadStopsEverySwitch) {
    fs::path conf = sample.root() / "bbs.conf";
    fs::create_directory(sample.root() / "afolder");
    ASSERT_EQ(::mkfifo((sample.root() / "afifo").c_str(), 0600), 0);
    fs::create_symlink(sample.root() / "loop2", sample.root() / "loop1");
    fs::create_symlink(sample.root() / "loop1", sample.root() / "loop2");
    std::ofstream(sample.root() / "locked.conf") << "[autoexec]\nmount c /\n";
    fs::permissions(sample.root() / "locked.conf", fs::perms::none);
    struct Setting {
        std::string file;
        std::string reason;
    };
    std::vector<Setting> settings = {
        {(sample.root() / "no-such.conf").string(), "No such file or directory"},
        {"~/.dosbox/bbs.conf", "No such file or directory (a ~ is not expanded here: write the whole path)"},
        {(sample.root() / "afolder").string(), "is a folder, not a file"},
        {(sample.root() / "afifo").string(), "is a FIFO, not a file"},
        {(sample.root() / "loop1").string(), "Too many levels of symbolic links"},
    };
    // Root reads every file whatever its mode.
    if (::geteuid() != 0) settings.push_back({(sample.root() / "locked.conf").string(), "Permission denied"});
    const std::vector<std::vector<std::string>> switches = {
        {"/B", "E:", "1"}, {"/B", "E:", "1", "/N"}, {"/I"}, {"/C"}, {"/L"}, {"/V"}, {"/R", "E:", "/Y"}, {"/X"}};
    for (const Setting& setting : settings) {
        setenv("PELMO_DOSBOX_CONF", setting.file.c_str(), 1);
        for (const std::vector<std::string>& arguments : switches) {
            SCOPED_TRACE(setting.file + " " + arguments[0]);
            TreeSnapshot before = everything();
            ProgramResult result = RunPelmo(arguments);
            EXPECT_EQ(result.status, 4);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "PELMO_DOSBOX_CONF: " + setting.file + ": " + setting.reason + "\n");
            EXPECT_EQ(everything(), before);
        }
    }
    EXPECT_TRUE(RecordedRuns(record).empty());
}

TEST_F(Mistakes, EveryMessageNamesTheRealCause) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* removed;  // a file of the BBS taken away first
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"a word the Linux way",
         {"--verbose"},
         nullptr,
         4,
         "",
         "pelmo: unknown option --VERBOSE; pelmo --help lists the switches\n"},
        {"--version", {"--version"}, nullptr, 0, "pelmo 1.00\n", ""},
        {"/L without CONFIG.TG", {"/L"}, "TG/CONFIG.TG", 1, "", "pelmo: File Not Found: C:\\TG\\CONFIG.TG\n"},
        {"/V without CONFIG.TG", {"/V"}, "TG/CONFIG.TG", 1, "", "pelmo: File Not Found: C:\\TG\\CONFIG.TG\n"},
        {"/R without CONFIG.TG",
         {"/R", "E:", "/Y"},
         "TG/CONFIG.TG",
         1,
         "",
         "pelmo: File Not Found: C:\\TG\\CONFIG.TG\n"},
        {"/X without CONFIG.TG", {"/X"}, "TG/CONFIG.TG", 1, "", "pelmo: File Not Found: C:\\TG\\CONFIG.TG\n"},
        {"/X without PELMO.CFG",
         {"-x"},
         "PELMO/PELMO.CFG",
         4,
         "",
         "pelmo: /X: PELMO.CFG not found in the current folder: run pelmo /C\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path moved = sample.root() / "moved";
        if (c.removed != nullptr) fs::rename(sample.bbs() / c.removed, moved);
        TreeSnapshot before = everything();
        ProgramResult result = RunPelmo(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(everything(), before);
        if (c.removed != nullptr) fs::rename(moved, sample.bbs() / c.removed);
    }
    EXPECT_EQ(TGConfigProblem(""), "the Telegard path in /C is empty: set CONFIG.TG's place there");
}

// /X runs the indexer alone, whatever Run INDEX.EXE says, and its status
// tells whether it succeeded.
TEST_F(Mistakes, TheIndexerRunsAloneAndItsFailureIsTheStatus) {
    ProgramResult ran = RunPelmo({"/X"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    ASSERT_EQ(RecordedRuns(record).size(), 1u);
    EXPECT_NE(RecordedRuns(record)[0].find("BUILD FILES"), std::string::npos);
    StopRecording();
    setenv("PELMO_INDEXER", "false", 1);
    ProgramResult failed = RunPelmo({"/X"});
    EXPECT_EQ(failed.status, 5);
    EXPECT_NE(failed.err.find("! Error: "), std::string::npos) << failed.err;
    EXPECT_NE(log().find("BUILD FILES ended with status 1"), std::string::npos) << log();
}

}  // namespace
