// INDEX.EXE run inside the real DOSBox, and the paths PELMO writes checked
// inside DOSBox as Telegard would open them. Every run is headless and
// bounded in time.
#include "support/dosboxrun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "import/fbrecord.h"
#include "import/indexer.h"
#include "platform/dos/dosfs.h"
#include "platform/run/dosboxrun.h"
#include "support/cdimport.h"
#include "support/discbuild.h"
#include "support/dosboxxrun.h"
#include "support/program.h"
#include "support/recorder.h"
#include "support/sample.h"
#include "support/scratch.h"
#include "support/written.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> LogLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.rfind("* PELMO Version", 0) != 0) lines.push_back(line);
    }
    return lines;
}

std::string Script(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
}

// The sample BBS with a DOSBox configuration known: INDEX.EXE, when there,
// is the nasm stand-in beside CONFIG.TG (C:\TG).
class IndexInDosbox : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("PELMO_INDEXER");
        conf = (sample.root() / "dosbox.conf").string();
        std::ofstream(conf) << "[autoexec]\n";
        setenv("PELMO_DOSBOX_CONF", conf.c_str(), 1);
        dos_reset();
        std::strcpy(config.tgconfig, "C:\\TG\\CONFIG.TG");
        std::strcpy(config.logpath, "C:\\PELMO\\PELMO.LOG");
        config.loggeneral = config.logerrors = -1;
        log.open(&config);
        ASSERT_TRUE(dos_chdir("C:\\PELMO"));
    }
    void TearDown() override {
        unsetenv("PELMO_DOSBOX_CONF");
        unsetenv("PELMO_DOSBOX");
        unsetenv("PELMO_INDEXER");
        unsetenv("PELMO_DOS_EMULATOR");
        dos_reset();
    }
    void WriteAreas(int count) {
        std::ofstream(sample.tg() / "DATA" / "FAREAS.DAT", std::ios::binary)
            << std::string(static_cast<std::size_t>(count) * sizeof(farearec), '\0');
    }
    std::vector<std::string> Logged() const { return LogLines(sample.pelmo() / "PELMO.LOG"); }
    std::string Runs() const { return FileText(sample.tg() / "INDEXRUN.TXT"); }

    SampleSetup sample;
    std::string conf;
    genconfigstruct config{};
    Logfile log;
};

TEST_F(IndexInDosbox, RunsIndexExeInsideDosboxWithTodaysArguments) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    ASSERT_TRUE(AssembleIndexStandIn(sample.tg() / "INDEX.EXE"));
    WriteAreas(41);
    IndexBuild(&config, log);
    // The tail DOS gave the program, written from C:\TG inside DOSBox.
    EXPECT_EQ(Runs(), " LIMITS 200 61\r\n BUILD FILES\r\n");
    EXPECT_EQ(Logged(),
              std::vector<std::string>{"* INDEX.EXE LIMITS 200 61 and INDEX.EXE BUILD FILES ran inside DOSBox"});
    EXPECT_EQ(log.errors, 0);
    char dir[256] = {};
    dos_getcwd(dir, sizeof dir);
    EXPECT_STREQ(dir, "C:\\PELMO");

    fs::remove(sample.tg() / "INDEXRUN.TXT");
    WriteAreas(40);
    IndexBuild(&config, log);
    EXPECT_EQ(Runs(), " BUILD FILES\r\n");
}

// A BBS in DOSBox-X, told by its configuration: pelmo /X runs INDEX.EXE
// inside DOSBox-X's own code (the tests' dosbox-x command), from C:\TG with
// today's arguments, and what the program wrote there is in the BBS's
// folder afterwards (the second run adds to the first's file); with the
// sample's drives, and with ten more (each holding a file: the tests'
// dosbox-x cannot hand in an empty folder).
TEST_F(IndexInDosbox, PelmoXRunsIndexExeInsideDosboxX) {
    REQUIRE_DOSBOXX();
    ASSERT_TRUE(AssembleIndexStandIn(sample.tg() / "INDEX.EXE"));
    std::ofstream(conf) << "[dosv]\n[autoexec]\n";
    setenv("PELMO_DOSBOX", DosboxXCommand().c_str(), 1);
    struct Case {
        int areas;
        int moredrives;
        std::string runs, ran;
    };
    const Case cases[] = {
        {41, 0, " LIMITS 200 61\r\n BUILD FILES\r\n", "INDEX.EXE LIMITS 200 61 and INDEX.EXE BUILD FILES"},
        {40, 10, " LIMITS 200 61\r\n BUILD FILES\r\n BUILD FILES\r\n", "INDEX.EXE BUILD FILES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areas);
        WriteAreas(c.areas);
        const char last = static_cast<char>('K' + c.moredrives - 1);
        for (char letter = 'K'; letter <= last; ++letter) {
            fs::path folder = sample.root() / std::string(1, letter);
            fs::create_directories(folder);
            std::ofstream(folder / "DRIVE.TXT") << letter;
            MapDrive(letter, folder.string());
        }
        ProgramResult result = RunPelmo({"/X"});
        for (char letter = 'K'; letter <= last; ++letter) MapDrive(letter, "");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Runs(), c.runs);
        EXPECT_EQ(result.err.rfind("* DOS names follow DOSBox-X: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("\n* " + c.ran + " ran inside DOSBox-X\n"), std::string::npos) << result.err;
    }
}

// DOSBox runs at most eleven -c commands: a BBS with many drives must still
// get its index built, and DOSBox must still end by itself.
TEST_F(IndexInDosbox, RunsWithALargeDriveMap) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    ASSERT_TRUE(AssembleIndexStandIn(sample.tg() / "INDEX.EXE"));
    WriteAreas(40);
    std::vector<std::string> variables;
    for (char letter = 'K'; letter <= 'T'; ++letter) {
        fs::path folder = sample.root() / std::string(1, letter);
        fs::create_directories(folder);
        variables.push_back(std::string("PELMO_DRIVE_") + letter);
        setenv(variables.back().c_str(), folder.c_str(), 1);
    }
    dos_reset();
    IndexBuild(&config, log);
    for (const std::string& variable : variables) unsetenv(variable.c_str());
    EXPECT_EQ(Runs(), " BUILD FILES\r\n");
    EXPECT_EQ(Logged(), std::vector<std::string>{"* INDEX.EXE BUILD FILES ran inside DOSBox"});
    EXPECT_EQ(log.errors, 0);
}

// PELMO_INDEXER still wins: DOSBox is not started.
TEST_F(IndexInDosbox, TheStandInWinsOverDosbox) {
    std::string record = (sample.root() / "runs.txt").string();
    RecordInto(record);
    setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
    setenv("PELMO_DOSBOX",
           Script(sample.root() / "dosbox", "touch '" + (sample.root() / "started").string() + "'").c_str(), 1);
    std::ofstream(sample.tg() / "INDEX.EXE") << "MZ";
    IndexBuild(&config, log);
    StopRecording();
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"INDEX.EXE BUILD FILES|" + sample.tg().string()});
    EXPECT_FALSE(fs::exists(sample.root() / "started"));
}

// Whatever keeps INDEX.EXE from running inside DOSBox is one error with the
// reason; nothing is started where it cannot run.
TEST_F(IndexInDosbox, WhatKeepsIndexExeFromRunningIsLogged) {
    std::string started = (sample.root() / "started").string();
    std::string dosbox = Script(sample.root() / "fakedosbox", "touch '" + started + "'\nexit 5");
    fs::create_directories(sample.root() / "with\"quote");
    struct Case {
        std::string what, dosbox, quoted, index;
        std::vector<std::string> logged;
        bool started;
    };
    const std::string failing = "! Error: DOSBox ended with status 5 while running INDEX.EXE BUILD FILES";
    const std::vector<Case> cases = {
        {"no INDEX.EXE", dosbox, "", "", {"! Error: INDEX.EXE is not there: C:\\TG\\INDEX.EXE"}, false},
        {"no DOSBox",
         (sample.root() / "nodosbox").string(),
         "",
         "MZ",
         {"! Error: INDEX.EXE cannot run inside DOSBox: DOSBox cannot be found: install it or set PELMO_DOSBOX to "
          "its path"},
         false},
        // Only the drive that cannot be handed to DOSBox is left out: the
        // indexer's own drive C: is fine, so DOSBox runs.
        {"a quote in another drive's path",
         dosbox,
         (sample.root() / "with\"quote").string(),
         "MZ",
         {"* Drive J: is left out of DOSBox's mounts: its path cannot be handed to DOSBox whole (a double quote, a "
          "percent sign or a control character)",
          failing},
         true},
        {"DOSBox failing", dosbox, "", "MZ", {failing}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(sample.pelmo() / "PELMO.LOG");
        fs::remove(started);
        fs::remove(sample.tg() / "INDEX.EXE");
        if (!c.index.empty()) std::ofstream(sample.tg() / "INDEX.EXE") << c.index;
        setenv("PELMO_DOSBOX", c.dosbox.c_str(), 1);
        MapDrive('J', c.quoted);
        log.open(&config);
        IndexBuild(&config, log);
        EXPECT_EQ(Logged(), c.logged);
        EXPECT_EQ(log.errors, 1);
        EXPECT_EQ(fs::exists(started), c.started);
        MapDrive('J', "");
    }
}

// The commands DOSBox gets: the drive map with paths quoted for its shell,
// CD folders as CD-ROM drives with their labels, images as ISO images,
// then the folder of CONFIG.TG and the indexer's runs.
// A BBS in DOSBox-X gets INDEX.EXE run in DOSBox-X, with every device only
// DOSBox-X has switched off; DOSBox's own configuration gains none of
// those sections, which it would not know.
TEST(DosboxCommands, DosboxXIsRunWithItsOwnDevicesOff) {
    std::string x = dosbox_configuration(dos_naming::dosbox_x);
    for (const char* off :
         {"serial1=disabled", "serial9=disabled", "parallel1=disabled", "parallel9=disabled", "dongle=false",
          "printer=false", "ne2000=false", "backend=none", "ipx=false", "nosound=true"})
        EXPECT_NE(x.find(off), std::string::npos) << off;
    EXPECT_EQ(x.substr(x.size() - 11), "[autoexec]\n") << "nothing after the empty autoexec";
    std::string plain = dosbox_configuration(dos_naming::dosbox);
    for (const char* section : {"[parallel]", "[printer]", "[ne2000]"})
        EXPECT_EQ(plain.find(section), std::string::npos) << section;

    ScratchDir scratch;
    std::string fake = Script(scratch.path() / "dosbox-x", "exit 0");
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (scratch.path().string() + ":" + path).c_str(), 1);
    unsetenv("PELMO_DOSBOX");
    setenv("PELMO_DOS_EMULATOR", "dosbox-x", 1);
    dos_reset();
    (void)drive_mounts();  // the map chooses the rule
    EXPECT_EQ(dosbox_program(), fake);
    EXPECT_STREQ(dosbox_name(), "DOSBox-X");
    unsetenv("PELMO_DOS_EMULATOR");
    setenv("PATH", path.c_str(), 1);
    dos_reset();
    EXPECT_STREQ(dosbox_name(), "DOSBox");
}

TEST(DosboxCommands, MountTheDriveMapThenRunTheIndexer) {
    dosbox_job job;
    job.mounts = {{2, "/srv/bbs", mount_kind::folder, ""},
                  {4, "/srv/my cds/share", mount_kind::cdfolder, "SHARE 95"},
                  {5, "/srv/cds/night owl.iso", mount_kind::image, ""}};
    job.dosfolder = "C:\\TELEGARD\\";
    job.commands = {"INDEX.EXE LIMITS 200 61", "INDEX.EXE BUILD FILES"};
    std::vector<std::string> commands;
    std::string refused;
    ASSERT_TRUE(dosbox_commands(job, commands, refused));
    EXPECT_EQ(commands, (std::vector<std::string>{"MOUNT C \"/srv/bbs\"",
                                                  "MOUNT E \"/srv/my cds/share\" -t cdrom -label \"SHARE 95\"",
                                                  "IMGMOUNT F \"/srv/cds/night owl.iso\" -t iso", "C:", "CD \\TELEGARD",
                                                  "INDEX.EXE LIMITS 200 61", "INDEX.EXE BUILD FILES", "EXIT"}));
    job.dosfolder = "D:\\";
    ASSERT_TRUE(dosbox_commands(job, commands, refused));
    EXPECT_EQ(commands[3], "D:");
    EXPECT_EQ(commands[4], "CD \\");
    job.dosfolder = "C:\\MY TG\\";
    EXPECT_FALSE(dosbox_commands(job, commands, refused));
    EXPECT_EQ(refused, "C:\\MY TG\\");
    job.dosfolder = "C:\\TG\\";

    // A drive whose path cannot be handed over is left out, with a note;
    // the job runs unless it is the job's own drive.
    for (const std::string& bad : {std::string("/srv/a\"b"), std::string("/srv/a\nb"), std::string("/srv/a\rb"),
                                   std::string("/srv/100%"), std::string("/srv/%PATH%")}) {
        dosbox_job other = job;
        other.mounts[1].hostpath = bad;
        ASSERT_TRUE(dosbox_commands(other, commands, refused)) << bad;
        EXPECT_EQ(commands[0], "MOUNT C \"/srv/bbs\"") << bad;
        EXPECT_EQ(commands[1], "IMGMOUNT F \"/srv/cds/night owl.iso\" -t iso") << bad;
        EXPECT_EQ(dosbox_left_out(other),
                  (std::vector<std::string>{"Drive E: is left out of DOSBox's mounts: its path cannot be handed to "
                                            "DOSBox whole (a double quote, a percent sign or a control character)"}));
        other = job;
        other.mounts[0].hostpath = bad;
        EXPECT_FALSE(dosbox_commands(other, commands, refused)) << bad;
        EXPECT_EQ(refused, bad);
    }
    // A label that cannot be handed over is dropped, the drive kept.
    job.mounts[1].label = "100%";
    ASSERT_TRUE(dosbox_commands(job, commands, refused));
    EXPECT_EQ(commands[1], "MOUNT E \"/srv/my cds/share\" -t cdrom");
}

// The bounded run: no input, output nowhere, SDL's dummy drivers unless the
// caller chose, and a program past its limit stopped with what it started.
TEST(BoundedRun, RunsHeadlessAndStopsAHungProgram) {
    ScratchDir scratch;
    fs::path out = scratch.path() / "seen";
    std::string probe =
        Script(scratch.path() / "probe", "echo \"$SDL_VIDEODRIVER $SDL_AUDIODRIVER $(readlink /proc/$$/fd/0) "
                                         "$(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\" > '" +
                                             out.string() + "'");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    process_outcome outcome =
        process_run_bounded(probe, {"probe"}, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, 60);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(FileText(out), "dummy alsa /dev/null /dev/null /dev/null\n");

    fs::path grandchild = scratch.path() / "grandchild";
    std::string hung = Script(scratch.path() / "hung", "sleep 60 & echo $! > '" + grandchild.string() + "'\nwait");
    outcome = process_run_bounded(hung, {"hung"}, {}, 1);
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.timedout);
    EXPECT_EQ(outcome_text(outcome, 1), "was stopped after 1 seconds");
    // The kill is delivered at once but acted on by the system in its own
    // time; what is left of the sleeper must be gone or a zombie soon.
    std::string stat = "/proc/" + std::to_string(std::stoi(FileText(grandchild))) + "/stat";
    bool ended = false;
    for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
        std::string state = FileText(stat);
        ended = state.empty() || state.find(") Z") != std::string::npos;
        if (!ended) ::usleep(50000);
    }
    EXPECT_TRUE(ended) << "the program's own child outlived the limit";

    EXPECT_FALSE(process_run_bounded((scratch.path() / "none").string(), {"none"}, {}, 1).started);
}

// A CD whose areas the comma list names, and one whose folders and files
// have names longer than 8.3, found by the recursive search.
void WriteShortNamesCd(CdImport& rig) {
    rig.cd("DIRS.TXT", "GAMES,Games for DOS\r\n\\UTIL\\ARCHIVE,Archivers\r\n");
    rig.cd("games/files.bbs", "DOOM.ZIP     Doom shareware\r\nQUAKE.ZIP    Quake test\r\n");
    rig.cd("games/doom.zip", std::string(3000, 'd'));
    rig.cd("games/quake.zip", std::string(500, 'q'));
    rig.cd("util/archive/files.bbs", "PKZ204G.EXE  PKZIP 2.04g\r\n");
    rig.cd("util/archive/pkz204g.exe", std::string(300, 'p'));
}

void WriteLongNamesCd(CdImport& rig) {
    rig.cd("UTILITIES/FILES.BBS", "readme.first Read this first\r\nTOOL.ZIP     A tool\r\n");
    rig.cd("UTILITIES/readme.first", "read me");
    rig.cd("UTILITIES/TOOL.ZIP", "tool");
    rig.cd("WIN95_UTILITIES/FILES.BBS", "SETUP.EXE    Setup\r\n");
    rig.cd("WIN95_UTILITIES/SETUP.EXE", "setup");
}

// The drive E: of a DOSBox configuration, imported, and every path PELMO
// wrote looked up by DOS inside DOSBox with the same mount.
class PathsInDosbox : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("PELMO_DOSBOX_CONF");
        dos_reset();
    }
    // Mounts E: by `mountline` through the configuration and imports it.
    WrittenNames ImportThrough(const std::string& mountline, int16_t format) {
        unsetenv("PELMO_DRIVE_E");
        std::string conf = rig.bbspath("../dosbox.conf");
        std::ofstream(conf) << "[autoexec]\nmount c \"" << rig.bbspath("") << "\"\n" << mountline << "\n";
        setenv("PELMO_DOSBOX_CONF", conf.c_str(), 1);
        dos_reset();
        std::strcpy(rig.definition.areafile, "DIRS.TXT");
        rig.run(format);
        return Written(rig);
    }
    // The redirection makes OUT.TXT even when no test holds, so its content
    // is what counts.
    void ExpectAllFound(const std::string& mountline, const WrittenNames& written) {
        std::vector<std::string> batch;
        std::string expected;
        for (const std::string& path : written.paths) {
            batch.push_back("IF EXIST " + path + " ECHO OK " + path + ">> C:\\OUT.TXT");
            expected += "OK " + path + "\r\n";
        }
        EXPECT_EQ(RunInDosbox(mountline, batch), expected);
    }

    CdImport rig;
};

TEST_F(PathsInDosbox, AFolderMountedAsACdRomWithItsLabel) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    WriteShortNamesCd(rig);
    std::string mountline = "mount e \"" + rig.cdpath("") + "\" -t cdrom -label share95";
    WrittenNames written = ImportThrough(mountline, 0);
    ASSERT_EQ(written.paths.size(), 5u);
    EXPECT_EQ(written.labels, (std::vector<std::string>{"SHARE95", "SHARE95"}));
    ExpectAllFound(mountline, written);
}

TEST_F(PathsInDosbox, AnIsoImageMountedWithImgmount) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    WriteShortNamesCd(rig);
    fs::path iso = fs::path(rig.bbspath("")).parent_path() / "share95.img";  // known by its content
    ASSERT_TRUE(MakeIso(rig.cdpath(""), iso, "SHARE95"));
    std::string mountline = "imgmount e \"" + iso.string() + "\" -t iso";
    WrittenNames written = ImportThrough(mountline, 0);
    ASSERT_EQ(written.paths.size(), 5u);
    EXPECT_EQ(written.labels, (std::vector<std::string>{"SHARE95", "SHARE95"}));
    ExpectAllFound(mountline, written);
}

// Folders and files named longer than 8.3 are written as the aliases by
// which DOSBox shows them.
TEST_F(PathsInDosbox, AFolderWithLongNames) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    WriteLongNamesCd(rig);
    std::string mountline = "mount e \"" + rig.cdpath("") + "\" -t cdrom";
    WrittenNames written = ImportThrough(mountline, 4);
    ASSERT_EQ(written.paths.size(), 5u);
    ExpectAllFound(mountline, written);
}

}  // namespace
