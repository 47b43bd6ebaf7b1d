#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "core/pasfunc.h"
#include "import/fbrecord.h"
#include "import/import.h"
#include "platform/clock.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/keyboard.h"
#include "support/discbuild.h"
#include "support/program.h"
#include "support/recorder.h"
#include "support/sample.h"
#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

// One fixed moment for the runs in this process, so that dates they write cannot differ between
// two runs that are compared.
constexpr std::time_t batchtime = 815000000;

struct BatchResult {
    int status = -1;
    std::string out, err;
};

// Takes over the file and closes it, so it can be called once for each stream. c is an int because
// a byte of 0xFF would otherwise look like EOF.
std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

BatchResult Batch(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which is this function's own copy and lives
    // until the call is over. There is no program name in front: argv[0] is already the drive.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    BatchResult result;
    result.status = BatchProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    result.out = ReadBack(out);
    result.err = ReadBack(err);
    return result;
}

// A newline at the end of the text adds no empty line, so back() on the result is the summary line
// of a run.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first character tells the kind of line: + for an area imported or, in a dry run, to be
// imported, = for one already there, - for the summary. On the error stream ! marks an error and *
// a note.
std::vector<std::string> LinesMarked(const std::string& text, char mark) {
    std::vector<std::string> marked;
    for (const std::string& line : Lines(text))
        if (!line.empty() && line[0] == mark) marked.push_back(line);
    return marked;
}

std::vector<farearec> Areas(const fs::path& fareas) {
    std::vector<farearec> areas;
    std::ifstream in(fareas, std::ios::binary);
    // Reads whole records only: a piece of a record at the end of the file makes the read fail and
    // is left out.
    for (farearec area{}; in.read(reinterpret_cast<char*>(&area), sizeof area);) areas.push_back(area);
    return areas;
}

std::string Text(const unsigned char* pascal) {
    // A Pascal string holds up to 255 characters after its length byte, so with the closing zero
    // 256 is enough.
    char text[256];
    pstringtoc(text, pascal);
    return text;
}

// The sample BBS with the clock pinned and the indexer replaced by the
// recorder, as the interactive import tests have it.
class BatchImport : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWholeScreen();
        setenv("TZ", "UTC", 1);
        tzset();
        clock_pin(batchtime);
        // The record lies in the sample's root, outside the tg folder, so that it does not show up
        // in the snapshots of tg().
        record = (sample.root() / "indexer-runs.txt").string();
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
    }
    void TearDown() override {
        // The environment and the pinned clock belong to the whole process and would otherwise
        // reach the tests that follow.
        StopRecording();
        unsetenv("PELMO_INDEXER");
        clock_unpin();
    }
    fs::path fareas() const { return sample.tg() / "DATA" / "FAREAS.DAT"; }
    TreeSnapshot tg() const { return SnapshotTree(sample.tg()); }
    TreeSnapshot everything() const { return SnapshotTree(sample.bbs()); }

    SampleSetup sample;
    std::string record;
};

// The sample's five CDs, each with the definition made for it.
struct samplecd {
    // number is the definition's number as typed on the command line; areas is how many + lines an
    // import of this CD must print.
    char drive;
    const char* number;
    int areas;
};
constexpr samplecd samplecds[] = {{'E', "1", 3}, {'F', "2", 2}, {'G', "3", 2}, {'H', "4", 2}, {'I', "5", 2}};

using keys = std::vector<unsigned char>;

// The /I keys for CD `index` of the sample: its drive, its definition,
// Import!, then Quit.
keys ImportKeys(int index) {
    const keys down{0, 80}, enter{13};
    keys script = enter;
    for (int i = 0; i <= index; ++i) script.insert(script.end(), down.begin(), down.end());
    script.insert(script.end(), {13, 0, 80, 13});
    for (int i = 0; i < index; ++i) script.insert(script.end(), down.begin(), down.end());
    // Import!, a key to clear its result line, then Quit.
    script.insert(script.end(), {13, 0, 80, 13, ' ', 0, 80, 13});
    return script;
}

// What a run leaves behind, in a form that can be compared after its sample BBS is gone.
struct RunOutcome {
    TreeSnapshot tg;
    std::string log;
    std::vector<std::string> indexer;
};

// The copy of the sample is dated when it was made: its files are given
// one date, so that two copies give the same file records.
void PinFileDates(const SampleSetup& sample) {
    // The access and the modification time, in this order.
    const utimbuf date{800000000, 800000000};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sample.root() / "cd"))
        ::utime(entry.path().c_str(), &date);
}

RunOutcome Outcome(const SampleSetup& sample, const std::string& record) {
    RunOutcome outcome{SnapshotTree(sample.tg()), ReadWhole(sample.pelmo() / "PELMO.LOG"), {}};
    // Only the part before the | is kept for the comparison; a line without one is kept whole.
    for (std::string run : RecordedRuns(record)) outcome.indexer.push_back(run.substr(0, run.find('|')));
    return outcome;
}

TEST(BatchAndKeys, EverySampleCdGivesTheSameFilesAndLogAsTheImportKeys) {
    setenv("TZ", "UTC", 1);
    tzset();
    clock_pin(batchtime);
    for (int index = 0; index < 5; ++index) {
        const samplecd& cd = samplecds[index];
        SCOPED_TRACE(cd.drive);
        RunOutcome bykeys, bybatch;
        {
            // Each way of importing gets a sample of its own, destroyed at the end of its block.
            // The second run thus starts from an untouched BBS, and only the outcomes declared
            // outside are left to compare.
            SampleSetup sample;
            PinFileDates(sample);
            std::string record = (sample.root() / "runs.txt").string();
            RecordInto(record);
            setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
            ClearWholeScreen();
            kbd_script(ImportKeys(index));
            ImportProgram();
            // Keys left over would mean that the script and the menus went out of step, and the
            // comparison would then be about some other path through the program.
            EXPECT_EQ(kbd_script_left(), 0);
            bykeys = Outcome(sample, record);
        }
        {
            SampleSetup sample;
            PinFileDates(sample);
            std::string record = (sample.root() / "runs.txt").string();
            RecordInto(record);
            // PELMO_INDEXER is still set from the block above; only the recording has been pointed
            // at the new sample.
            BatchResult result = Batch({std::string(1, cd.drive) + ":", cd.number});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(LinesMarked(result.out, '+').size(), static_cast<std::size_t>(cd.areas)) << result.out;
            bybatch = Outcome(sample, record);
        }
        EXPECT_EQ(bybatch.tg, bykeys.tg);
        EXPECT_EQ(bybatch.log, bykeys.log);
        EXPECT_EQ(bybatch.indexer, bykeys.indexer);
        EXPECT_EQ(bybatch.indexer, std::vector<std::string>{"INDEX.EXE BUILD FILES"});
        // Two empty trees would be equal as well, so this makes sure that something was imported.
        EXPECT_GT(bykeys.tg.count("FA"), 0u);
    }
    // This test does not use the fixture, so it does the work of TearDown itself.
    StopRecording();
    unsetenv("PELMO_INDEXER");
    clock_unpin();
}

TEST_F(BatchImport, TheLinesSayWhatWasImported) {
    BatchResult result = Batch({"E:", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The summary adds up the area lines: 2 + 1 + 2 = 5 files and 289 + 131 + 4,442 = 4,862 bytes.
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{
                  "PELMO 1.00: drive E: (no label), format \"Sample E: DIRS.TXT, comma\" (area list, comma)",
                  "+ Games for DOS                     E:\\GAMES\\            2 files          289 bytes",
                  "+ Archivers and packers             E:\\UTIL\\ARCHIVE\\     1 file           131 bytes",
                  "+ Pictures, photos and drawings     E:\\PICTURES\\         2 files        4,442 bytes",
                  "- 3 areas, 5 files, 4,862 bytes imported; 0 areas already there; 0 errors",
              }));
}

TEST_F(BatchImport, DrivesAndFormatsAreNamedAsAScriptWouldName) {
    // The drive may be a bare letter or carry a colon and either slash, and the format may be
    // given by number or by name; letter case does not matter, for the option either. The four
    // runs share one BBS, so the second and third find the areas there already, which is still
    // status 0.
    const std::vector<std::vector<std::string>> spellings = {
        {"e", "sample e: dirs.txt, comma"}, {"E:\\", "1"}, {"e:", "SAMPLE E: DIRS.TXT, COMMA"}, {"E:/", "1", "/a"}};
    for (const std::vector<std::string>& arguments : spellings) {
        BatchResult result = Batch(arguments);
        EXPECT_EQ(result.status, 0) << arguments[0] << " " << arguments[1] << ": " << result.err;
        EXPECT_EQ(Lines(result.out).front().rfind("PELMO 1.00: drive E: ", 0), 0u) << result.out;
    }
}

TEST_F(BatchImport, ARerunSkipsWhatIsThereAndAgainImportsItTwice) {
    ASSERT_EQ(Batch({"E:", "1"}).status, 0);
    TreeSnapshot first = tg();
    ASSERT_EQ(Areas(fareas()).size(), 3u);

    BatchResult again = Batch({"E:", "1"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(LinesMarked(again.out, '+').size(), 0u);
    EXPECT_EQ(
        LinesMarked(again.out, '='),
        (std::vector<std::string>{"= Games for DOS                     E:\\GAMES\\            already imported",
                                  "= Archivers and packers             E:\\UTIL\\ARCHIVE\\     already imported",
                                  "= Pictures, photos and drawings     E:\\PICTURES\\         already imported"}));
    EXPECT_EQ(Lines(again.out).back(), "- 0 areas, 0 files, 0 bytes imported; 3 areas already there; 0 errors");
    EXPECT_EQ(tg(), first);
    // Nothing new, nothing to index.
    EXPECT_EQ(RecordedRuns(record).size(), 1u);

    BatchResult doubled = Batch({"E:", "1", "/A"});
    EXPECT_EQ(doubled.status, 0);
    EXPECT_EQ(LinesMarked(doubled.out, '+').size(), 3u);
    std::vector<farearec> areas = Areas(fareas());
    ASSERT_EQ(areas.size(), 6u);
    EXPECT_EQ(Text(areas[3].filename), "GAMES~1");
    EXPECT_EQ(Text(areas[3].dlpath), "E:\\GAMES\\");
    EXPECT_EQ(RecordedRuns(record).size(), 2u);
}

// A shelf of CDs mounted one after the other on E:: a CD whose area holds
// other files, or the same files in another order, is imported; an area
// that did not change is not.
TEST_F(BatchImport, AChangedCdOnTheSameDriveImportsWhatChanged) {
    ASSERT_EQ(Batch({"E:", "1"}).status, 0);
    fs::path games = sample.root() / "cd" / "comma" / "games";
    struct Change {
        const char* what;
        std::string list;
    };
    // Both texts are made before the loop, while files.bbs still has its first contents. The
    // second change no longer lists CHESS4.ZIP although the file is still on the CD: for this
    // format it is the list that makes up the area.
    const Change changes[] = {
        {"a file more", ReadWhole(games / "files.bbs") + "CHESS4.ZIP   Chess, the next version\r\n"},
        {"the same files in another order",
         "CHESS3.ZIP   Chess for one or two players, three levels\r\nTETRIX.ZIP   Tetrix v1.2\r\n"},
    };
    std::size_t records = 3;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::ofstream(games / "CHESS4.ZIP") << "chess";
        std::ofstream(games / "files.bbs", std::ios::binary) << change.list;
        // The CD's folder was changed on the host, past the DOS file layer, so that layer is reset
        // before the next run looks at it.
        dos_reset();
        BatchResult result = Batch({"E:", "1"});
        EXPECT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(LinesMarked(result.out, '+').size(), 1u) << result.out;
        EXPECT_NE(LinesMarked(result.out, '+')[0].find("E:\\GAMES\\"), std::string::npos);
        EXPECT_EQ(LinesMarked(result.out, '=').size(), 2u);
        // Old records stay: each change adds one for GAMES, so the count goes from 3 to 4 and then
        // to 5, and the two other areas are reported as already there.
        EXPECT_EQ(Areas(fareas()).size(), ++records);
    }
}

// The archive search enters every file of a folder, listed or not: a
// re-run finds each folder there by all its files, and a file added to
// one folder, with no line in any list, imports that folder again.
TEST_F(BatchImport, TheArchiveSearchImportsAFolderOnceUntilItsFilesChange) {
    fs::path cd = sample.root() / "cd" / "archives";
    MapDrive('J', cd.string());
    BatchResult first = Batch({"J:", "6"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::size_t areas = LinesMarked(first.out, '+').size();
    // With at least two areas, the last part can show that one is imported again while the others
    // are left alone.
    ASSERT_GE(areas, 2u) << first.out;
    TreeSnapshot imported = tg();

    BatchResult again = Batch({"J:", "6"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(LinesMarked(again.out, '+').size(), 0u) << again.out;
    EXPECT_EQ(LinesMarked(again.out, '=').size(), areas);
    EXPECT_EQ(tg(), imported);

    // The contents are plain text and no archive; the file is entered all the same, and that alone
    // makes the folder a changed one.
    std::ofstream(cd / "games" / "newgame.zip") << "not much of a game";
    dos_reset();
    BatchResult changed = Batch({"J:", "6"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    ASSERT_EQ(LinesMarked(changed.out, '+').size(), 1u) << changed.out;
    EXPECT_NE(LinesMarked(changed.out, '+')[0].find("J:\\GAMES\\"), std::string::npos) << changed.out;
    EXPECT_EQ(LinesMarked(changed.out, '=').size(), areas - 1);
    MapDrive('J', "");
}

TEST_F(BatchImport, ACdOfAnotherLabelWithTheSameFoldersIsImported) {
    fs::path tree = sample.root() / "cd" / "comma";
    fs::path first = sample.root() / "first.iso", second = sample.root() / "second.iso";
    ASSERT_TRUE(MakeIso(tree, first, "SHELF_ONE"));
    ASSERT_TRUE(MakeIso(tree, second, "SHELF_TWO"));
    // The first image comes back at the end and must add nothing: 3 + 3 + 0 gives the six records.
    // Only the volume label tells the two images apart, as both are made from the same tree.
    for (const fs::path& image : {first, second, first}) {
        MapDrive('E', image.string());
        Batch({"E:", "1"});
    }
    std::vector<farearec> areas = Areas(fareas());
    ASSERT_EQ(areas.size(), 6u);
    EXPECT_EQ(Text(areas[0].cdlabel), "SHELF_ONE");
    EXPECT_EQ(Text(areas[3].cdlabel), "SHELF_TWO");
    MapDrive('E', (sample.root() / "cd" / "comma").string());
}

TEST_F(BatchImport, ADryRunWritesNothingAndNamesWhatARunWouldTake) {
    // The area list names one folder twice, so that the second needs a
    // base name of its own when imported again with /A.
    fs::path list = sample.root() / "cd" / "comma" / "dirs.txt";
    std::ofstream(list, std::ios::app) << "GAMES,Games once more\r\n";
    // The whole check runs twice on one BBS: first with no areas in it, then on top of the four
    // that the first pass imported, where the base names are already taken.
    for (const char* base : {"fresh", "after an import"}) {
        SCOPED_TRACE(base);
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{"E:", "1", "/N"}, {"E:", "1", "/N", "/A"}}) {
            TreeSnapshot before = everything();
            // The indexer's record is counted separately, so that a dry run that changes no file
            // but still starts the indexer would be noticed.
            std::size_t runsbefore = RecordedRuns(record).size();
            BatchResult dry = Batch(arguments);
            EXPECT_EQ(dry.status, 0) << dry.err;
            EXPECT_EQ(everything(), before);
            EXPECT_EQ(RecordedRuns(record).size(), runsbefore);
            EXPECT_NE(Lines(dry.out).back().find(" to import; "), std::string::npos) << dry.out;
        }
        // The names the dry run gives are those the run then takes.
        BatchResult dry = Batch({"E:", "1", "/N", "/A"});
        std::vector<std::string> named;
        // The last " as " is taken because a description could contain the word too; the 4 skips
        // those four characters and leaves the base name.
        for (const std::string& line : LinesMarked(dry.out, '+')) named.push_back(line.substr(line.rfind(" as ") + 4));
        // Counted before the real run, so that the loop below looks only at the records this run
        // adds.
        std::size_t known = Areas(fareas()).size();
        BatchResult real = Batch({"E:", "1", "/A"});
        std::vector<farearec> areas = Areas(fareas());
        std::vector<std::string> taken;
        for (std::size_t i = known; i < areas.size(); ++i) taken.push_back(Text(areas[i].filename));
        EXPECT_EQ(named, taken);
        // Three areas of the CD and the line added to the list make four, and the two for the
        // GAMES folder must not share a base name.
        EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), 4u);
        // A plain dry run now sees every area there: the second GAMES line
        // too, as its files are those of the first.
        BatchResult after = Batch({"E:", "1", "/N"});
        EXPECT_EQ(LinesMarked(after.out, '+').size(), 0u) << after.out;
        EXPECT_EQ(LinesMarked(after.out, '=').size(), 4u);
    }
}

// An area list that names one folder twice: the second area is the first
// one again, whether this run imported the first or, as a dry run, only
// counted it. (A FAREAS.DAT that ends in a cut record is no longer
// appended to: faults_test holds that case.)
TEST(BatchOnce, AFolderListedTwiceInOneRunIsImportedOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a run", {"E:", "1"}},
        {"a dry run", {"E:", "1", "/N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleSetup sample;
        std::string record = (sample.root() / "runs.txt").string();
        RecordInto(record);
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
        std::ofstream(sample.root() / "cd" / "comma" / "dirs.txt", std::ios::app) << "GAMES,Games once more\r\n";
        BatchResult result = Batch(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(LinesMarked(result.out, '+').size(), 3u) << result.out;
        // The area is named as the file base holds it, not as this line
        // would have named it.
        const std::string again = "= Games for DOS                     E:\\GAMES\\            already imported";
        EXPECT_EQ(LinesMarked(result.out, '='), std::vector<std::string>{again});
        StopRecording();
        unsetenv("PELMO_INDEXER");
    }
}

TEST_F(BatchImport, BadArgumentsAndMissingFilesChangeNothing) {
    struct Case {
        std::vector<std::string> arguments;
        const char* missing;  // a settings file taken away first
        const char* says;
    };
    // The format numbers 0 and 7 lie just outside the range: another test here imports with 6. An
    // option that is not known stops the run even when it stands after a valid one.
    const Case cases[] = {
        {{}, nullptr, "drive is missing"},
        {{"E:"}, nullptr, "format is missing"},
        {{"EE", "1"}, nullptr, "not a drive"},
        {{"E:GAMES", "1"}, nullptr, "not a drive"},
        {{"Q:", "1"}, nullptr, "Q: is not mapped"},
        {{"A:", "1"}, nullptr, "A: is not mapped"},
        {{"E:", "No such format"}, nullptr, "no CD format"},
        {{"E:", "0"}, nullptr, "no CD format"},
        {{"E:", "7"}, nullptr, "no CD format"},
        {{"E:", "1", "/X"}, nullptr, "unknown option: /X"},
        {{"E:", "1", "/N", "extra"}, nullptr, "unknown option: extra"},
        {{"E:", "1"}, "PELMO.CFG", "PELMO.CFG not found"},
        {{"E:", "1"}, "CDDEFS.CFG", "CDDEFS.CFG not found"},
    };
    // An import goes first, so that there are areas and file records that a rejected run could
    // damage.
    ASSERT_EQ(Batch({"E:", "1"}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        fs::path moved;
        if (c.missing != nullptr) {
            moved = sample.root() / c.missing;
            // The file is taken away before the snapshot, so its absence is not counted as a
            // change. It is put back at the end of the loop, as the next case needs it.
            fs::rename(sample.pelmo() / c.missing, moved);
        }
        TreeSnapshot before = everything();
        BatchResult result = Batch(c.arguments);
        EXPECT_EQ(result.status, 4);
        // Not even the heading line is printed: arguments and settings are checked before a run
        // says anything on its normal output.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(everything(), before);
        if (c.missing != nullptr) fs::rename(moved, sample.pelmo() / c.missing);
    }
    // A drive named by a folder that is not there, or by a file that is no
    // disc image, cannot be imported from.
    // The reason is the drive map's own.
    struct Unusable {
        fs::path mapped;
        const char* says;
    };
    const Unusable unusable[] = {{sample.root() / "no-such-folder", "does not exist"},
                                 {sample.root() / "cd" / "comma" / "dirs.txt", "not a CD image"}};
    for (const Unusable& u : unusable) {
        SCOPED_TRACE(u.mapped.string());
        MapDrive('E', u.mapped.string());
        TreeSnapshot before = everything();
        BatchResult result = Batch({"E:", "1"});
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("drive E: cannot be used: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(u.says), std::string::npos) << result.err;
        EXPECT_EQ(everything(), before);
    }
    MapDrive('E', (sample.root() / "cd" / "comma").string());
}

TEST_F(BatchImport, ErrorsGoToStandardErrorAndEndWithStatusFive) {
    // The file goes but its line in files.bbs stays, so the list names something the CD does not
    // have.
    fs::remove(sample.root() / "cd" / "comma" / "games" / "tetrix.zip");
    dos_reset();
    // A dry run tells of the same error, once, and still writes nothing.
    TreeSnapshot before = everything();
    BatchResult dry = Batch({"E:", "1", "/N"});
    EXPECT_EQ(dry.status, 5);
    // The whole error output is compared, so a second report of the same file would fail here.
    EXPECT_EQ(dry.err, "! Error: File Not Found: E:\\GAMES\\TETRIX.ZIP\n");
    EXPECT_EQ(everything(), before);

    BatchResult result = Batch({"E:", "1"});
    EXPECT_EQ(result.status, 5);
    EXPECT_NE(result.err.find("! Error: File Not Found: E:\\GAMES\\TETRIX.ZIP"), std::string::npos) << result.err;
    EXPECT_NE(Lines(result.out).back().find("; 1 error"), std::string::npos) << result.out;
    // All it could: the three areas are there.
    EXPECT_EQ(Areas(fareas()).size(), 3u);
    // The real run also puts the error into the log, while the dry run above had to leave the tree
    // as it was.
    EXPECT_NE(ReadWhole(sample.pelmo() / "PELMO.LOG").find("! Error: File Not Found"), std::string::npos);
}

// An area imported while some of its files were missing is not imported
// again (no second copy), but its line says so and how to mend it; doing
// what it says, once the files are back, imports the area whole.
TEST_F(BatchImport, AnAreaWhoseFilesWereMissingSaysHowToImportItWhole) {
    fs::path tetrix = sample.root() / "cd" / "comma" / "games" / "tetrix.zip";
    fs::path kept = sample.root() / "tetrix.zip";
    fs::rename(tetrix, kept);
    dos_reset();
    ASSERT_EQ(Batch({"E:", "1"}).status, 5);

    BatchResult again = Batch({"E:", "1"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(LinesMarked(again.out, '=').front(),
              "= Games for DOS                     E:\\GAMES\\            already imported; 1 file was missing "
              "then: pelmo /R E:\\GAMES\\ /Y, then /B");
    EXPECT_EQ(LinesMarked(again.out, '=').back(),
              "= Pictures, photos and drawings     E:\\PICTURES\\         already imported");
    EXPECT_EQ(Areas(fareas()).size(), 3u);

    fs::rename(kept, tetrix);
    dos_reset();
    ASSERT_EQ(RunPelmo({"/R", "E:\\GAMES\\", "/Y"}).status, 0);
    BatchResult mended = Batch({"E:", "1"});
    EXPECT_EQ(mended.status, 0) << mended.err;
    EXPECT_EQ(LinesMarked(mended.out, '+').size(), 1u) << mended.out;
    EXPECT_EQ(LinesMarked(mended.out, '=').size(), 2u) << mended.out;
}

// The indexer failing is an error of the run; another drive that cannot
// be used is a note about the set-up, shown but not counted.
TEST_F(BatchImport, AFailingIndexerCountsAndANoteAboutAnotherDriveDoesNot) {
    // J: is not the drive being imported from, so the run can go on; the line about it starts with
    // * and the status stays 0.
    MapDrive('J', (sample.root() / "no-such-folder").string());
    BatchResult noted = Batch({"E:", "1"});
    EXPECT_EQ(noted.status, 0) << noted.err;
    EXPECT_EQ(noted.err.rfind("* ", 0), 0u) << noted.err;
    EXPECT_NE(noted.err.find("J:"), std::string::npos) << noted.err;
    EXPECT_NE(Lines(noted.out).back().find("; 0 errors"), std::string::npos);
    MapDrive('J', "");

    StopRecording();
    // The command false does nothing but end with a nonzero status. The run needs /A here: without
    // it there would be nothing new and the indexer would not be started at all.
    setenv("PELMO_INDEXER", "false", 1);
    BatchResult failed = Batch({"E:", "1", "/A"});
    EXPECT_EQ(failed.status, 5);
    EXPECT_NE(failed.err.find("! "), std::string::npos) << failed.err;
    EXPECT_NE(Lines(failed.out).back().find("; 1 error"), std::string::npos) << failed.out;
    // The failure comes after the areas were written, and they stay: three from the first run and
    // three from this one.
    EXPECT_EQ(Areas(fareas()).size(), 6u);
}

TEST_F(BatchImport, WithoutConfigTgNothingIsWritten) {
    fs::remove(sample.tg() / "CONFIG.TG");
    TreeSnapshot before = everything();
    BatchResult result = Batch({"E:", "1"});
    // Without CONFIG.TG the status is 1, not the 4 that a missing PELMO.CFG or CDDEFS.CFG gives.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("File Not Found: C:\\TG\\CONFIG.TG"), std::string::npos) << result.err;
    EXPECT_EQ(everything(), before);
}

// --- The program itself, as a script starts it -----------------------------

TEST_F(BatchImport, TheProgramWritesPlainLinesAndReadsNoInput) {
    fs::path input = sample.root() / "input.txt";
    std::ofstream(input) << "y\n\x1b[A\r\n";
    fs::path indexer = sample.root() / "noisy-indexer";
    // This indexer prints to both streams, tries to read an answer and leaves a file behind. The
    // file proves that it ran, so the checks below cannot pass merely because it was never
    // started.
    std::ofstream(indexer) << "#!/bin/sh\necho INDEXER SAYS; echo INDEXER COMPLAINS >&2; read answer; touch \""
                           << (sample.root() / "indexed").string() << "\"\n";
    fs::permissions(indexer, fs::perms::owner_all);
    setenv("PELMO_INDEXER", indexer.c_str(), 1);
    StopRecording();

    ProgramResult result = RunPelmo({"/B", "E:", "1"}, input.string());
    EXPECT_EQ(result.status, 0) << result.err;
    // Nothing was taken from the input, neither by the program nor by the indexer, which would
    // otherwise have swallowed lines of the script that started them.
    EXPECT_EQ(result.inputread, 0);
    EXPECT_TRUE(fs::exists(sample.root() / "indexed"));
    EXPECT_EQ(result.out.find("INDEXER"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("INDEXER"), std::string::npos) << result.err;
    // The heading, three areas and the summary.
    EXPECT_EQ(Lines(result.out).size(), 5u) << result.out;
    // No escape sequences, carriage returns or other control codes may appear. The cast matters
    // where char is signed: bytes of 128 and more would be negative there and fail the comparison.
    for (const std::string& text : {result.out, result.err})
        for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << static_cast<int>(c);
}

TEST_F(BatchImport, DescriptionsAreShownInTheLocalesCharacterSet) {
    // "Café" in code page 437 (130 is é) as the CD writes it.
    std::ofstream(sample.root() / "cd" / "comma" / "dirs.txt", std::ios::binary)
        << "; heading\r\n; heading\r\nGAMES,Caf\x82 games\r\n";
    dos_reset();
    struct Case {
        const char* locale;
        std::string shown;
    };
    // The C locale has no é, so a question mark stands in its place.
    const Case cases[] = {{"C.UTF-8", "Caf\xc3\xa9 games"}, {"C", "Caf? games"}};
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        // A dry run, so that the second locale still finds the area as new and prints a + line for
        // it as well.
        ProgramResult result = RunPelmo({"/B", "E:", "1", "/N"});
        EXPECT_NE(result.out.find("+ " + c.shown + " "), std::string::npos) << c.locale << ": " << result.out;
    }
    unsetenv("LC_ALL");
}

// Two scripts into one BBS at once: each holds the lock for its whole run,
// so the records of one never stand between those of the other.
TEST_F(BatchImport, TwoRunsAtOnceNeverMixTheirRecords) {
    const std::map<std::string, std::size_t> filesin = {
        {"E:\\GAMES\\", 2}, {"E:\\UTIL\\ARCHIVE\\", 1}, {"E:\\PICTURES\\", 2}};
    const std::string inorder[] = {"E:\\GAMES\\", "E:\\UTIL\\ARCHIVE\\", "E:\\PICTURES\\"};
    StopRecording();
    // The command true ends at once with status 0, so the indexer plays no part in the outcome.
    setenv("PELMO_INDEXER", "true", 1);
    // Repeated because the overlap of two processes differs from one time to the next; the records
    // of earlier rounds stay and are checked again.
    constexpr int rounds = 4;
    for (int round = 1; round <= rounds; ++round) {
        auto first = std::async(std::launch::async, [] { return RunPelmo({"/B", "E:", "1", "/A"}); });
        auto second = std::async(std::launch::async, [] { return RunPelmo({"/B", "E:", "1", "/A"}); });
        for (ProgramResult result : {first.get(), second.get()}) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(LinesMarked(result.out, '+').size(), 3u) << result.out;
        }
        ASSERT_EQ(fs::file_size(fareas()) % sizeof(farearec), 0u);
        std::vector<farearec> areas = Areas(fareas());
        // Two runs of three areas give six records a round. /A makes both runs import, whichever
        // gets the lock first.
        ASSERT_EQ(areas.size(), static_cast<std::size_t>(6 * round));
        std::set<std::string> names;
        std::size_t records = 0;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            // Each run's three areas follow one another in the list's order.
            EXPECT_EQ(Text(areas[i].dlpath), inorder[i % 3]) << i;
            names.insert(Text(areas[i].filename));
            std::size_t fa = fs::file_size(sample.tg() / "FA" / (Text(areas[i].filename) + ".FA"));
            // The size of each .FA file must fit its own area, so files of two areas written into
            // one would show even if the totals were right.
            EXPECT_EQ(fa, filesin.at(Text(areas[i].dlpath)) * sizeof(fbrec)) << Text(areas[i].filename);
            records += fa / sizeof(fbrec);
        }
        // Equal counts mean that no base name was given out twice, so no run wrote over the files
        // of another.
        EXPECT_EQ(names.size(), areas.size());
        // Two runs of 2 + 1 + 2 files give ten records a round.
        EXPECT_EQ(records, static_cast<std::size_t>(10 * round));
    }
}

// The second of two runs started together waits, then finds the first's
// areas there: the CD is imported once.
TEST_F(BatchImport, TwoRunsAtOnceWithoutAgainImportTheCdOnce) {
    StopRecording();
    setenv("PELMO_INDEXER", "true", 1);
    auto first = std::async(std::launch::async, [] { return RunPelmo({"/B", "E:", "1"}); });
    auto second = std::async(std::launch::async, [] { return RunPelmo({"/B", "E:", "1"}); });
    std::vector<std::size_t> imported, skipped;
    for (const ProgramResult& result : {first.get(), second.get()}) {
        EXPECT_EQ(result.status, 0) << result.err;
        imported.push_back(LinesMarked(result.out, '+').size());
        skipped.push_back(LinesMarked(result.out, '=').size());
    }
    // Either run may come first, so the counts are sorted before they are compared: one run
    // imports three areas and skips none, the other does the reverse.
    std::sort(imported.begin(), imported.end());
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(imported, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(skipped, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(Areas(fareas()).size(), 3u);
}

TEST(CurrentFolder, AFolderThatIsGoneStopsEverySwitchThatReadsIt) {
    ScratchDir scratch;
    fs::path gone = scratch.path() / "gone";
    for (const char* command : {"/I", "/C", "/B"}) {
        SCOPED_TRACE(command);
        // The folder is made anew for each command, entered and then removed, which leaves this
        // process and the program it starts in a folder that no longer exists.
        fs::create_directory(gone);
        fs::current_path(gone);
        fs::remove(gone);
        std::vector<std::string> arguments = {command};
        if (std::string(command) == "/B") arguments.insert(arguments.end(), {"E:", "1"});
        ProgramResult result = RunPelmo(arguments);
        // Back to a folder that exists before anything is checked, as the next pass and later
        // tests need a usable one.
        fs::current_path(scratch.path());
        EXPECT_EQ(result.status, 8);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("current folder cannot be used"), std::string::npos) << result.err;
    }
    // The help reads no folder.
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    ProgramResult help = RunPelmo({"/?"});
    fs::current_path(scratch.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("   /B     Import A CD Without A Screen"), std::string::npos) << help.out;
}

// Deleted under the running program: a name in it is found nowhere and
// made nowhere, not in the root folder.
TEST(CurrentFolder, RelativePathsLeadNowhereOnceTheFolderIsGone) {
    ScratchDir scratch;
    fs::path gone = scratch.path() / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    EXPECT_TRUE(dos_current_folder_usable());
    // While the folder exists, a name for a new file gets a host path although the file itself is
    // not there yet.
    EXPECT_EQ(dos_host_path_for_create("PELMO.CFG"), (gone / "PELMO.CFG").string());
    fs::remove(gone);
    EXPECT_FALSE(dos_current_folder_usable());
    EXPECT_EQ(dos_host_path_for_create("PELMO.CFG"), "");
    // The name is chosen because a Unix system has /etc: a lookup that put the name after an empty
    // folder would find that one.
    EXPECT_EQ(dos_host_path("etc"), "");
    char folder[256];
    EXPECT_FALSE(dos_getcwd(folder, sizeof folder));
    DosFile file;
    // Opening for writing has to fail too, as it could otherwise make the file somewhere else.
    EXPECT_FALSE(file.open("PELMO.CFG", "wb"));
    // Left for a folder that exists, since the current folder is shared by the whole process.
    fs::current_path(scratch.path());
}

}  // namespace
