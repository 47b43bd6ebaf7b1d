// The names PELMO writes under each emulator's rule, opened in that
// emulator: DOSBox-X's own code (through the tests' dosbox-x command) and
// the real DOSBox 0.74, with the CD's files in the host's listing order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "support/cdimport.h"
#include "support/dosboxrun.h"
#include "support/dosboxxrun.h"
#include "support/written.h"

namespace {

// Folders and files named as the two emulators name them differently; a
// file in UTF-8 that only DOSBox-X can open.
void WriteMixedNamesCd(CdImport& rig) {
    rig.cd("C++ Sources/FILES.BBS", "a+b.txt      Plus\r\nc++.zip      Zip\r\nplain.zip    Plain\r\n");
    for (const char* name : {"a+b.txt", "c++.zip", "plain.zip"}) rig.cd(std::string("C++ Sources/") + name, name);
    rig.cd("a.b.c/FILES.BBS", "a,b.txt      Comma\r\nx=y.txt      Equals\r\n[old]l.txt   Brackets\r\n");
    for (const char* name : {"a,b.txt", "x=y.txt", "[old]l.txt"}) rig.cd(std::string("a.b.c/") + name, name);
    rig.cd("win+dos/FILES.BBS", "\xC3\x9C"
                                "ber.txt     Umlaut\r\nsemi;c.txt   Semicolon\r\nwin.zip      Plain\r\n");
    for (const char* name : {"\xC3\x9C"
                             "ber.txt",
                             "semi;c.txt", "win.zip"})
        rig.cd(std::string("win+dos/") + name, name);
    rig.cd("PLAIN/FILES.BBS", "lower.txt    Lower\r\n.ab          Dot\r\n");
    for (const char* name : {"lower.txt", ".ab"}) rig.cd(std::string("PLAIN/") + name, name);
}

class NamesInEachEmulator : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("PELMO_DOS_EMULATOR");
        dos_reset();
    }
    WrittenNames ImportUnder(const char* emulator) {
        setenv("PELMO_DOS_EMULATOR", emulator, 1);
        dos_reset();
        WriteMixedNamesCd(rig);
        rig.run(4);
        return Written(rig);
    }
    // IF EXIST for every path, each echoing its number when DOS finds it.
    static std::vector<std::string> Batch(const WrittenNames& written, const std::string& after) {
        std::vector<std::string> batch;
        for (std::size_t at = 0; at < written.paths.size(); ++at)
            batch.push_back("IF EXIST " + written.paths[at] + " ECHO OK " + std::to_string(at) + after);
        return batch;
    }
    static std::vector<std::string> AllFound(const WrittenNames& written, const std::string& after) {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < written.paths.size(); ++at) found.push_back("OK " + std::to_string(at) + after);
        return found;
    }
    static bool Holds(const WrittenNames& written, const std::string& path) {
        return std::find(written.paths.begin(), written.paths.end(), path) != written.paths.end();
    }

    CdImport rig;
};

TEST_F(NamesInEachEmulator, EveryPathWrittenUnderDosboxXOpensInDosboxX) {
    REQUIRE_DOSBOXX();
    WrittenNames written = ImportUnder("dosbox-x");
    // The names only DOSBox-X opens are imported under their aliases.
    for (const char* path : {"E:\\C__SOU~1\\A_B~1.TXT", "E:\\C__SOU~1\\C__~1.ZIP", "E:\\A~1.C\\A_B~1.TXT",
                             "E:\\A~1.C\\X_Y~1.TXT", "E:\\A~1.C\\_OLD_L~1.TXT",
                             "E:\\WIN_DO~1\\\x9A"
                             "BER.TXT",
                             "E:\\WIN_DO~1\\SEMI_C~1.TXT", "E:\\PLAIN\\LOWER.TXT"})
        EXPECT_TRUE(Holds(written, path)) << path;
    std::vector<std::string> found = RunInDosboxX(rig.cdpath(""), " -t cdrom", Batch(written, ""), "OK ");
    EXPECT_EQ(found, AllFound(written, ""));
}

TEST_F(NamesInEachEmulator, TheSameTreeUnderDosboxStillOpensInDosbox) {
    if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed: skipped";
    WrittenNames written = ImportUnder("dosbox");
    for (const char* path : {"E:\\C++SOU~1\\A+B.TXT", "E:\\WIN+DOS\\WIN.ZIP", "E:\\PLAIN\\LOWER.TXT"})
        EXPECT_TRUE(Holds(written, path)) << path;
    // DOSBox shows these names but DOS cannot open them: passed over, each
    // with its line.
    for (const std::string& path : written.paths) EXPECT_EQ(path.find("A~1.C"), std::string::npos) << path;
    EXPECT_FALSE(Holds(written, "E:\\WIN+DOS\\SEMI;C.TXT"));
    std::vector<std::string> log = rig.loglines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "! Error: DOS cannot open E:\\WIN+DOS\\semi;c.txt inside DOSBox: not entered"),
              log.end());
    std::string out = RunInDosbox("mount e \"" + rig.cdpath("") + "\" -t cdrom", Batch(written, " >> C:\\OUT.TXT"));
    std::string expected;
    for (const std::string& line : AllFound(written, "")) expected += line + "\r\n";
    EXPECT_EQ(out, expected);
}

// Two host names that differ in case alone: DOSBox-X may show both as one
// DOS name and deliver either file for it, so neither is entered, listed
// or not, and one line names both.
TEST_F(NamesInEachEmulator, TwoHostNamesDosboxXShowsAsOneAreNeitherEntered) {
    setenv("PELMO_DOS_EMULATOR", "dosbox-x", 1);
    dos_reset();
    rig.cd("GAMES/FILES.BBS", "ALPHA.ZIP    One of two\r\nBETA.ZIP     Alone\r\n");
    rig.cd("GAMES/alpha.zip", "lower");
    rig.cd("GAMES/ALPHA.ZIP", "upper");
    rig.cd("GAMES/beta.zip", "beta");
    for (int16_t format : {int16_t{4}, int16_t{0}}) {
        std::strcpy(rig.definition.areafile, "DIRS.TXT");
        rig.cd("DIRS.TXT", "GAMES,Games\r\n");
        rig.run(format);
        WrittenNames written = Written(rig);
        EXPECT_TRUE(Holds(written, "E:\\GAMES\\BETA.ZIP")) << format;
        EXPECT_FALSE(Holds(written, "E:\\GAMES\\ALPHA.ZIP")) << format;
        std::vector<std::string> log = rig.loglines();
        bool named = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            bool both = line.find("alpha.zip and ALPHA.ZIP") != std::string::npos ||
                        line.find("ALPHA.ZIP and alpha.zip") != std::string::npos;
            return line.rfind("! Error: DOSBox-X shows ", 0) == 0 && both &&
                   line.find("neither is entered") != std::string::npos;
        });
        EXPECT_TRUE(named) << format;
    }
}

}  // namespace
