/*
 * Checks the DOS file layer against real folders on the host. Most tests lay out files through the
 * scratch drives, reach them by DOS paths, and compare the answers with host paths, sizes or
 * bytes. The drive map, the current folders and the folder cache live on between calls, so a test
 * that changes a drive's variable by hand has to call dos_reset before it asks again. Where
 * writing is tested, files are closed before their bytes are read back from the host. The last two
 * tests need no drive: one matches names in a listing built by hand, the other splits path
 * strings.
 */
#include "platform/dos/dosfs.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/durable.h"
#include "platform/volume/volume.h"
#include "support/drives.h"

namespace fs = std::filesystem;

namespace {

// Drive E: is the scratch folder's "cd" folder, C: its "bbs" folder.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.map('E', "cd");
        scratch.map('C', "bbs");
    }
    // The drive map test sets this variable directly and not through scratch, so it is removed
    // here, whichever way the test ended.
    void TearDown() override { unsetenv("PELMO_DRIVE_F"); }
    std::string host(const std::string& relative) const { return scratch.host(relative); }

    ScratchDrives scratch;
};

// Follows dos_findfirst with dos_findnext until one returns nonzero, so a pattern that finds
// nothing gives an empty list. The names are sorted because the host lists a folder in no fixed
// order; the expected lists are therefore in byte order, with .GIT before C++.
std::vector<std::string> Search(const char* pattern, int attrib) {
    std::vector<std::string> names;
    dos_ffblk block;
    for (int found = dos_findfirst(pattern, &block, attrib); found == 0; found = dos_findnext(&block))
        names.push_back(block.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Collects characters until get fails. The optional flag is true only when both eof and fail are
// set, the state a standard stream is in after reading past its end.
std::string ReadText(const char* path, bool* endedateof = nullptr) {
    DosTextInput in(path);
    std::string text;
    char c;
    while (in.get(c)) text += c;
    if (endedateof != nullptr) *endedateof = in.eof() && in.fail();
    return text;
}

TEST_F(DriveTest, UpperCasePathsReachLowerCaseHostFiles) {
    scratch.write("cd/games/arcade/files.bbs", "x");
    // Two folders that differ only in case stand side by side, which needs a host file system that
    // tells case apart. GAMES reaches the files in games, while Games, spelled exactly, must reach
    // this one.
    scratch.write("cd/Games/readme.txt", "mixed folder of another case");
    struct Case {
        const char* dos;
        std::string expected;
    };
    // Going up stops at the root: in the row with three "..", the first leaves GAMES, the other
    // two stay at E:\, and GAMES\ARCADE is then entered from there. An empty result means that
    // nothing was found.
    std::vector<Case> cases = {
        {"E:\\GAMES\\ARCADE\\FILES.BBS", host("cd/games/arcade/files.bbs")},
        {"e:/games/Arcade/Files.Bbs", host("cd/games/arcade/files.bbs")},
        {"E:\\Games\\README.TXT", host("cd/Games/readme.txt")},  // exact folder name first
        {"E:\\GAMES\\ARCADE\\", host("cd/games/arcade")},
        {"E:\\", host("cd")},
        {"E:", host("cd")},
        {"E:\\GAMES\\..\\..\\..\\GAMES\\ARCADE\\FILES.BBS", host("cd/games/arcade/files.bbs")},
        {"E:\\..\\bbs", ""},  // the root's parent is the root
        {"E:\\GAMES\\NOFILE.ZIP", ""},
        {"E:\\GAMES\\ARCADE\\FILES.BBS\\X", ""},  // a file is no folder
        {"F:\\GAMES", ""},                        // unmapped
        {"A:\\", ""},
        {"games/ARCADE/files.bbs", ""},  // host path: relative to the current folder
        {"cd/GAMES/arcade/FILES.BBS", host("cd/games/arcade/files.bbs")},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_host_path(c.dos), c.expected) << c.dos;
}

// One folder's files asked for by name give what dos_file_info gives for
// the joined path, whatever the name: a plain file in either case, an
// alias, a cut long name, a link, a folder, a name that goes down into a
// subfolder, one with a backslash that a host name may hold, none at all.
TEST_F(DriveTest, AFoldersFilesAnswerAsTheirPathsDo) {
    scratch.write("cd/games/one.zip", "1");
    scratch.write("cd/games/longfilename.zip", "22");
    scratch.write("cd/games/sub/two.zip", "333");
    scratch.write("cd/games/a\\b.zip", "4444");
    // The target is relative, so it is resolved in the link's own folder and stays inside the
    // drive.
    fs::create_symlink("one.zip", host("cd/games/link.zip"));
    scratch.write("bbs/secret.zip", "55555");
    fs::create_symlink(host("bbs/secret.zip"), host("cd/games/out.zip"));  // out of the drive
    // The folder and the name are joined as plain text. Without the last backslash, E:\GAMES and
    // ONE.ZIP make E:\GAMESONE.ZIP, which does not exist, and the folder object must give that
    // same answer.
    for (const char* folder : {"E:\\GAMES\\", "E:\\GAMES", "E:\\NONE\\"}) {
        DosFolderFiles files(folder);
        // LONGFI~1.ZIP is the alias of longfilename.zip and LONGFILE.ZIP its cut to eight
        // characters; both must lead to the same file.
        for (const char* name : {"ONE.ZIP", "one.zip", "LONGFI~1.ZIP", "LONGFILE.ZIP", "LINK.ZIP", "OUT.ZIP", "SUB",
                                 "SUB\\TWO.ZIP", "sub/two.zip", "A\\B.ZIP", "MISSING.ZIP", ""}) {
            // Both sides start from the same odd value, so a lookup that fails must also leave or
            // overwrite its results just as dos_file_info does.
            uint32_t size = 7, pathsize = 7;
            int32_t time = 7, pathtime = 7;
            bool found = files.info(name, &size, &time);
            EXPECT_EQ(found, dos_file_info((std::string(folder) + name).c_str(), &pathsize, &pathtime))
                << folder << name;
            EXPECT_EQ(size, pathsize) << folder << name;
            EXPECT_EQ(time, pathtime) << folder << name;
        }
    }
    // The loop proves only that the two ways agree, and they could be wrong alike. These checks
    // fix the answers themselves.
    uint32_t size = 0;
    DosFolderFiles games("E:\\GAMES\\");
    EXPECT_TRUE(games.info("ONE.ZIP", &size, nullptr));
    EXPECT_EQ(size, 1u);
    EXPECT_TRUE(games.info("LINK.ZIP", &size, nullptr));
    // The size is that of the target, one byte; the link itself would count the seven characters
    // of "one.zip".
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(games.info("OUT.ZIP", &size, nullptr)) << "a link out of the drive";
}

// How many of this process's descriptors lead into `folder`, once those
// that are let go (by a thread of their own, perhaps) are gone.
std::size_t DescriptorsInto(const std::string& folder) {
    std::size_t count = 0;
    for (int look = 0; look < 500; ++look) {
        count = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            // A descriptor may close between being listed and being read. With an error code such
            // an entry is passed over instead of throwing.
            std::error_code error;
            std::string target = fs::read_symlink(entry.path(), error).string();
            // Comparing only the beginning counts the folder itself as well as whatever is open
            // below it.
            if (!error && target.rfind(folder, 0) == 0) ++count;
        }
        if (count == 0) break;
        usleep(2000);
    }
    return count;
}

TEST_F(DriveTest, AFoldersFilesLetTheFolderGoWhenDone) {
    // Nothing may keep a CD busy once its import is over.
    for (int file = 0; file < 50; ++file) scratch.write("cd/games/f" + std::to_string(file) + ".zip", "1");
    {
        // The inner block ends this object's life, so the descriptors are counted after its
        // destructor has run. The lookup before that makes sure the folder has really been used.
        DosFolderFiles files("E:\\GAMES\\");
        uint32_t size = 0;
        ASSERT_TRUE(files.info("F7.ZIP", &size, nullptr));
        EXPECT_EQ(size, 1u);
    }
    EXPECT_EQ(DescriptorsInto(host("cd")), 0u);
}

// Covers a linked folder, a linked file and a link that stays inside the drive. The first two must
// be out of reach for lookup, reading, creating and searching alike; the third works as an
// ordinary folder.
TEST_F(DriveTest, SymbolicLinksOutOfTheDriveAreNotFollowed) {
    scratch.write("secret/passwd", "root");
    scratch.write("cd/inside/file.txt", "ok");
    fs::create_symlink(host("secret"), host("cd/out"));
    fs::create_symlink(host("secret/passwd"), host("cd/passwd"));
    fs::create_symlink(host("cd/inside"), host("cd/alias"));
    EXPECT_EQ(dos_host_path("E:\\OUT\\PASSWD"), "");
    EXPECT_EQ(dos_host_path("E:\\PASSWD"), "");
    EXPECT_FALSE(dos_file_readable("E:\\PASSWD"));
    EXPECT_FALSE(DosTextInput("E:\\OUT\\PASSWD").is_open());
    // Creating is checked apart from reading: a new name below a linked folder and an existing
    // link to a file would both put the data outside the drive.
    EXPECT_EQ(dos_host_path_for_create("E:\\OUT\\NEW.TXT"), "");
    EXPECT_EQ(dos_host_path_for_create("E:\\PASSWD"), "");
    EXPECT_EQ(Search("E:\\*.*", FA_DIREC), (std::vector<std::string>{"ALIAS", "INSIDE"}));
    // The path keeps the link's own name, alias, and is not replaced by the folder it points to.
    EXPECT_EQ(dos_host_path("E:\\ALIAS\\FILE.TXT"), host("cd/alias/file.txt"));
}

// Drives are numbered from A: as 0, so 2 is C:, 4 is E: and 5 is F:.
TEST_F(DriveTest, DriveMap) {
    EXPECT_TRUE(dos_drive_exists(2));
    EXPECT_TRUE(dos_drive_exists(4));
    EXPECT_FALSE(dos_drive_exists(5));
    EXPECT_FALSE(dos_drive_is_network(4)) << "a local scratch folder";
    EXPECT_FALSE(dos_drive_is_network(5));
    setenv("PELMO_DRIVE_F", host("missing").c_str(), 1);
    setenv("PELMO_DRIVE_A", host("cd").c_str(), 1);
    // The variables are changed first and the map reset after, so that the questions below are
    // answered from the new values.
    dos_reset();
    EXPECT_FALSE(dos_drive_exists(5)) << "a folder that does not exist is no drive";
    EXPECT_FALSE(dos_drive_exists(0)) << "A: is never a drive";
    unsetenv("PELMO_DRIVE_A");
    unsetenv("PELMO_DRIVE_C");
    dos_reset();  // an unset C: is the host's root
    EXPECT_EQ(dos_host_path("C:\\"), "/");
}

// The folder cd/tg lies on both drives, as E:\TG and as the root of F:. Whichever letter was used
// to get there, the drive whose folder lies deepest is the current one.
TEST_F(DriveTest, CurrentDriveIsTheDeepestMappedFolder) {
    fs::create_directories(host("cd/tg/data"));
    scratch.map('F', "cd/tg");
    char cwd[80];
    ASSERT_TRUE(dos_chdir("E:\\TG\\DATA"));
    EXPECT_EQ(dos_getdisk(), 5);
    ASSERT_TRUE(dos_getcwd(cwd, sizeof cwd));
    // The folder comes back as the host spells it, data, although it was entered as DATA.
    EXPECT_STREQ(cwd, "F:\\data");
    ASSERT_TRUE(dos_chdir("E:\\"));
    EXPECT_EQ(dos_getdisk(), 4);
    ASSERT_TRUE(dos_getcwd(cwd, sizeof cwd));
    EXPECT_STREQ(cwd, "E:\\");
    // "E:\" needs four bytes with its terminating zero, so a buffer of three is refused.
    EXPECT_FALSE(dos_getcwd(cwd, 3));
    ASSERT_TRUE(dos_chdir("F:\\DATA"));
    // Changing to C: and back gives no folder for F:, so the answer below must come from what was
    // remembered for that drive.
    ASSERT_TRUE(dos_setdisk(2));
    EXPECT_EQ(dos_getdisk(), 2);
    ASSERT_TRUE(dos_setdisk(5));
    ASSERT_TRUE(dos_getcwd(cwd, sizeof cwd));
    EXPECT_STREQ(cwd, "F:\\data") << "a drive keeps its current folder";
    // 7 is H:, which is not mapped. The refused change must leave the current drive as it was.
    EXPECT_FALSE(dos_setdisk(7));
    EXPECT_EQ(dos_getdisk(), 5);
}

// Plain files are found whatever the attributes; FA_DIREC and FA_HIDDEN each add entries to them.
// A label search is the exception and finds nothing here.
TEST_F(DriveTest, SearchAttributes) {
    scratch.write("cd/readme.txt", "1234");
    scratch.write("cd/files.bbs", "");
    scratch.write("cd/.hidden", "");
    scratch.write("cd/long file name.txt", "");
    scratch.write("cd/toolongname.txt", "");
    scratch.write("cd/sub/a.txt", "");
    // A hidden folder needs both attributes, so it appears only in the search that gives them
    // together. Its three letters fit an extension, so it shows as .GIT, where .hidden has to
    // become HIDDEN~1.
    scratch.write("cd/.git/a.txt", "");
    scratch.write("cd/c++", "");
    scratch.write("cd/a,b", "");
    using names = std::vector<std::string>;
    // Long names by DOSBox's aliases (a dot file's extension is too long
    // for DOS too); names DOS refuses (a comma) passed over.
    EXPECT_EQ(Search("E:\\*.*", 0), (names{"C++", "FILES.BBS", "LONGFI~1.TXT", "README.TXT", "TOOLON~1.TXT"}));
    EXPECT_EQ(Search("E:\\*.*", FA_DIREC),
              (names{"C++", "FILES.BBS", "LONGFI~1.TXT", "README.TXT", "SUB", "TOOLON~1.TXT"}));
    EXPECT_EQ(Search("E:\\*.*", FA_HIDDEN),
              (names{"C++", "FILES.BBS", "HIDDEN~1", "LONGFI~1.TXT", "README.TXT", "TOOLON~1.TXT"}));
    EXPECT_EQ(Search("E:\\*.*", FA_HIDDEN | FA_DIREC),
              (names{".GIT", "C++", "FILES.BBS", "HIDDEN~1", "LONGFI~1.TXT", "README.TXT", "SUB", "TOOLON~1.TXT"}));
    EXPECT_EQ(Search("E:\\*.TXT", 0), (names{"LONGFI~1.TXT", "README.TXT", "TOOLON~1.TXT"}));
    EXPECT_EQ(Search("e:\\read?e.*", 0), (names{"README.TXT"}));
    EXPECT_EQ(Search("E:\\*", FA_DIREC), (names{"C++", "SUB"})) << "no dot: names without extension";
    EXPECT_EQ(Search("E:\\*.*", FA_LABEL), names{}) << "a plain folder has no label";
    EXPECT_EQ(Search("E:\\NOPE\\*.*", 0), names{});
    EXPECT_EQ(Search("F:\\*.*", 0), names{});

    dos_ffblk block;
    ASSERT_EQ(dos_findfirst("E:\\README.TXT", &block, 0), 0);
    // The four bytes of "1234"; the other searches look at names only.
    EXPECT_EQ(block.size, 4u);
    EXPECT_EQ(block.attrib & FA_DIREC, 0);
    ASSERT_EQ(dos_findfirst("E:\\SUB", &block, FA_DIREC), 0);
    EXPECT_EQ(block.attrib & FA_DIREC, FA_DIREC);
    EXPECT_EQ(dos_volume_label(4), "");
}

// A component is found by its name, by the alias DOS shows for it, or by
// its 8.3 cut; the path DOS reaches it by keeps what DOS can open as given.
TEST_F(DriveTest, LongNamesAreFoundByAliasAndByTheirCut) {
    scratch.write("cd/Utilities/readme first.txt", "1");
    scratch.write("cd/WIN95_UT/setup.exe", "2");
    scratch.write("cd/games/doom.zip", "3");
    scratch.write("cd/a,b long name/x.txt", "4");
    struct Case {
        const char* path;
        const char* host;     // "" when not found
        // Also empty for an entry that the host lookup finds but DOS has no way to name: the
        // folder with a comma has a host path and a real name, yet no path for DOS.
        const char* reached;  // as DOS reaches it
        const char* real;     // the last component's name on the drive
    };
    // WIN95_UTILITIES is cut to WIN95_UT and DOOM.ZIPPED to DOOM.ZIP, which are on the drive.
    // UTILITIES fits the host name whole, so DOS gets its alias UTILIT~1 instead. Only one name
    // starts that way, so UTILIT~2 is not found. Names DOS can open keep the case they were typed
    // in.
    const std::vector<Case> cases = {
        {"E:\\UTILITIES\\README FIRST.TXT", "cd/Utilities/readme first.txt", "E:\\UTILIT~1\\README~1.TXT",
         "readme first.txt"},
        {"e:\\utilit~1\\readme~1.txt", "cd/Utilities/readme first.txt", "e:\\utilit~1\\readme~1.txt",
         "readme first.txt"},
        {"E:\\UTILIT~1\\", "cd/Utilities", "E:\\UTILIT~1\\", "Utilities"},
        {"E:\\WIN95_UTILITIES\\SETUP.EXE", "cd/WIN95_UT/setup.exe", "E:\\WIN95_UT\\SETUP.EXE", "setup.exe"},
        {"E:\\games\\doom.zip", "cd/games/doom.zip", "E:\\games\\doom.zip", "doom.zip"},
        {"E:\\GAMES\\DOOM.ZIPPED", "cd/games/doom.zip", "E:\\GAMES\\DOOM.ZIP", "doom.zip"},
        {"E:\\A,B LONG NAME\\", "cd/a,b long name", "", "a,b long name"},
        {"E:\\UTILIT~2\\", "", "", ""},
        {"E:\\GAMES\\QUAKE.ZIP", "", "", ""},
    };
    for (const Case& c : cases) {
        // An empty host stands for "not found" and must be compared with an empty string, not
        // turned into a path.
        EXPECT_EQ(dos_host_path(c.path), *c.host == 0 ? std::string() : host(c.host)) << c.path;
        EXPECT_EQ(dos_reached_path(c.path), c.reached) << c.path;
        EXPECT_EQ(dos_real_name(c.path), c.real) << c.path;
        uint32_t size = 0;
        // Succeeds for regular files only, so the rows that end at a folder expect false although
        // their path is found.
        EXPECT_EQ(dos_file_info(c.path, &size, nullptr), *c.host != 0 && fs::is_regular_file(host(c.host))) << c.path;
    }
}

// Text mode drops each carriage return, wherever it stands, and ends the text at the byte 1A.
TEST_F(DriveTest, TextModeInput) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // In "A\rB\r\r\nC" three carriage returns go and "AB\nC" is left. The literals are split after
    // \x1A because the letters that follow are hex digits and would be read as part of the escape.
    std::vector<Case> cases = {
        {"AB\r\nC\x1A"
         "DE",
         "AB\nC"},
        {"A\rB\r\r\nC", "AB\nC"},
        {"AB\nCD", "AB\nCD"},
        {"\x1A"
         "AB",
         ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        scratch.write("cd/list.txt", c.bytes);
        bool ended = false;
        EXPECT_EQ(ReadText("E:\\LIST.TXT", &ended), c.text) << c.bytes;
        // Stopping at the byte 1A must look the same to the caller as the true end of the file,
        // and so must an empty file.
        EXPECT_TRUE(ended);
    }
    // 100002 bytes go in and 100001 come out: one carriage return is dropped after a long run
    // without a line end.
    std::string big(100000, 'x');
    scratch.write("cd/big.txt", big + "\r\n");
    EXPECT_EQ(ReadText("E:\\BIG.TXT"), big + "\n");

    DosTextInput missing("E:\\MISSING.TXT");
    EXPECT_FALSE(missing.is_open());
    // With fail and eof both set, a loop that waits for either one ends at once on a file that did
    // not open.
    EXPECT_TRUE(missing.fail());
    EXPECT_TRUE(missing.eof()) << "a file that did not open reads as ended";
    char c;
    EXPECT_FALSE(missing.get(c));
    EXPECT_FALSE(DosTextInput("E:\\").is_open()) << "a folder is no text file";
}

// A CD entry that is no plain file is told, never read: a FIFO would make
// the read wait for ever (a socket does not even open). Both readers of
// the drives say why; a missing file is told apart.
TEST_F(DriveTest, WhatIsNoPlainFileIsToldNotRead) {
    ASSERT_EQ(::mkfifo(host("cd/fifo.txt").c_str(), 0600), 0);
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketpath = host("cd/socket.txt");
    // A socket address has a short fixed array for its path. The strict comparison keeps the copy
    // within it and leaves one byte of the zeroed structure as the terminator.
    ASSERT_LT(socketpath.size(), sizeof address.sun_path);
    std::copy(socketpath.begin(), socketpath.end(), address.sun_path);
    // Binding is what creates the entry in the folder; nothing has to listen or connect for that.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The words for the socket and the missing file are the system's own error texts. The FIFO has
    // wording of its own, since opening one is no error to the system.
    struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"E:\\FIFO.TXT", "is a FIFO, not a file"},
        {"E:\\SOCKET.TXT", "No such device or address"},
        {"E:\\MISSING.TXT", "No such file or directory"},
    };
    for (const auto& c : cases) {
        DosTextInput text(c.path);
        EXPECT_FALSE(text.is_open()) << c.path;
        EXPECT_EQ(text.trouble(), c.why) << c.path;
        // Only a name that is not there counts as missing. The FIFO and the socket exist, so a
        // caller can tell "absent" from "present but unreadable".
        EXPECT_EQ(text.missing(), std::string_view(c.path) == "E:\\MISSING.TXT") << c.path;
        DosFile binary;
        EXPECT_FALSE(binary.open(c.path, "rb")) << c.path;
        EXPECT_EQ(binary.failure(), c.why) << c.path;
    }
    scratch.write("cd/list.txt", "A\r\n");
    DosTextInput plain("E:\\LIST.TXT");
    EXPECT_TRUE(plain.is_open());
    EXPECT_EQ(plain.trouble(), "");
    ::close(listening);
}

TEST_F(DriveTest, CreatedFileKeepsItsSpellingAndReusesAnotherCase) {
    scratch.write("bbs/tg/fa/games.fa", "old");
    // An existing file keeps its host spelling whatever case is asked for, while a new one takes
    // the spelling given. The folders above it are always the existing ones.
    EXPECT_EQ(dos_host_path_for_create("C:\\TG\\FA\\GAMES.FA"), host("bbs/tg/fa/games.fa"));
    EXPECT_EQ(dos_host_path_for_create("C:\\TG\\FA\\CDUTILS.FA"), host("bbs/tg/fa/CDUTILS.FA"));
    // The folder must exist already; it is not made on the way.
    EXPECT_EQ(dos_host_path_for_create("C:\\TG\\NOFOLDER\\CDUTILS.FA"), "");
    EXPECT_EQ(dos_host_path_for_create("C:\\TG"), "") << "a folder is not overwritten";
    DosFile file;
    ASSERT_TRUE(file.open("C:\\TG\\FA\\GAMES.FA", "ab"));
    // The name is the DOS path that was asked for, not the host path it led to.
    EXPECT_EQ(file.name(), "C:\\TG\\FA\\GAMES.FA");
    EXPECT_TRUE(file.close());
    // Counts the entries in the folder: a file opened under the wrong case would appear as a
    // second one.
    EXPECT_EQ(std::distance(fs::directory_iterator(host("bbs/tg/fa")), fs::directory_iterator()), 1)
        << "no second file of another case";
}

// No DosStep is open here, so each question must be answered from the folder as it is now, whoever
// changed it.
TEST_F(DriveTest, FolderCacheSeesWhatTheProgramAndOthersCreate) {
    scratch.write("bbs/fa/a.fa", "");
    EXPECT_FALSE(dos_file_readable("C:\\FA\\NEW.FA"));  // the folder is now cached
    DosFile file;
    // The failed lookup above has left a listing without NEW.FA. Creating the file has to show in
    // later lookups, or it would still seem absent.
    ASSERT_TRUE(file.open("C:\\FA\\NEW.FA", "wb"));
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(dos_file_readable("C:\\FA\\NEW.FA"));
    EXPECT_TRUE(dos_file_readable("c:\\fa\\new.fa"));
    scratch.write("bbs/fa/outside.fa", "");  // made behind the program's back
    EXPECT_TRUE(dos_file_readable("C:\\FA\\OUTSIDE.FA"));
    EXPECT_TRUE(dos_remove("C:\\FA\\OUTSIDE.FA"));
    EXPECT_FALSE(dos_file_readable("C:\\FA\\OUTSIDE.FA"));
    // A second removal finds nothing and reports failure, rather than counting an absent file as
    // removed.
    EXPECT_FALSE(dos_remove("C:\\FA\\OUTSIDE.FA"));
}

// An import's area is one step: each folder is looked at once in it, what
// the program changes itself is seen at once, what others change is seen
// by the next step.
TEST_F(DriveTest, StepSeesItsOwnChangesAndTheNextSeesOthers) {
    scratch.write("bbs/fa/a.fa", "");
    {
        // The step lasts as long as this object, so the braces decide where it ends.
        DosStep area;
        EXPECT_FALSE(dos_file_readable("C:\\FA\\NEW.FA"));  // the folder is now cached and checked
        DosFile file;
        ASSERT_TRUE(file.open("C:\\FA\\NEW.FA", "wb"));
        EXPECT_TRUE(file.close());
        EXPECT_TRUE(dos_file_readable("C:\\FA\\NEW.FA"));
        ASSERT_TRUE(dos_write_synced("C:\\FA\\SYNCED.FA", "x", "C:\\FA\\A.FA"));
        EXPECT_TRUE(dos_file_readable("C:\\FA\\SYNCED.FA"));
        // A rename changes two names at once: the old one must disappear and the new one appear,
        // both within the same step.
        ASSERT_TRUE(dos_rename_over("C:\\FA\\SYNCED.FA", "C:\\FA\\MOVED.FA"));
        EXPECT_FALSE(dos_file_readable("C:\\FA\\SYNCED.FA"));
        EXPECT_TRUE(dos_file_readable("C:\\FA\\MOVED.FA"));
        ASSERT_TRUE(dos_link_or_copy("C:\\FA\\MOVED.FA", "C:\\FA\\LINKED.FA"));
        EXPECT_TRUE(dos_file_readable("C:\\FA\\LINKED.FA"));
        // No question is asked about this file inside the step, since the folder has been looked
        // at already.
        scratch.write("bbs/fa/outside.fa", "");  // made behind the program's back
    }
    // The first step has ended with its block, so this one looks at the folder afresh and finds
    // the file made in between.
    DosStep next;
    EXPECT_TRUE(dos_file_readable("C:\\FA\\OUTSIDE.FA"));
    EXPECT_TRUE(dos_remove("C:\\FA\\OUTSIDE.FA"));
    EXPECT_FALSE(dos_file_readable("C:\\FA\\OUTSIDE.FA"));
}

TEST_F(DriveTest, BinaryFiles) {
    DosFile file;
    ASSERT_TRUE(file.open("C:\\DATA.BIN", "wb"));
    ASSERT_TRUE(file.write("0123456789", 10));
    EXPECT_EQ(file.length(), 10) << "buffered bytes count";
    ASSERT_TRUE(file.close());
    ASSERT_TRUE(file.open("C:\\DATA.BIN", "ab"));
    // A file opened for appending counts what it already holds, before anything is written.
    EXPECT_EQ(file.length(), 10);
    ASSERT_TRUE(file.write("abc", 3));
    EXPECT_EQ(file.length(), 13);
    // Thirteen bytes are cut to "0123456789a". The next write goes to position 11, which makes
    // twelve bytes with Z as the last.
    ASSERT_TRUE(file.truncate(11));
    ASSERT_TRUE(file.write("Z", 1));
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.close());
    EXPECT_EQ(scratch.read("bbs/DATA.BIN"), "0123456789aZ");

    // The file was created as DATA.BIN and is opened again in lower case, so reading depends on
    // the name lookup as well.
    ASSERT_TRUE(file.open("c:\\data.bin", "rb"));
    // Four zeroed bytes for a read of three: the last stays zero and ends the string compared
    // below.
    char buffer[4] = {};
    EXPECT_EQ(file.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer), "012");
    // Writing to a file opened for reading is refused, and the seek and read that follow must
    // still work.
    EXPECT_FALSE(file.write("x", 1));
    ASSERT_TRUE(file.seek(10));
    // From position 10 of 12 only two bytes are left, so a request for four returns the smaller
    // count.
    EXPECT_EQ(file.read(buffer, 4), 2u);
    EXPECT_EQ(file.length(), 12);
    file.close();

    EXPECT_FALSE(file.open("C:\\MISSING\\X.BIN", "wb"));
    EXPECT_FALSE(file.open("C:\\MISSING.BIN", "rb"));
    // This file exists, so it is the mode that is refused. The two lines before fail on a missing
    // folder and a missing file.
    EXPECT_FALSE(file.open("C:\\DATA.BIN", "r+"));

    uint32_t size = 0;
    int32_t mtime = 0;
    ASSERT_TRUE(dos_file_info("C:\\DATA.BIN", &size, &mtime));
    EXPECT_EQ(size, 12u);
    struct stat status;
    ASSERT_EQ(::stat(host("bbs/DATA.BIN").c_str(), &status), 0);
    EXPECT_EQ(mtime, static_cast<int32_t>(status.st_mtime)) << "seconds since 1970";
    EXPECT_FALSE(dos_file_info("C:\\", &size, &mtime));
}

// Written files keep every byte in order, through their buffer and past
// it, and a cut-back file goes on at its new end, leaving no hole.
TEST_F(DriveTest, WrittenFilesCutBackAndGoOnAtTheirNewEnd) {
    // The third row writes 32760 + 10 = 32770 bytes and cuts at 32765, which keeps the fill and
    // "01234". The last row makes 1 + 2 + 40000 + 2 = 40005 bytes, and the cut at 40004 takes only
    // the "d".
    const std::string fill(32760, 'f'), big(40000, 'b');
    struct {
        const char* what;
        const char* mode;
        std::string before;
        std::vector<std::string> writes;
        // Measured from the start of the file, old content included: cutting "old0123456789" at 5
        // leaves "old01".
        long cut;
        std::string expected;  // after the cut and a last write of "Z"
    } cases[] = {
        {"emptied", "wb", "old", {"0123456789"}, 4, "0123Z"},
        {"appended", "ab", "old", {"0123456789"}, 5, "old01Z"},
        {"across the buffer's end", "wb", "", {fill, "0123456789"}, 32765, fill + "01234Z"},
        {"more than the buffer at once", "ab", "x", {"ab", big, "cd"}, 40004, "xab" + big + "cZ"},
    };
    for (const auto& c : cases) {
        scratch.write("bbs/data.bin", c.before);
        DosFile file;
        ASSERT_TRUE(file.open("C:\\DATA.BIN", c.mode)) << c.what;
        // Appending goes on after the old bytes, while "wb" empties the file first, so its count
        // starts at zero.
        std::size_t length = std::string_view(c.mode) == "ab" ? c.before.size() : 0;
        for (const std::string& piece : c.writes) {
            ASSERT_TRUE(file.write(piece.data(), piece.size())) << c.what;
            length += piece.size();
        }
        EXPECT_EQ(file.length(), static_cast<long>(length)) << c.what;
        ASSERT_TRUE(file.truncate(c.cut)) << c.what;
        // Asked before the next write, so the length must follow the cut at once.
        EXPECT_EQ(file.length(), c.cut) << c.what;
        ASSERT_TRUE(file.write("Z", 1)) << c.what;
        ASSERT_TRUE(file.close()) << c.what;
        EXPECT_EQ(scratch.read("bbs/data.bin"), c.expected) << c.what;
    }
}

// Only the letters a to z fold: the characters beside them in the code
// table (` { | } ~ against @ [ \ ] ^) and bytes beyond ASCII stay as they
// are, in a name's first eight bytes and after them.
TEST(FolderListing, NamesMeetOnlyWhenTheyFoldAlike) {
    // A folded letter differs from its partner by 0x20, and so do ` and @, { and [, or the bytes
    // E9 and C9. Folding by that bit alone would join those pairs too, so the entries and the
    // names asked for are chosen to lie on both sides.
    folder_listing listing;
    for (const char* name :
         {"readme.txt", "a`{|}~.z", "AB@[\\]^", "\xe9t\xe9.txt", "abcdefghijklmnopq", "x", "[", "@", "Z~"})
        listing.add({name, false, false});
    struct Case {
        const char* wanted;
        const char* found;
    };
    // The two names of seventeen letters differ only in their last, Q against R, so agreeing in
    // the first eight bytes must not be enough. An empty name matches nothing.
    std::vector<Case> cases = {
        {"README.TXT", "readme.txt"},
        {"A`{|}~.Z", "a`{|}~.z"},
        {"a@[\\]^.z", nullptr},
        {"ab@[\\]^", "AB@[\\]^"},
        {"AB`{|}~", nullptr},
        {"\xe9T\xe9.TXT", "\xe9t\xe9.txt"},
        {"\xc9T\xc9.TXT", nullptr},
        {"ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopq"},
        {"ABCDEFGHIJKLMNOPR", nullptr},
        {"X", "x"},
        {"", nullptr},
        {"{", nullptr},
        {"`", nullptr},
        {"z^", nullptr},
        {"z~", "Z~"},
    };
    for (const Case& c : cases) {
        const folder_entry* found = listing.best_match(c.wanted);
        if (c.found == nullptr)
            EXPECT_EQ(found, nullptr) << c.wanted;
        else
            EXPECT_TRUE(found != nullptr && found->name == c.found) << c.wanted;
    }
}

TEST(PathSplit, DosRules) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The last dot starts the extension, which keeps three characters: A.B.TOOLONG gives A.B and
    // .TOO. SHAREWARE95 has no dot, so what follows its eighth character is dropped and does not
    // become an extension. A final ".." belongs to the folder, and separators come back as they
    // were written.
    std::vector<Case> cases = {
        {"C:\\TELEGARD\\CONFIG.TG", "C:", "\\TELEGARD\\", "CONFIG", ".TG"},
        {"C:CONFIG.TG", "C:", "", "CONFIG", ".TG"},
        {"\\TG\\DATA\\", "", "\\TG\\DATA\\", "", ""},
        {"SHAREWAR.E95", "", "", "SHAREWAR", ".E95"},
        {"SHAREWARE95", "", "", "SHAREWAR", ""},
        {"A.B.TOOLONG", "", "", "A.B", ".TOO"},
        {"E:\\GAMES\\..", "E:", "\\GAMES\\..", "", ""},
        // A slash separates as a backslash does, before or after one.
        {"C:/TG/DATA\\FILES.ZIP", "C:", "/TG/DATA\\", "FILES", ".ZIP"},
        {"C:\\TG/DATA/FILES.ZIP", "C:", "\\TG/DATA/", "FILES", ".ZIP"},
        {"\\", "", "\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The buffers are the caller's, and the call is told no sizes. "C:" takes 3 bytes with its
        // zero, a name of eight 9, and a dot with three characters 5, so the cuts are what makes
        // the parts fit.
        char drive[3], dir[66], name[9], ext[5];
        dos_fnsplit(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char name[9];
    // A null pointer leaves out a part that is not wanted; the others are still filled in.
    dos_fnsplit("X.Y", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "X");
}

}  // namespace
