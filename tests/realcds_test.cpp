// Description lists as real CDs of the shareware era write them, each a
// small CD of its own imported with pelmo /B and read back: folders named
// among the files, 4DOS's DESCRIPT.ION, quoted long names, area lists with
// a <DIR> column, area lines that come to nothing, names no record may
// hold.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/cfgprog.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/pasfunc.h"
#include "core/records.h"
#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"
#include "support/archives.h"
#include "support/program.h"
#include "support/sample.h"

namespace fs = std::filesystem;

namespace {

// One CD format as a case needs it. AddDefinition copies it into a node of the configuration, and
// the tests hand its name to pelmo on the command line, so the two spellings have to agree.
struct definition {
    const char* name;
    int16_t format;
    const char* areafile;
    const char* descfile;
    // Columns count from 1. In the columns layout 14 fits "DOOM.ZIP     Doom shareware": eight
    // characters of name and five blanks put the D in column 14. A continuation line has thirty
    // blanks, so its text starts in column 31.
    int16_t descpos, extdescpos;
};

// The layouts of the cases: a FILES.BBS in columns, a list with one blank
// after every name (DESCRIPT.ION), and area lists in both formats.
constexpr definition columns = {"Columns", 1, "DIRS.TXT", "FILES.BBS", 14, 31};
// Both positions are 0 because no column can be relied on: the description starts wherever the
// name ends, be that after a blank, a tab with blanks, or a closing quote.
constexpr definition oneblank = {"One Blank", 0, "AREAS.TXT", "DESCRIPT.ION", 0, 0};
// With neither an area list nor a description list named, areas and descriptions come from the
// CD's folders and the archives in them. The cases with this layout put nothing but archives on
// the CD.
constexpr definition archives = {"Archives", 5, "", "", 0, 0};

// An LZH archive whose FILE_ID.DIZ names the method LHarc 1 packed with.
std::string OldLzh(const std::string& diz) {
    archivemember member{"FILE_ID.DIZ", diz};
    // The name of the method is set on this one member, and GAME.EXE keeps the default, so the
    // note the cases expect can come from the description file alone.
    member.lzhmethod = "-lh1-";
    return LzhArchive({{"GAME.EXE", "MZ...."}, member});
}

// A sound LZH archive with a header whose checksum is wrong after it.
std::string DamagedLzh() {
    std::string bytes = LzhArchive({{"A.TXT", "a"}, {"FILE_ID.DIZ", "damaged"}});
    // This is offset 31. The first member's header takes 2 + 22 bytes and the five characters of
    // A.TXT, its data one byte, and the last 1 steps over the size byte of the second header to
    // its checksum. An exclusive or with a value other than zero changes the byte whatever it
    // held, but a first member with another name or length moves the offset.
    bytes[2 + 22 + 5 + 1 + 1] ^= 0x55;
    return bytes;
}

// Loads the saved configuration, inserts one node and saves it again, so that calls in a row keep
// each other's definitions. ASSERT_TRUE leaves just this function when it fails, and the calling
// SetUp goes on.
void AddDefinition(const definition& wanted) {
    genconfigstruct config{};
    node* head = nullptr;
    CreateList(&head);
    LoadConfig(&config, &head);
    node* item = NewNode();
    InitNewNode(&item);
    // The copies stop at the terminating zero and know no field size, so the strings of a new
    // layout must fit the fields of the node.
    std::strcpy(item->formatname, wanted.name);
    std::strcpy(item->areafile, wanted.areafile);
    std::strcpy(item->descfile, wanted.descfile);
    item->format = wanted.format;
    item->descpos = wanted.descpos;
    item->extdescpos = wanted.extdescpos;
    Insert(&head, &item);
    config.runindex = 0;  // the import alone is looked at
    // An empty result counts as success here.
    ASSERT_TRUE(SaveConfig(&config, &head).empty());
    DestroyList(&head);
}

// One file as a case expects it: the name without the padding of its record, and the description
// as one string, with continuation lines already joined.
struct file {
    std::string name, description;
    bool operator==(const file&) const = default;
};
struct area {
    std::string name, dlpath;
    std::vector<file> files;
    // Comparing areas compares their files too, in order, so a missing, extra or swapped file
    // makes EXPECT_EQ fail.
    bool operator==(const area&) const = default;
};

// GoogleTest prints the areas of a failed EXPECT_EQ with this, as in {Games, J:\GAMES\:
// [B.ZIP|b]}. It is found through the namespace of area and has to stay in it.
std::ostream& operator<<(std::ostream& out, const area& a) {
    out << "{" << a.name << ", " << a.dlpath << ":";
    for (const file& f : a.files) out << " [" << f.name << "|" << f.description << "]";
    return out << "}";
}

// A record pads a name to twelve places with the dot at a fixed one: "A       .ZIP" comes back as
// "A.ZIP". Every blank goes, wherever it stands. The length limit is passed because a pointer no
// longer carries the size of its array.
std::string Unpadded(const unsigned char* pascal) {
    std::string name;
    for (char c : pstringtext(pascal, 255))
        if (c != ' ') name += c;
    return name;
}

// A file that can't be opened gives an empty string, not an error, so the caller sees an area
// without files.
std::string HostBytes(const std::string& dospath) {
    std::ifstream in(dos_host_path(dospath.c_str()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What FAREAS.DAT and each area's .FA and .FAD hold after the run.
std::vector<area> ReadBack(const fs::path& fareas) {
    std::vector<area> areas;
    std::ifstream in(fareas, std::ios::binary);
    // The read fails on a missing file and on a last record cut short, and either way the loop
    // ends with the whole records read so far.
    for (farearec record{}; in.read(reinterpret_cast<char*>(&record), sizeof record);) {
        area read{pstringtext(record.name), pstringtext(record.dlpath), {}};
        // Nothing is put between the two fields, so the folder in the record has to end in its own
        // backslash.
        std::string base = pstringtext(record.falocation) + pstringtext(record.filename);
        std::string fa = HostBytes(base + ".FA"), fad = HostBytes(base + ".FAD");
        for (std::size_t at = 0; at + sizeof(fbrec) <= fa.size(); at += sizeof(fbrec)) {
            fbrec entry;
            std::memcpy(&entry, fa.data() + at, sizeof entry);
            // The offset points at a copy of the name in the .FAD, a length byte and its
            // characters, and the description follows. With offset 0 and a name of twelve places
            // the text starts at 0 + 1 + 12 = 13. If the .FAD is missing or too short for that,
            // substr throws and the test fails.
            long start = entry.descoffset + 1 + entry.fbname[0];
            read.files.push_back({Unpadded(entry.fbname), fad.substr(start, entry.desclength)});
        }
        areas.push_back(read);
    }
    return areas;
}

// The lines of standard error that the log has too: notes and errors.
std::vector<std::string> Marked(const std::string& text) {
    // Searching backwards from position 0 can match at the start of a line alone, so a star or
    // exclamation mark further in doesn't count. The order of the lines is kept, as the cases
    // compare it.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("* ", 0) == 0 || line.rfind("! ", 0) == 0) lines.push_back(line);
    return lines;
}

// One CD, the layout to import it with, and what must come of it. The loop over the cases runs
// each one dry first and then for real.
struct cdcase {
    const char* what;
    definition layout;
    // Paths start at the root of the CD and map to the bytes of the file. The map sorts them, so
    // the order written in a case says nothing about the order of creation. Their letter case is
    // the host's, while the expected paths are in DOS capitals.
    std::map<std::string, std::string> files;  // "/" ends a folder
    // In the order of FAREAS.DAT, with the names as DOS sees them: "Read Me First.txt" is expected
    // as README~1.TXT, and _config.yml, which fits eight and three places, as _CONFIG.YML.
    std::vector<area> expected;
    std::vector<std::string> lines;  // the "* " and "! " lines, in order
    // In the table 5 goes with at least one "! " line. Notes marked "* " leave the status at 0.
    int status;
    // A dry run keeps no description: it opens no archive, and so has
    // nothing to say of them.
    bool dryopensarchives = true;
};

// Content for files where the name alone matters: ReadBack compares neither size nor bytes of the
// listed file.
const std::string game(100, 'g');

const std::vector<cdcase> cases = {
    {"folder lines in three forms",
     columns,
     {{"DIRS.TXT", "GAMES           <DIR>            Games for DOS\r\n"},
      {"GAMES/FILES.BBS", "DOOM.ZIP     Doom shareware\r\n" + std::string(30, ' ') +
                              "episode one\r\nBASIC           <DIR>            Basic files\r\n" + std::string(30, ' ') +
                              "more about the folder\r\n386.doc      text\r\n"
                              "patterns/    Patterns\r\nwin\\         Windows\r\nQUAKE.ZIP    Quake test\r\n"},
      {"GAMES/DOOM.ZIP", game},
      {"GAMES/QUAKE.ZIP", game},
      {"GAMES/BASIC/", ""},
      {"GAMES/386.doc/", ""},
      {"GAMES/patterns/", ""}},
     {{"Games for DOS", "J:\\GAMES\\", {{"DOOM.ZIP", "Doom shareware episode one"}, {"QUAKE.ZIP", "Quake test"}}}},
     {"* Folder Lines Passed Over: 4 (J:\\GAMES\\FILES.BBS)"},
     0},
    {"device names and paths",
     columns,
     {{"DIRS.TXT", "GAMES Games\r\n"},
      {"GAMES/FILES.BBS", "AUX          Serial port\r\nnul.zip      Nothing\r\nCOM1.TXT     Port\r\n"
                          "CLOCK$       Clock\r\n..\\..\\TG\\DAT Climbs out\r\n/ETC/PASSWD  Root\r\n"
                          "C:CONFIG     Drive\r\nCOM0.ZIP     A file\r\n"},
      {"GAMES/COM0.ZIP", game}},
     {{"Games", "J:\\GAMES\\", {{"COM0.ZIP", "A file"}}}},
     {"! Error: Device Name Listed: J:\\GAMES\\FILES.BBS line 1: \"AUX\"",
      "! Error: Device Name Listed: J:\\GAMES\\FILES.BBS line 2: \"nul.zip\"",
      "! Error: Device Name Listed: J:\\GAMES\\FILES.BBS line 3: \"COM1.TXT\"",
      "! Error: Device Name Listed: J:\\GAMES\\FILES.BBS line 4: \"CLOCK$\"",
      "! Error: Path Listed As A File: J:\\GAMES\\FILES.BBS line 5: \"..\\..\\TG\\DAT\"",
      "! Error: Path Listed As A File: J:\\GAMES\\FILES.BBS line 6: \"/ETC/PASSWD\"",
      "! Error: Path Listed As A File: J:\\GAMES\\FILES.BBS line 7: \"C:CONFIG\""},
     5},
    {"a folder with a device name",
     columns,
     {{"DIRS.TXT", "AUX Serial\r\nGAMES Games\r\n"},
      {"AUX/FILES.BBS", "A.ZIP        a\r\n"},
      {"AUX/A.ZIP", game},
      {"GAMES/FILES.BBS", "B.ZIP        b\r\n"},
      {"GAMES/B.ZIP", game}},
     {{"Games", "J:\\GAMES\\", {{"B.ZIP", "b"}}}},
     {"! Error: Device Name In Download Path: J:\\AUX\\"},
     5},
    {"a DESCRIPT.ION with short, long and quoted names",
     oneblank,
     {{"AREAS.TXT", "4DOS,Described by 4DOS\r\n"},
      {"4DOS/DESCRIPT.ION", "A.COM Small tool\r\nBASE11.MWB converts between formats\r\n"
                            "\"Read Me First.txt\" About this CD\r\n\"_config.yml\" Site settings\r\n"
                            "SHORT.TXT\t  tabbed text\r\n"},
      {"4DOS/A.COM", game},
      {"4DOS/BASE11.MWB", game},
      {"4DOS/Read Me First.txt", game},
      {"4DOS/_config.yml", game},
      {"4DOS/SHORT.TXT", game}},
     {{"Described by 4DOS",
       "J:\\4DOS\\",
       {{"A.COM", "Small tool"},
        {"BASE11.MWB", "converts between formats"},
        {"README~1.TXT", "About this CD"},
        {"_CONFIG.YML", "Site settings"},
        {"SHORT.TXT", "tabbed text"}}}},
     {},
     0},
    {"a quoted FILES.BBS",
     oneblank,
     {{"AREAS.TXT", "NEW,New files\r\n"},
      {"NEW/DESCRIPT.ION", "\"New Tool.zip\" A new tool\r\n\"Missing File.zip\" Not on the CD\r\n"
                           "\"Unclosed name.zip Lost\r\n\"Old Folder\" A folder\r\n\"\" Nothing\r\n"},
      {"NEW/New Tool.zip", game},
      {"NEW/Old Folder/", ""}},
     {{"New files", "J:\\NEW\\", {{"NEWTOO~1.ZIP", "A new tool"}}}},
     {"! Error: Quoted Name Not Found: J:\\NEW\\DESCRIPT.ION line 2: \"Missing File.zip\"",
      "! Error: No Closing Quote: J:\\NEW\\DESCRIPT.ION line 3: \"Unclosed name.zip Lost\"",
      "! Error: Path Listed As A File: J:\\NEW\\DESCRIPT.ION line 5: \"\"",
      "* Folder Lines Passed Over: 1 (J:\\NEW\\DESCRIPT.ION)"},
     5},
    {"a DIRS.TXT with <DIR>",
     columns,
     {{"DIRS.TXT", "docs            <DIR>            Documentation\r\ngames  <dir>  Games for CP/M\r\n"},
      {"DOCS/FILES.BBS", "A.TXT        a\r\n"},
      {"DOCS/A.TXT", game},
      {"GAMES/FILES.BBS", "B.ZIP        b\r\n"},
      {"GAMES/B.ZIP", game}},
     {{"Documentation", "J:\\DOCS\\", {{"A.TXT", "a"}}}, {"Games for CP/M", "J:\\GAMES\\", {{"B.ZIP", "b"}}}},
     {},
     0},
    {"an AREAS.TXT with <DIR> after the comma",
     oneblank,
     {{"AREAS.TXT", "docs,<DIR> Documentation\r\n"}, {"DOCS/DESCRIPT.ION", "A.TXT a\r\n"}, {"DOCS/A.TXT", game}},
     {{"Documentation", "J:\\DOCS\\", {{"A.TXT", "a"}}}},
     {},
     0},
    {"dropped lines of both kinds",
     columns,
     {{"DIRS.TXT", "\r\nGAMES Games\r\n   \r\nGONE Not on this copy\r\nEMPTY No list there\r\n"},
      {"GAMES/FILES.BBS", "B.ZIP        b\r\n"},
      {"GAMES/B.ZIP", game},
      {"EMPTY/A.ZIP", game}},
     {{"Games", "J:\\GAMES\\", {{"B.ZIP", "b"}}}},
     {"* Area Line Passed Over: DIRS.TXT line 4, J:\\GONE\\: folder not on the CD",
      "* Area Line Passed Over: DIRS.TXT line 5, J:\\EMPTY\\: no FILES.BBS there"},
     0},
    {"an old archive alone is no error",
     archives,
     {{"OLD/GAME.LZH", OldLzh("Old game")}},
     {{"OLD", "J:\\OLD\\", {{"GAME.LZH", "<No Description Available>"}}}},
     {"* Archive Descriptions Not Unpacked: 1 (first J:\\OLD\\GAME.LZH: Unsupported lzh compression method -lh1-)"},
     0,
     false},
    {"old archives beside a damaged one",
     archives,
     {{"OLD/GAME.LZH", OldLzh("Old game")},
      {"OLD/TOOL.LZH", OldLzh("Old tool")},
      {"OLD/BROKEN.LZH", DamagedLzh()},
      {"OLD/NEW.LZH", LzhArchive({{"FILE_ID.DIZ", "New game"}})}},
     {{"OLD",
       "J:\\OLD\\",
       {{"BROKEN.LZH", "<No Description Available>"},
        {"GAME.LZH", "<No Description Available>"},
        {"NEW.LZH", "New game"},
        {"TOOL.LZH", "<No Description Available>"}}}},
     {"! Error: J:\\OLD\\BROKEN.LZH: LHa header sum error",
      "* Archive Descriptions Not Unpacked: 2 (first J:\\OLD\\GAME.LZH: Unsupported lzh compression method -lh1-)"},
     5,
     false},
};

class RealCds : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the sample starts without these
    // definitions and they are added every time, before any case names one.
    void SetUp() override {
        AddDefinition(columns);
        AddDefinition(oneblank);
        AddDefinition(archives);
    }
    // The drive mapping is set through a free function and isn't held by the fixture. It is
    // cleared here, before the sample that J: points into is destroyed.
    void TearDown() override { MapDrive('J', ""); }

    // The case's CD in J:.
    void MakeCd(const cdcase& c) {
        fs::path cd = sample.root() / "realcd";
        // All cases of a loop share this folder, and files left from the case before would show up
        // in the next import.
        fs::remove_all(cd);
        fs::create_directories(cd);
        for (const auto& [path, bytes] : c.files) {
            fs::path where = cd / path;
            // A folder needs an entry of its own only if no file lies in it, since the parents of
            // files are made below. The test of the last character requires that no path is empty.
            if (path.back() == '/') {
                fs::create_directories(where);
                continue;
            }
            fs::create_directories(where.parent_path());
            // The stream is a temporary, closed at the end of the statement, so the bytes are on
            // disk before pelmo is started.
            std::ofstream(where, std::ios::binary) << bytes;
        }
        MapDrive('J', cd.string());
    }
    fs::path fareas() const { return sample.tg() / "DATA" / "FAREAS.DAT"; }

    SampleSetup sample;
};

TEST_F(RealCds, EveryLayoutImportsAsItsSysopExpects) {
    for (const cdcase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty file base.
        fs::remove(fareas());
        // The iterator throws if the folder FA is missing, so the sample must have made it. The
        // .FA and .FAD files have to go along with FAREAS.DAT, or a case would meet base names of
        // the one before.
        for (const fs::directory_entry& entry : fs::directory_iterator(sample.tg() / "FA")) fs::remove(entry.path());
        MakeCd(c);
        // The dry run tells the same notes and errors, and writes nothing.
        ProgramResult dry = RunPelmo({"/B", "J:", c.layout.name, "/N"});
        // Where the only messages come from opening archives, the dry run has nothing to report
        // and ends with 0, even in the case whose real run ends with 5.
        EXPECT_EQ(dry.status, c.dryopensarchives ? c.status : 0) << dry.err;
        EXPECT_EQ(Marked(dry.err), c.dryopensarchives ? c.lines : std::vector<std::string>{});
        // This holds because FAREAS.DAT was removed above. The dry run also has to come before the
        // real one, which fills the file base.
        EXPECT_FALSE(fs::exists(fareas()));

        ProgramResult run = RunPelmo({"/B", "J:", c.layout.name, "/A"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(Marked(run.err), c.lines);
        EXPECT_EQ(ReadBack(fareas()), c.expected);
        // What the import wrote passes /V.
        ProgramResult verified = RunPelmo({"/V"});
        // Expected for the cases with status 5 too: a rejected line or a damaged archive must not
        // leave a faulty record behind.
        EXPECT_EQ(verified.status, 0) << verified.out;
    }
}

// Records an older import wrote, each put in place of a sound one (its
// name in the .FA and in its .FAD alike): /V names each as an error.
TEST_F(RealCds, VerifyReportsRecordsNoImportWrites) {
    // The expected areas and lines stay empty because this test reads just the files of the CD and
    // the layout's name.
    cdcase cd = {"a CD of four files",
                 columns,
                 {{"DIRS.TXT", "GAMES Games\r\n"},
                  {"GAMES/FILES.BBS", "A.ZIP        a\r\nB.ZIP        b\r\nC.ZIP        c\r\nD.ZIP        d\r\n"},
                  {"GAMES/A.ZIP", game},
                  {"GAMES/B.ZIP", game},
                  {"GAMES/C.ZIP", game},
                  {"GAMES/D.ZIP", game}},
                 {},
                 {},
                 0};
    MakeCd(cd);
    ASSERT_EQ(RunPelmo({"/B", "J:", columns.name}).status, 0);
    // A clean result before the files are changed ties the errors found later to the three new
    // names.
    ASSERT_EQ(RunPelmo({"/V"}).status, 0);
    fs::path fa = sample.tg() / "FA" / "GAMES.FA", fad = sample.tg() / "FA" / "GAMES.FAD";
    ASSERT_TRUE(fs::exists(fa));
    std::string records = ReadWhole(fa), texts = ReadWhole(fad);
    // Old and new names are twelve characters each, so replacing one moves no offset and changes
    // no length byte. PATTERNS/ is nine characters and needs three blanks.
    const std::vector<std::pair<std::string, std::string>> renamed = {
        {"A       .ZIP", "PATTERNS/   "}, {"B       .ZIP", "\"_CONFIG.YML"}, {"C       .ZIP", "AUX     .ZIP"}};
    for (const auto& [was, now] : renamed) {
        // A name that isn't found makes replace throw, so the test can't pass with a record left
        // unchanged. The .FAD gets the same name, or /V could report a difference between the two
        // files instead.
        records.replace(records.find(was), was.size(), now);
        texts.replace(texts.find(was), was.size(), now);
    }
    std::ofstream(fa, std::ios::binary) << records;
    std::ofstream(fad, std::ios::binary) << texts;
    ProgramResult verified = RunPelmo({"/V"});
    EXPECT_NE(verified.status, 0);
    std::vector<std::string> errors;
    std::istringstream in(verified.out);
    // The 9 is the length of ": error: ". What stands before the mark is cut off, and lines
    // without it are skipped.
    for (std::string line; std::getline(in, line);)
        if (line.find(": error: ") != std::string::npos) errors.push_back(line.substr(line.find(": error: ") + 9));
    // The whole list is compared, so an error about the fourth file, which kept its name, would
    // fail the test as well.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "file 1 \"PATTERNS/   \" is not a DOS name PELMO writes: no DOS program opens it by this name",
                  "file 2 \"\"_CONFIG.YML\" is not a DOS name PELMO writes: no DOS program opens it by this name",
                  "file 3 \"AUX     .ZIP\" is a DOS device name: a download opens the device, not a file"}))
        << verified.out;
}

// A record of the .FA with another name in its 12 places.
std::string Renamed(const std::string& record, const std::string& name) {
    std::string renamed = record;
    // The 1 steps over the length byte of the Pascal string. The new name must have exactly twelve
    // characters, as "386     .DOC" does with 3 + 5 + 4; any other length would change the size of
    // the record and shift those after it.
    renamed.replace(offsetof(fbrec, fbname) + 1, 12, name);
    return renamed;
}

// An area an older PELMO imported holds records no import writes now
// (folders, quoted junk): /B finds it there all the same, and its line
// names the way to clean it up. A record of a file the list no longer
// names makes it another area, as before.
TEST_F(RealCds, AnAreaOfRecordsNoLongerWrittenIsImportedOnce) {
    cdcase cd = {"an area of an older import",
                 columns,
                 {{"DIRS.TXT", "GAMES Games\r\n"},
                  {"GAMES/FILES.BBS", "DOOM.ZIP     Doom\r\nBASIC        <DIR>\r\n386.doc      text\r\n"
                                      "\"Read Me.txt\" About\r\nQUAKE.ZIP    Quake\r\n"},
                  {"GAMES/DOOM.ZIP", game},
                  {"GAMES/BASIC/", ""},
                  {"GAMES/386.doc/", ""},
                  {"GAMES/Read Me.txt", game},
                  {"GAMES/QUAKE.ZIP", game}},
                 {},
                 {},
                 0};
    MakeCd(cd);
    ASSERT_EQ(RunPelmo({"/B", "J:", columns.name}).status, 0);
    fs::path fa = sample.tg() / "FA" / "GAMES.FA";
    std::string today = ReadWhole(fa);
    // Five lines give three records: BASIC and 386.doc are folders, while DOOM.ZIP, QUAKE.ZIP and
    // the quoted name are files. The cuts below rely on this count and on the order of the list.
    ASSERT_EQ(today.size(), 3 * sizeof(fbrec));
    std::string doom = today.substr(0, sizeof(fbrec)), quake = today.substr(2 * sizeof(fbrec));
    // Today's middle record, for the quoted name, is left out and a broken form of it put in. The
    // three odd records are copies of DOOM.ZIP's with another name, so they differ from it in
    // nothing else.
    std::string older =
        doom + Renamed(doom, "BASIC       ") + Renamed(doom, "386     .DOC") + Renamed(doom, "\"READ       ") + quake;
    std::ofstream(fa, std::ios::binary) << older;
    std::string fareasbefore = ReadWhole(fareas());

    ProgramResult again = RunPelmo({"/B", "J:", columns.name});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("already imported; 3 records PELMO no longer writes: pelmo /R J:\\GAMES\\ /Y, then /B"),
              std::string::npos)
        << again.out;
    // Finding the area again must write nothing, neither a second record nor a tidied .FA.
    EXPECT_EQ(ReadWhole(fareas()), fareasbefore);
    EXPECT_EQ(ReadWhole(fa), older);

    // OTHER.ZIP is a proper DOS name that the list doesn't have, so it can't pass as one of the
    // odd records. The area no longer matches, is imported again, and FAREAS.DAT grows to two
    // records.
    std::ofstream(fa, std::ios::binary) << older + Renamed(doom, "OTHER   .ZIP");
    ProgramResult changed = RunPelmo({"/B", "J:", columns.name});
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.out.find("already imported"), std::string::npos) << changed.out;
    EXPECT_EQ(ReadWhole(fareas()).size(), 2 * sizeof(farearec));
}

}  // namespace
