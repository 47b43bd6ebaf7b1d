// pelmo /V: every problem of the file base named with its area; errors
// give status 7, warnings alone status 0; nothing is changed.
#include "filebase/verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "support/discbuild.h"
#include "support/twocds.h"

namespace fs = std::filesystem;

namespace {

// Builds a small BBS with two imported CDs, brings in one fault or leftover at a time, runs the
// check or the clean-up, and compares exit status, printed text and the bytes of the BBS's files.
// Most cases are rows of a table: the loop makes a new fixture for the row, lets its function
// change it, takes a snapshot, runs, and takes a second snapshot to compare. The order matters,
// since a snapshot taken before the row's own change would count that change against the program.
// Tests that rebuild a CD image, rename a CD folder or switch the emulator also call dos_reset
// before the next run.
SwitchRun Verify() { return RunDetached(VerifyAreas); }

// Copies the record's memory image, length bytes and unused bytes included, because FAREAS.DAT is
// a plain row of such records. The result is sizeof area bytes long and may hold zero bytes, so it
// must stay a counted string.
std::string AsBytes(const farearec& area) { return std::string(reinterpret_cast<const char*>(&area), sizeof area); }

// Puts the record behind those already in FAREAS.DAT, so its area number is the old count plus
// one: the first added to the fixture's five is area 6, a second one area 7. It makes no .FA file;
// a case that wants no error about that must write one itself.
void Append(TwoCdBbs& bbs, const farearec& area) { bbs.write("bbs/DATA/FAREAS.DAT", bbs.fareas() + AsBytes(area)); }

// Changes byte `offset` of the file to `value`.
void Poke(TwoCdBbs& bbs, const std::string& file, std::size_t offset, char value) {
    std::string bytes = bbs.read(file);
    // at() throws when the offset lies past the end, so a wrong offset stops the test instead of
    // lengthening the file. For FAQ.TXT the high byte of descoffset becomes 0x7F while the low
    // byte stays 32, which gives the 0x7F * 256 + 32 = 32544 in the expected message.
    bytes.at(offset) = value;
    bbs.write(file, bytes);
}

// Every file of the BBS folder, to see that /V changed none. The lock
// file is left out: taking the lock may make it.
std::vector<std::pair<std::string, std::string>> Tree(const TwoCdBbs& bbs) {
    std::vector<std::pair<std::string, std::string>> files;
    // Folders are not recorded, so an empty folder made by a run would go unnoticed; a file made,
    // removed, renamed or altered shows up.
    for (const auto& entry : fs::recursive_directory_iterator(bbs.host("bbs")))
        if (entry.is_regular_file() && entry.path().filename() != "PELMO.LCK")
            files.emplace_back(entry.path().string(), ReadBytes(entry.path()));
    // The directory iterator promises no order, and two snapshots of the same tree could otherwise
    // compare unequal. Sorting by path makes == a comparison of content.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Verify, TwoImportedCdsAreSound) {
    TwoCdBbs bbs;
    SwitchRun run = Verify();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "5 areas checked: 0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

// One fault and the whole report it must give. The text is compared in full, so a row also proves
// that its fault causes no further messages in other areas.
struct damagecase {
    const char* what;
    std::function<void(TwoCdBbs&)> damage;
    int status;
    std::string lines;  // what /V prints, summary included
};

// The fixture's areas: 1 GAMES (CHESS.ZIP, TETRIX.ZIP) and 2 UTILS on E:,
// 3 OWN (the sysop's, empty), 4 DOCS (three files) and 5 PICS on F:.
const damagecase damagecases[] = {
    {"a .FAD one byte short",
     [](TwoCdBbs& bbs) {
         std::string fad = bbs.read("bbs/FA/GAMES.FAD");
         // A description is stored behind the 13 bytes of its file's name (length byte and 12
         // characters), and its length does not count them. The second one ends at 31 + 13 + 19 =
         // 63, so a file cut to 62 bytes is one short although 31 + 19 is only 50.
         bbs.write("bbs/FA/GAMES.FAD", fad.substr(0, fad.size() - 1));
     },
     7,
     "area 1 GAMES: error: file 2 TETRIX.ZIP: its description (19 bytes at 31) lies outside C:\\FA\\GAMES.FAD "
     "(62 bytes)\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a torn FAREAS.DAT",
     [](TwoCdBbs& bbs) {
         std::string fareas = bbs.fareas();
         // Each record is 411 bytes, so cutting 100 leaves 311 of the fifth. It no longer counts
         // as an area, which is why the summary says 4 and the two PICS files turn into orphans.
         bbs.write("bbs/DATA/FAREAS.DAT", fareas.substr(0, fareas.size() - 100));
     },
     7,
     "area 5: error: FAREAS.DAT ends 311 bytes into this record, which is cut off\n"
     // The cut record's files: no whole area names them.
     "FA folder: warning: C:\\FA\\PICS.FA belongs to no area\n"
     "FA folder: warning: C:\\FA\\PICS.FAD belongs to no area\n"
     "4 areas checked: 1 error, 2 warnings\n"},
    {"a missing .FA", [](TwoCdBbs& bbs) { fs::remove(bbs.host("bbs/FA/UTILS.FA")); }, 7,
     "area 2 UTILS: error: C:\\FA\\UTILS.FA is missing\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a missing .FAD", [](TwoCdBbs& bbs) { fs::remove(bbs.host("bbs/FA/DOCS.FAD")); }, 7,
     "area 4 DOCS: error: C:\\FA\\DOCS.FAD is missing, and C:\\FA\\DOCS.FA holds 3 files\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a .FA with a cut-off record",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/PICS.FA", bbs.read("bbs/FA/PICS.FA") + std::string(10, 'x')); }, 7,
     "area 5 PICS: error: C:\\FA\\PICS.FA ends 10 bytes into file record 2, which is cut off\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a description that does not begin with its file's name",
     [](TwoCdBbs& bbs) { Poke(bbs, "bbs/FA/DOCS.FAD", 0, 11); }, 7,
     "area 4 DOCS: error: file 1 README.TXT: the text at 0 in C:\\FA\\DOCS.FAD does not begin with this file's "
     "name\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a description offset past the .FAD",
     [](TwoCdBbs& bbs) { Poke(bbs, "bbs/FA/DOCS.FA", 93 + offsetof(fbrec, descoffset) + 1, 0x7F); }, 7,
     "area 4 DOCS: error: file 2 FAQ.TXT: its description (16 bytes at 32544) lies outside C:\\FA\\DOCS.FAD "
     "(92 bytes)\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a length byte beyond its field",
     [](TwoCdBbs& bbs) { Poke(bbs, "bbs/DATA/FAREAS.DAT", 2 * sizeof(farearec) + offsetof(farearec, dlpath), 60); }, 7,
     "area 3 OWN: error: dlpath claims 60 characters, more than its 40\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a base name that leads out of the FA folder",
     [](TwoCdBbs& bbs) { Append(bbs, MakeArea("Hostile", "..\\X", "F:\\X\\", "", 0x08)); }, 7,
     "area 6 ..\\X: error: base name \"..\\X\" is not a plain DOS name; its files are not looked at\n"
     "6 areas checked: 1 error, 0 warnings\n"},
    {"two areas of one base name",
     [](TwoCdBbs& bbs) { bbs.write("bbs/DATA/FAREAS.DAT", bbs.fareas() + bbs.record(0)); }, 0,
     "area 6 GAMES: warning: shares its base name with area 1 (both use C:\\FA\\GAMES.FA)\n"
     "6 areas checked: 0 errors, 1 warning\n"},
    {"a download path DOS could not open",
     [](TwoCdBbs& bbs) {
         // On a CD not in its drive: its names are looked at, its paths not.
         Append(bbs, MakeArea("Long names", "LONG", "F:\\LONG NAME\\UTILITIES\\OK.DIR\\A.LIST\\", "OTHER", 0));
         // An empty .FA avoids the error for a missing one. No .FAD is needed beside it, as a
         // missing .FAD is an error only when the .FA holds files.
         bbs.write("bbs/FA/LONG.FA", "");
     },
     0,
     "area 6 LONG: warning: download path F:\\LONG NAME\\UTILITIES\\OK.DIR\\A.LIST\\ holds \"LONG NAME\", a "
     "name DOS could not open\n"
     "area 6 LONG: warning: download path F:\\LONG NAME\\UTILITIES\\OK.DIR\\A.LIST\\ holds \"UTILITIES\", a "
     "name DOS could not open\n"
     "area 6 LONG: warning: download path F:\\LONG NAME\\UTILITIES\\OK.DIR\\A.LIST\\ holds \"A.LIST\", a "
     "name DOS could not open\n"
     "1 area not checked: their CD is not in its drive\n"
     "6 areas checked: 0 errors, 3 warnings\n"},
    {"a download path with a character DOS refuses",
     [](TwoCdBbs& bbs) {
         // Only "A,B" may be reported: the comma is refused, while the plus signs of "C++" pass
         // under the default emulator.
         Append(bbs, MakeArea("Odd names", "ODD", "F:\\A,B\\C++\\", "OTHER", 0));
         bbs.write("bbs/FA/ODD.FA", "");
     },
     0,
     "area 6 ODD: warning: download path F:\\A,B\\C++\\ holds \"A,B\", a name DOS could not open\n"
     "1 area not checked: their CD is not in its drive\n"
     "6 areas checked: 0 errors, 1 warning\n"},
    {"a file gone from the CD in its drive",
     [](TwoCdBbs& bbs) {
         fs::remove(bbs.host("iso/GAMES/TETRIX.ZIP"));
         // ASSERT_TRUE returns from this lambda only, not from the test. After a failed build the
         // loop still goes on to run the check, so more failures can follow the first.
         ASSERT_TRUE(MakeIso(bbs.host("iso"), bbs.host("shareware.iso"), "SHAREWARE95"));
         dos_reset();
     },
     0,
     "area 1 GAMES: warning: file 2 TETRIX.ZIP is not on the CD SHAREWARE95 in E:\n"
     "5 areas checked: 0 errors, 1 warning\n"},
    {"a file that is a folder on the CD in its drive",
     [](TwoCdBbs& bbs) {
         fs::remove(bbs.host("iso/GAMES/TETRIX.ZIP"));
         // The file has to go first, as one path cannot be both file and folder. Unlike a file
         // that is merely absent, which is a warning, this one is an error with status 7.
         fs::create_directory(bbs.host("iso/GAMES/TETRIX.ZIP"));
         ASSERT_TRUE(MakeIso(bbs.host("iso"), bbs.host("shareware.iso"), "SHAREWARE95"));
         dos_reset();
     },
     7,
     "area 1 GAMES: error: file 2 E:\\GAMES\\TETRIX.ZIP is a folder on the CD, not a file users can download\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"a CD folder renamed after the import",
     [](TwoCdBbs& bbs) {
         // F: is served from a folder of the fixture, not from an image, so the rename is enough
         // and nothing has to be rebuilt.
         fs::rename(bbs.host("F/DOCS"), bbs.host("F/DOCUMENTS"));
         dos_reset();
     },
     7,
     "area 4 DOCS: error: download path F:\\DOCS\\ does not open inside DOSBox (the drive shows no folder of that "
     "name); run /R and /B for this area\n"
     "5 areas checked: 1 error, 0 warnings\n"},
    {"another CD in the drive",
     [](TwoCdBbs& bbs) {
         // The file is missing here too, but no warning about it may appear: with the label
         // OTHERCD the drive does not hold the areas' CD, and both areas on E: are counted as not
         // checked.
         fs::remove(bbs.host("iso/GAMES/TETRIX.ZIP"));
         ASSERT_TRUE(MakeIso(bbs.host("iso"), bbs.host("shareware.iso"), "OTHERCD"));
         dos_reset();
     },
     0, "2 areas not checked: their CD is not in its drive\n5 areas checked: 0 errors, 0 warnings\n"},
};

TEST(Verify, NamesEachProblemWithItsArea) {
    for (const damagecase& test : damagecases) {
        SCOPED_TRACE(test.what);
        // A new fixture for each row keeps one row's damage out of the next.
        TwoCdBbs bbs;
        test.damage(bbs);
        auto before = Tree(bbs);
        SwitchRun run = Verify();
        EXPECT_EQ(run.status, test.status);
        EXPECT_EQ(run.out, test.lines);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Tree(bbs) == before) << "/V changed a file";
    }
}

// Areas imported while DOS names followed DOSBox, checked after the BBS
// moved to DOSBox-X: a folder and a file shown by other names there.
TEST(Verify, PathsBrokenBySwitchingTheEmulatorAreErrors) {
    TwoCdBbs bbs;
    fs::create_directories(bbs.host("F/win+dos"));
    // The path is in upper case although the folder is win+dos, as the drive shows it to DOS
    // programs. Under DOSBox the plus sign is accepted, so the first run finds nothing wrong.
    Append(bbs, MakeArea("Plus", "PLUS", "F:\\WIN+DOS\\", "", 0));
    bbs.write("bbs/FA/PLUS.FA", "");
    bbs.write("F/ZIPS/c++.zip", "zip");
    Append(bbs, MakeArea("Zips", "ZIPS", "F:\\ZIPS\\", "", 0));
    // All other fields stay zero, so the description has offset 0 and length 0, and the .FAD needs
    // to hold nothing but the name.
    fbrec file{};
    cstringtop(file.fbname, "C++     .ZIP");
    bbs.write("bbs/FA/ZIPS.FA", std::string(reinterpret_cast<const char*>(&file), sizeof file));
    // fbname[0] is the length byte, here 12, so 13 bytes are written: the length and the name.
    // That is just enough for the check that a description begins with its file's name.
    bbs.write("bbs/FA/ZIPS.FAD", std::string(reinterpret_cast<const char*>(file.fbname), 1 + file.fbname[0]));
    SwitchRun before = Verify();
    EXPECT_EQ(before.status, 0);
    EXPECT_EQ(before.out, "7 areas checked: 0 errors, 0 warnings\n");

    setenv("PELMO_DOS_EMULATOR", "dosbox-x", 1);
    // The names shown for the drives depend on the emulator setting, so the reset comes after the
    // change of the variable and before the second run.
    dos_reset();
    SwitchRun after = Verify();
    // Setting and drive state are put back before the expectations, so tests that run later in
    // this process see the default emulator again even if these fail.
    unsetenv("PELMO_DOS_EMULATOR");
    dos_reset();
    EXPECT_EQ(after.status, 7);
    EXPECT_EQ(after.out,
              "area 6 PLUS: warning: download path F:\\WIN+DOS\\ holds \"WIN+DOS\", a name DOS could not open\n"
              "area 6 PLUS: error: download path F:\\WIN+DOS\\ does not open inside DOSBox-X (the drive shows it as "
              "F:\\WIN_DO~1\\); run /R and /B for this area\n"
              "area 7 ZIPS: error: file 1 \"C++     .ZIP\" is not a DOS name PELMO writes: no DOS program opens it by "
              "this name\n"
              "area 7 ZIPS: error: file 1 C++.ZIP: DOSBox-X shows the CD's c++.zip as C__~1.ZIP, so Telegard cannot "
              "open it\n"
              "7 areas checked: 3 errors, 1 warning\n");
}

}  // namespace

namespace {

// What an interrupted run leaves in the FA folder: each .FA and .FAD that
// no area names is a warning with its name; names are compared as DOS
// compares them, and other files of the folder are not looked at.
struct orphancase {
    const char* what;
    std::vector<std::string> files;  // made in C:\FA\ beside the base's own
    std::string lines;               // the warnings /V prints for them
};

// The extension must match as a whole: .FAX is not .FA, and a file called just FA has no
// extension. Names found in lower case are printed in upper case.
const orphancase orphancases[] = {
    {"a pair",
     {"A00001.FA", "A00001.FAD"},
     "FA folder: warning: C:\\FA\\A00001.FA belongs to no area\n"
     "FA folder: warning: C:\\FA\\A00001.FAD belongs to no area\n"},
    {"a .FAD alone, in lower case", {"a00002.fad"}, "FA folder: warning: C:\\FA\\A00002.FAD belongs to no area\n"},
    {"a base name of the base in another case", {"games.fa"}, ""},
    {"other files", {"A00003.FAX", "A00003.TXT", "FA"}, ""},
};

TEST(VerifyOrphans, EveryFaAndFadNoAreaNamesIsAWarning) {
    for (const orphancase& test : orphancases) {
        SCOPED_TRACE(test.what);
        TwoCdBbs bbs;
        // The base's own GAMES.FA goes, so that the lower-case one is its.
        if (test.files == std::vector<std::string>{"games.fa"}) fs::remove(bbs.host("bbs/FA/GAMES.FA"));
        // Empty files will do, since names alone decide what is an orphan. In the games.fa row the
        // area's .FA thereby becomes empty while its .FAD keeps its text, and that gives no
        // message either.
        for (const std::string& file : test.files) bbs.write("bbs/FA/" + file, "");
        auto before = Tree(bbs);
        SwitchRun run = Verify();
        EXPECT_EQ(run.status, 0);
        // Each warning is one line, so counting line ends gives the number for the summary: none
        // gives "0 warnings", one "1 warning", two "2 warnings".
        std::size_t warnings = std::count(test.lines.begin(), test.lines.end(), '\n');
        EXPECT_EQ(run.out, test.lines + "5 areas checked: 0 errors, " + std::to_string(warnings) + " warning" +
                               (warnings == 1 ? "" : "s") + "\n");
        EXPECT_TRUE(Tree(bbs) == before) << "nothing is changed";
    }
}

}  // namespace

namespace {

// Takes the arguments by value because the callee wants writable char pointers. They point into
// these strings, which live until RunDetached has returned. The list holds the options alone: no
// program name comes first and no null pointer last.
SwitchRun VerifyMend(std::vector<std::string> arguments) {
    return RunDetached([&](std::FILE* out, std::FILE* err) {
        std::vector<char*> vector;
        for (std::string& argument : arguments) vector.push_back(argument.data());
        return VerifyOrMend(static_cast<int>(vector.size()), vector.data(), out, err);
    });
}

// A .FA file of exactly one record, all zero but for the name and the uploader. The uploader
// decides whether the pair counts as PELMO's own, so the rows vary only that.
std::string Record(const char* uploader) {
    fbrec record{};
    cstringtop(record.fbname, "FOO     .ZIP");
    cstringtop(record.uploader, uploader);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// /V /F deletes an orphan pair only when it can be nothing else; every
// other file of the BBS stays as it was.
struct mendcase {
    const char* what;
    std::function<void(TwoCdBbs&)> leave;  // what the interrupted run left
    std::vector<std::string> arguments;
    int status;
    // In the spelling the host has, so lower-case names stay lower case here. An empty list means
    // that the pair must survive, which can go with status 0: keeping a doubtful pair is no
    // failure.
    std::vector<std::string> deleted;  // below bbs/
};

const mendcase mendcases[] = {
    {"an empty pair",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00001.FA", ""), bbs.write("bbs/FA/A00001.FAD", "x"); },
     {"/F", "/Y"},
     0,
     {"FA/A00001.FA", "FA/A00001.FAD"}},
    {"a pair of PELMO's records, in lower case",
     [](TwoCdBbs& bbs) {
         // The uploader comes from the fixture's own configuration, which makes the record one of
         // PELMO's. The row with "Someone Else" shows that another uploader is enough to keep the
         // pair.
         bbs.write("bbs/FA/a00002.fa", Record(bbs.config.uploader)), bbs.write("bbs/FA/a00002.fad", "x");
     },
     {"/f", "/y"},
     0,
     {"FA/a00002.fa", "FA/a00002.fad"}},
    {"an empty pair, the options written with -",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00008.FA", ""), bbs.write("bbs/FA/A00008.FAD", ""); },
     {"-F", "-y"},
     0,
     {"FA/A00008.FA", "FA/A00008.FAD"}},
    {"a record of another uploader",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00003.FA", Record("Someone Else")), bbs.write("bbs/FA/A00003.FAD", ""); },
     {"/F", "/Y"},
     0,
     {}},
    {"a base name FAREAS.BAK uses",
     [](TwoCdBbs& bbs) {
         bbs.write("bbs/FA/KEPT.FA", ""), bbs.write("bbs/FA/KEPT.FAD", "");
         // No area in FAREAS.DAT uses this base name, only the backup does, and in lower case
         // while the files are in upper case. The pair must be kept all the same, so names from
         // the backup count and case is ignored.
         farearec kept = MakeArea("Kept", "kept", "E:\\KEPT\\", "OLDCD", 0x08);
         bbs.write("bbs/DATA/FAREAS.BAK", AsBytes(kept));
     },
     {"/F", "/Y"},
     0,
     {}},
    {"a .FAD alone", [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00004.FAD", ""); }, {"/F", "/Y"}, 0, {}},
    {"a cut FAREAS.DAT",
     [](TwoCdBbs& bbs) {
         bbs.write("bbs/FA/A00005.FA", ""), bbs.write("bbs/FA/A00005.FAD", "");
         // Three bytes of a sixth record follow the five whole ones. Which base name that record
         // had cannot be told, so no pair can be shown to be an orphan, and nothing is deleted.
         bbs.write("bbs/DATA/FAREAS.DAT", bbs.fareas() + "cut");
     },
     {"/F", "/Y"},
     7,
     {}},
    {"no terminal and no /Y",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00006.FA", ""), bbs.write("bbs/FA/A00006.FAD", ""); },
     {"/F"},
     2,
     {}},
    {"/Y without /F",
     [](TwoCdBbs& bbs) { bbs.write("bbs/FA/A00007.FA", ""), bbs.write("bbs/FA/A00007.FAD", ""); },
     {"/Y"},
     4,
     {}},
};

TEST(VerifyMend, DeletesOnlyPairsThatCanBeNothingElse) {
    for (const mendcase& test : mendcases) {
        SCOPED_TRACE(test.what);
        TwoCdBbs bbs;
        test.leave(bbs);
        auto before = Tree(bbs);
        SwitchRun run = VerifyMend(test.arguments);
        EXPECT_EQ(run.status, test.status) << run.out << run.err;
        auto expected = before;
        // Takes the files that should be gone out of the first snapshot. erase_if keeps the order
        // of the rest, so the result can be compared with the sorted second snapshot without
        // sorting again.
        std::erase_if(expected, [&](const auto& file) {
            for (const std::string& gone : test.deleted)
                if (file.first == bbs.host("bbs/" + gone)) return true;
            return false;
        });
        EXPECT_TRUE(Tree(bbs) == expected) << run.out << run.err;
        for (const std::string& gone : test.deleted) {
            // The bbs folder is drive C:, and deletions are reported in DOS form and upper case:
            // FA/a00002.fa becomes C:\FA\a00002.fa and then C:\FA\A00002.FA.
            std::string dos = "C:\\" + gone;
            std::replace(dos.begin(), dos.end(), '/', '\\');
            std::string upper = dos_upper(dos);
            EXPECT_NE(run.out.find("Deleted " + upper + "\n"), std::string::npos) << run.out;
        }
    }
}

}  // namespace
