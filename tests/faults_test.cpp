// Imports under faults: a disk that fills up, a read-only FA folder, a run
// killed at a random moment, and CDs whose lists are hostile. Each import
// runs in a child process, so that a kill, a crash or a hang is seen from
// outside as it would be by the sysop.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/pasfunc.h"
#include "core/records.h"
#include "import/fbrecord.h"
#include "import/import.h"
#include "import/importmode.h"
#include "import/logfunc.h"
#include "platform/text/utf8to437.h"
#include "support/discbuild.h"
#include "support/importsetup.h"
#include "support/program.h"
#include "support/sample.h"
#include "support/scratch.h"
#include "support/synthcd.h"
#include "ui/display.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A file that is missing or cannot be opened reads as an empty string, so callers see no
// FAREAS.DAT as no records.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A named pipe in the place of `path`, whatever was there.
void MakeFifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// Creates the parent folders first, since an ofstream does not, and replaces what the file held.
// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends.
void WriteWhole(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A tmpfs mounted over a folder for one test; needs root.
class Tmpfs {
public:
    // The folder must exist before the mount can cover it. What it held stays hidden until the
    // unmount, so a test mounts before its import writes there.
    Tmpfs(const fs::path& folder, const std::string& size, bool readonly) : where(folder) {
        fs::create_directories(folder);
        std::string options = "size=" + size;
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", readonly ? MS_RDONLY : 0, options.c_str()) == 0;
        // errno tells something about the mount only if the mount failed, so why() is to be asked
        // only after ok() returned false.
        failure = errno;
    }
    ~Tmpfs() {
        // MNT_DETACH takes the mount out of the tree even while something still holds it open. The
        // object is local to a test body, so this happens before TearDown and before the fixture's
        // folders go.
        if (mounted) ::umount2(where.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool ok() const { return mounted; }
    std::string why() const { return std::strerror(failure); }

private:
    fs::path where;
    bool mounted = false;
    int failure = 0;
};

// How a child ended. A crash within the time allowed also sets exited; status is the raw value
// from waitpid, and WIFEXITED on it tells a crash from a normal exit.
struct childend {
    bool exited = false;  // ended on its own within the time allowed
    int status = 0;
};

class FaultTest : public ::testing::Test {
protected:
    // The CD, the output folder and the log stand side by side in the scratch folder, which lets a
    // test list that folder and find anything written elsewhere in it.
    void SetUp() override {
        cd = scratch.path() / "cd";
        out = scratch.path() / "out";
        logfile = scratch.path() / "PELMO.LOG";
        fs::create_directories(cd);
        fs::create_directories(out);
        config = ImportConfig();
        std::snprintf(config.logpath, sizeof config.logpath, "%s", logfile.c_str());
        // snprintf cuts a path that is too long without complaint, and the log would then go to
        // another place than the one the tests read.
        ASSERT_LT(logfile.string().size(), sizeof config.logpath) << "scratch path too long for logpath";
    }
    void TearDown() override { fs::current_path(scratch.path()); }

    // Maps the drives and starts the import in a child process.
    pid_t StartImport(node definition, const ImportMode& mode = {}) {
        MapImportDrives(cd.string(), out.string());
        if (asnobody) OpenTheOutputToNobody();
        pid_t child = fork();
        if (child == 0) {
            // Root reads what no one may: the run goes as an ordinary user.
            if (asnobody && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
            ScreenInit();
            node* current = &definition;
            {
                Logfile log(&config);
                Import(current, 'E', &config, log, mode);
                log.close();
            }
            _exit(0);
        }
        return child;
    }

    // Polls every 2 ms without blocking, so that a hang can be told from a slow run. At the
    // deadline the child is killed and reaped, and exited stays false.
    static childend Wait(pid_t child, std::chrono::seconds allowed) {
        childend result;
        Clock::time_point deadline = Clock::now() + allowed;
        while (Clock::now() < deadline) {
            if (waitpid(child, &result.status, WNOHANG) == child) {
                result.exited = true;
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(child, SIGKILL);
        // This wait may block, since SIGKILL cannot be caught or ignored; it also keeps a zombie
        // from staying behind.
        waitpid(child, &result.status, 0);
        return result;
    }

    // Runs a whole import; it must end cleanly within a minute.
    void RunImport(node definition, const ImportMode& mode = {}) {
        childend end = Wait(StartImport(definition, mode), std::chrono::seconds(60));
        ASSERT_TRUE(end.exited) << "the import did not end within a minute";
        ASSERT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
            << "the import crashed (wait status " << end.status << ")";
    }

    // Reads FAREAS.DAT as it lies on the disk. A size that is not a multiple of the record size is
    // reported, and the division then drops the torn bytes, so just whole records are returned.
    std::vector<farearec> AreaRecords() {
        std::string bytes = ReadWhole(out / "data" / "FAREAS.DAT");
        EXPECT_EQ(bytes.size() % sizeof(farearec), 0u) << "FAREAS.DAT holds a torn record";
        std::vector<farearec> records(bytes.size() / sizeof(farearec));
        // data() of an empty vector may be null, and memcpy must not be given a null pointer even
        // for zero bytes.
        if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(farearec));
        return records;
    }

    // The names of the files in the FA folder.
    std::set<std::string> FaFolderNames() {
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(out / "fa")) present.insert(entry.path().filename().string());
        return present;
    }

    std::vector<std::string> LogErrors() {
        std::vector<std::string> errors;
        std::ifstream in(logfile);
        for (std::string line; std::getline(in, line);) {
            // getline removes the line feed and leaves the carriage return of the log's DOS line
            // ends.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // rfind with position 0 looks at the start of the line only, so this is a test for the
            // prefix.
            if (line.rfind("! Error: ", 0) == 0) errors.push_back(line);
        }
        return errors;
    }

    // Every record names an area whose .FA holds whole 93-byte records and
    // whose .FAD holds every description they point at; with
    // `filesperarea`, each area has all its files.
    void ExpectWholeAreas(const std::vector<farearec>& records, long filesperarea) {
        for (const farearec& area : records) {
            // The name is a Pascal string: byte 0 holds the length and the characters follow,
            // without a terminator.
            std::string name(reinterpret_cast<const char*>(area.filename + 1), area.filename[0]);
            SCOPED_TRACE("area " + name);
            std::string fa = ReadWhole(out / "fa" / (name + ".FA"));
            std::string fad = ReadWhole(out / "fa" / (name + ".FAD"));
            // The loop below steps by whole records and copies one each time, so a torn last
            // record would be read past the end of the string. The ASSERT leaves the helper before
            // that.
            ASSERT_EQ(fa.size() % sizeof(fbrec), 0u);
            // A negative filesperarea turns the count check off, for lists whose number of entries
            // is not known beforehand.
            if (filesperarea >= 0) {
                EXPECT_EQ(static_cast<long>(fa.size() / sizeof(fbrec)), filesperarea);
            }
            long end = 0;
            for (std::size_t at = 0; at < fa.size(); at += sizeof(fbrec)) {
                fbrec file;
                // A record inside the string may stand at any address, so it is copied out instead
                // of being read through a cast pointer.
                std::memcpy(&file, fa.data() + at, sizeof file);
                long offset = file.descoffset;  // packed fields: copied, never bound
                long length = file.desclength;
                ASSERT_GE(offset, 0);
                ASSERT_GE(length, 0);
                // Keeps the furthest byte that any description reaches. With descriptions at
                // offset 0, length 3 and at offset 16, length 7, end is 23, and the .FAD must have
                // at least that many bytes; more is allowed.
                end = std::max(end, offset + length);
                ExpectFits(file);
            }
            EXPECT_LE(end, static_cast<long>(fad.size())) << "a description lies past the end of the .FAD";
            ExpectFits(area);
        }
    }

    static void ExpectFits(const farearec& area) {
        // One byte of each field is taken by the length, so an array of 13 bytes holds at most 12
        // characters. A larger length byte would make readers run into the next field.
        auto fits = [](const unsigned char* field, std::size_t size) { return field[0] <= size - 1; };
        EXPECT_TRUE(fits(area.name, sizeof area.name));
        EXPECT_TRUE(fits(area.filename, sizeof area.filename));
        EXPECT_TRUE(fits(area.listheader, sizeof area.listheader));
        EXPECT_TRUE(fits(area.dlpath, sizeof area.dlpath));
        EXPECT_TRUE(fits(area.fixedtag, sizeof area.fixedtag));
        EXPECT_TRUE(fits(area.cdlabel, sizeof area.cdlabel));
        EXPECT_TRUE(fits(area.falocation, sizeof area.falocation));
        for (int i = 1; i <= area.filename[0]; ++i) {
            unsigned char c = area.filename[i];
            // Control characters and spaces fail the first test, and so does a zero byte, for
            // which strchr would otherwise find the terminator. The byte is unsigned, so
            // characters above 127 pass.
            EXPECT_TRUE(c > ' ' && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr)
                << "base name character " << static_cast<int>(c);
        }
    }

    static void ExpectFits(const fbrec& file) {
        std::size_t name = file.fbname[0], uploader = file.uploader[0];
        EXPECT_LE(name, sizeof file.fbname - 1);
        EXPECT_LE(uploader, sizeof file.uploader - 1);
    }

    // With asnobody, the import of StartImport runs as the user nobody (when
    // the test runs as root), which must then be able to write the output.
    void OpenTheOutputToNobody() {
        fs::permissions(scratch.path(), fs::perms::all, fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }

    static constexpr uid_t nobody = 65534;
    ScratchDir scratch;
    fs::path cd, out, logfile;
    genconfigstruct config{};
    bool asnobody = false;
};

// --- A full disk ----------------------------------------------------------

// The first write that fails names the system's reason and ends the
// import: the areas before it are whole, the area it hit leaves no file
// behind, and no later area is tried.
TEST_F(FaultTest, AFullDiskEndsTheImportAtTheFirstFailedWriteLeavingNoOrphans) {
    if (geteuid() != 0) GTEST_SKIP() << "SKIPPED: needs root to mount a small tmpfs for the full disk";
    MakeSyntheticCD(cd.string(), {40, 30});
    Tmpfs disk(out, "160k", false);
    if (!disk.ok()) GTEST_SKIP() << "SKIPPED: cannot mount a tmpfs: " << disk.why();

    RunImport(SynthDefinition(0));

    std::vector<farearec> records = AreaRecords();
    EXPECT_LT(records.size(), 40u) << "the disk should have filled before the last area";
    ExpectWholeAreas(records, 30);
    std::set<std::string> named;
    for (const farearec& area : records) {
        std::string base(reinterpret_cast<const char*>(area.filename + 1), area.filename[0]);
        named.insert(base + ".FA");
        named.insert(base + ".FAD");
    }
    EXPECT_EQ(FaFolderNames(), named) << "every .FA and .FAD belongs to an area of FAREAS.DAT";
    std::vector<std::string> errors = LogErrors();
    ASSERT_EQ(errors.size(), 3u) << ReadWhole(logfile);
    EXPECT_EQ(errors[0], "! Error: Unable To Write Telegard FA/FAD Files: No space left on device");
    std::string log = ReadWhole(logfile);
    EXPECT_NE(log.find("- Total Number of Areas Imported: " + std::to_string(records.size())), std::string::npos)
        << log;
}

// --- A CD that goes away ---------------------------------------------------

// Does `what` once the first area is done, as a sysop or a failing drive
// would between two areas.
class AfterTheFirstArea : public ImportWatcher {
public:
    explicit AfterTheFirstArea(std::function<void()> action) : what(std::move(action)) {}
    void areastarted(const farearec&) override {}
    void areadone(const farearec&, AreaOutcome, int64_t, int64_t) override {
        if (what) std::exchange(what, nullptr)();
    }
    void filecounted(int64_t, int64_t) override {}

private:
    std::function<void()> what;
};

// The areas after a CD that went away (its folder taken out, its image cut
// short by a failing disc or a copy written over it) are not passed over
// as missing from a partial copy: the import stops there with the reason,
// and the area done before stays whole.
TEST_F(FaultTest, ACdThatGoesAwayBetweenAreasStopsTheImportWithTheReason) {
    fs::path tree = scratch.path() / "tree", iso = scratch.path() / "cd.iso";
    MakeSyntheticCD(tree.string(), {3, 4});
    ASSERT_TRUE(MakeIso(tree, iso, "CUT"));
    struct {
        const char* what;
        fs::path drive;
        std::function<void()> away;
        std::string reason;
    } cases[] = {
        {"the folder taken out", tree, [&] { fs::rename(tree, scratch.path() / "tree.away"); },
         "No such file or directory"},
        {"the image cut short", iso, [&] { fs::resize_file(iso, 0); },
         "block 16 of " + iso.string() + " cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::remove(logfile);
        fs::create_directories(out);
        cd = c.drive;
        AfterTheFirstArea watcher(c.away);
        ImportMode mode;
        mode.watcher = &watcher;

        RunImport(SynthDefinition(0), mode);

        std::vector<farearec> records = AreaRecords();
        ASSERT_EQ(records.size(), 1u);
        ExpectWholeAreas(records, 4);
        EXPECT_EQ(FaFolderNames(), (std::set<std::string>{"D0000.FA", "D0000.FAD"}));
        // An image's drive also names the directory it could not read, at the end.
        std::vector<std::string> errors = LogErrors();
        ASSERT_FALSE(errors.empty()) << ReadWhole(logfile);
        EXPECT_EQ(errors[0], "! Error: The CD in E: can no longer be read: " + c.reason);
        std::string log = ReadWhole(logfile);
        EXPECT_EQ(log.find("Area Line Passed Over"), std::string::npos) << log;
    }
}

// --- Lists and folders that are there but cannot be read -------------------

// A list or folder of the CD that cannot be opened or read is an error with
// the system's reason, never a list the CD lacks nor a wait for ever: the
// area goes without a trace, the run goes on with the next.
TEST_F(FaultTest, AListOrFolderThatCannotBeReadIsAnErrorWithTheReason) {
    enum class spoil { fifo, unreadable };
    struct {
        const char* what;
        int format;
        const char* entry;  // below the CD's folder
        spoil how;
        const char* error;
        std::set<std::string> imported;
    } cases[] = {
        {"a FIFO as a list",
         0,
         "d0001/files.bbs",
         spoil::fifo,
         "Unable To Read E:\\D0001\\FILES.BBS: is a FIFO, not a file",
         {"D0000", "D0002"}},
        {"a FIFO as a list in the recursive search",
         4,
         "d0001/files.bbs",
         spoil::fifo,
         "Unable To Read E:\\D0001\\FILES.BBS: is a FIFO, not a file",
         {"D0000", "D0002"}},
        {"a FIFO as the area list",
         0,
         "dirs.txt",
         spoil::fifo,
         "Unable To Read E:\\DIRS.TXT: is a FIFO, not a file",
         {}},
        {"a list no one may read",
         0,
         "d0001/files.bbs",
         spoil::unreadable,
         "Unable To Read E:\\D0001\\FILES.BBS: Permission denied",
         {"D0000", "D0002"}},
        {"a folder no one may read",
         0,
         "d0001",
         spoil::unreadable,
         "Unable To Read E:\\D0001\\: Permission denied",
         {"D0000", "D0002"}},
        {"a folder no one may read in the recursive search",
         4,
         "d0001",
         spoil::unreadable,
         "Unable To Read E:\\D0001\\: Permission denied",
         {"D0000", "D0002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(cd);
        fs::remove_all(out);
        fs::remove(logfile);
        fs::create_directories(out);
        MakeSyntheticCD(cd.string(), {3, 4});
        asnobody = false;
        if (c.how == spoil::fifo) {
            MakeFifo(cd / c.entry);
        } else {
            asnobody = true;
            fs::permissions(cd / c.entry, fs::is_directory(cd / c.entry) ? fs::perms::owner_exec : fs::perms::none);
        }

        RunImport(SynthDefinition(c.format));

        std::vector<farearec> records = AreaRecords();
        ExpectWholeAreas(records, 4);
        std::set<std::string> imported, pairs;
        for (const farearec& area : records) {
            imported.insert(pstringtext(area.filename));
            pairs.insert({pstringtext(area.filename) + ".FA", pstringtext(area.filename) + ".FAD"});
        }
        EXPECT_EQ(imported, c.imported);
        EXPECT_EQ(FaFolderNames(), pairs) << "the area that could not be read leaves nothing";
        std::vector<std::string> errors = LogErrors();
        ASSERT_EQ(errors.size(), 1u) << ReadWhole(logfile);
        EXPECT_EQ(errors[0], std::string("! Error: ") + c.error);
        fs::permissions(cd / "d0001", fs::perms::all, fs::perm_options::add);
    }
    asnobody = false;
}

// --- A read-only FA folder ------------------------------------------------

TEST_F(FaultTest, AReadOnlyFaFolderAppendsNoRecordAndLogsEachArea) {
    if (geteuid() != 0) GTEST_SKIP() << "SKIPPED: needs root to mount a read-only tmpfs";
    MakeSyntheticCD(cd.string(), {3, 5});
    Tmpfs readonly(out / "fa", "64k", true);
    if (!readonly.ok()) GTEST_SKIP() << "SKIPPED: cannot mount a tmpfs: " << readonly.why();

    RunImport(SynthDefinition(0));

    EXPECT_TRUE(AreaRecords().empty());
    std::vector<std::string> errors = LogErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "! Error: Unable To Open Telegard FA/FAD Files"), 3)
        << "one error line per area; the log:\n"
        << ReadWhole(logfile);
    std::string log = ReadWhole(logfile);
    EXPECT_NE(log.find("- Total Number of Areas Imported: 0"), std::string::npos) << log;
}

// --- A FAREAS.DAT that must not be appended to ---------------------------------

struct refusedfareascase {
    const char* what;
    std::string before;  // FAREAS.DAT's bytes
    bool readonly;       // mode 0444
    const char* error;   // the run's first error line, after "! Error: "
};

const refusedfareascase refusedfareascases[] = {
    {"damaged: a cut-off record", std::string(2 * sizeof(farearec) + 17, 'x'), false,
     "FAREAS.DAT is damaged: 17 bytes past the last whole record; run pelmo /V"},
    {"damaged: less than one record", std::string(5, 'x'), false,
     "FAREAS.DAT is damaged: 5 bytes past the last whole record; run pelmo /V"},
    {"read-only", std::string(sizeof(farearec), 'x'), true,
     "C:\\DATA\\FAREAS.DAT is read-only: no area is added to it"},
    {"read-only and empty", "", true, "C:\\DATA\\FAREAS.DAT is read-only: no area is added to it"},
};

// Nothing of the CD is written: FAREAS.DAT keeps its bytes and its mode,
// no .FA or .FAD is made, and the log says why (also as root, who could
// write the file).
TEST_F(FaultTest, AFareasDatThatMustNotBeAppendedToIsKeptWhole) {
    for (const refusedfareascase& test : refusedfareascases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(out);
        fs::remove(logfile);
        MakeSyntheticCD(cd.string(), {3, 2});
        fs::path fareas = out / "data" / "FAREAS.DAT";
        WriteWhole(fareas, test.before);
        if (test.readonly)
            fs::permissions(fareas, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        RunImport(SynthDefinition(0));

        EXPECT_TRUE(ReadWhole(fareas) == test.before);
        EXPECT_EQ(fs::status(fareas).permissions() & fs::perms::owner_write,
                  test.readonly ? fs::perms::none : fs::perms::owner_write);
        EXPECT_TRUE(fs::is_empty(out / "fa")) << "no .FA or .FAD is made";
        std::vector<std::string> errors = LogErrors();
        ASSERT_EQ(errors.size(), 1u) << ReadWhole(logfile);
        EXPECT_EQ(errors[0], std::string("! Error: ") + test.error);
        fs::permissions(fareas, fs::perms::owner_write, fs::perm_options::add);
    }
}

// --- Ended by a signal in the middle of an area ---------------------------------

// The sample CD's second area's list reads slowly: the test gives its first
// file and holds the second back, so that /B waits there with the area's .FA and
// .FAD open when the signal comes. The run ends by the signal; the area it
// was writing leaves nothing behind, the first area stays whole.
TEST(EndingSignal, InAnAreaPutsItsFilesBack) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        SampleSetup sample;
        fs::path fa = sample.tg() / "FA";
        fs::path list = sample.root() / "cd" / "comma" / "util" / "archive" / "files.bbs";
        // More than the first read takes (it looks for the text's encoding)
        // comes before what is held back.
        std::string first = ReadWhole(list);
        while (first.size() <= encodingsample) first += "             and more about it\r\n";
        WriteWhole(list, first + "SECOND.ZIP   Given after the signal\r\n");
        fs::path feed = sample.root() / "feed";
        ASSERT_EQ(mkfifo(feed.c_str(), 0600), 0);
        pid_t child = StartPelmoReadingSlowly({"/B", "E:", "1"}, list, feed);
        ASSERT_GT(child, 0);
        // Opened once the import reads the list.
        std::FILE* writer = std::fopen(feed.c_str(), "w");
        ASSERT_NE(writer, nullptr);
        std::fputs(first.c_str(), writer);
        std::fflush(writer);
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!fs::exists(fa / "ARCHIVE.FAD") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(fs::exists(fa / "ARCHIVE.FAD")) << "the second area was never begun";
        kill(child, signal);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        std::fclose(writer);

        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
        std::string fareas = ReadWhole(sample.tg() / "DATA" / "FAREAS.DAT");
        ASSERT_EQ(fareas.size(), sizeof(farearec));
        farearec games{};
        std::memcpy(&games, fareas.data(), sizeof games);
        EXPECT_EQ(pstringtext(games.filename), "GAMES");
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(fa)) present.insert(entry.path().filename().string());
        EXPECT_EQ(present, (std::set<std::string>{".keep", "GAMES.FA", "GAMES.FAD"}));
        EXPECT_EQ(fs::file_size(fa / "GAMES.FA"), 2 * sizeof(fbrec));
    }
}

// --- Killed mid-run ---------------------------------------------------------

TEST_F(FaultTest, KilledAtRandomMomentsLeavesOnlyWholeRecordsAndAreas) {
    MakeSyntheticCD(cd.string(), {300, 40});
    Clock::time_point start = Clock::now();
    // An undisturbed run first, both to show that all 300 areas can be imported and to measure how
    // long that takes here.
    RunImport(SynthDefinition(0));
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    ASSERT_EQ(AreaRecords().size(), 300u);

    std::random_device seeder;
    unsigned seed = seeder();
    // A failure prints the seed, with which the same series of moments can be drawn again.
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Moments lie between 1 ms and nine tenths of the measured time, so a run of 2 seconds is
    // killed somewhere from 1,000 to 1,800,000 microseconds after its start. The measured time
    // must be over about 1.1 ms for the range to hold.
    std::uniform_int_distribution<long> moment(1000, whole.count() * 9 / 10);
    for (int run = 0; run < 6; ++run) {
        // Each run starts with an empty output folder, so whole areas left by the run before
        // cannot hide torn ones.
        fs::remove_all(out);
        fs::create_directories(out);
        long after = moment(random);
        SCOPED_TRACE("killed after " + std::to_string(after) + " us of " + std::to_string(whole.count()));
        // Runs 0, 2 and 4 use format 0 and runs 1, 3 and 5 use format 4, so both ways of finding
        // areas are interrupted.
        pid_t child = StartImport(SynthDefinition(run % 2 == 0 ? 0 : 4));
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        // The child may have ended by now. Until waitpid reaps it, its process number is not given
        // to another process, so the signal cannot go astray.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // An early kill may leave no records at all, which passes; each record that is there must
        // have its 40 files.
        ExpectWholeAreas(AreaRecords(), 40);
    }
}

// --- Hostile lists ----------------------------------------------------------

class HostileCDTest : public FaultTest {
protected:
    // Names and sizes of everything on the CD, to show the run wrote none.
    std::map<std::string, std::uintmax_t> CDContents() {
        std::map<std::string, std::uintmax_t> contents;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cd)) {
            if (entry.is_symlink() || !entry.is_regular_file())
                contents[entry.path().string()] = 0;
            else
                contents[entry.path().string()] = entry.file_size();
        }
        return contents;
    }

    // Nothing but Telegard's files and the log where the run writes.
    void ExpectNothingOutsideItsPlaces() {
        // Compares whole paths at the top of the scratch folder, then goes down through the output
        // folder level by level. The iterators throw if fa or data is missing, so a run must leave
        // both behind.
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
            EXPECT_TRUE(entry.path() == cd || entry.path() == out || entry.path() == logfile) << entry.path();
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            EXPECT_TRUE(entry.path() == out / "fa" || entry.path() == out / "data") << entry.path();
        for (const fs::directory_entry& entry : fs::directory_iterator(out / "data")) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "CONFIG.TG" || name == "FAREAS.DAT") << entry.path();
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(out / "fa")) {
            std::string extension = entry.path().extension().string();
            EXPECT_TRUE(entry.is_regular_file() && (extension == ".FA" || extension == ".FAD")) << entry.path();
        }
    }

    void RunHostile(node definition) {
        // The CD is listed before the import and again after it. The area check takes -1 because
        // hostile lists give no fixed number of files.
        std::map<std::string, std::uintmax_t> before = CDContents();
        RunImport(definition);
        EXPECT_EQ(CDContents(), before) << "the run changed the CD";
        ExpectNothingOutsideItsPlaces();
        ExpectWholeAreas(AreaRecords(), -1);
    }
};

// Parent folders, drive letters, both kinds of slash, device names, wildcards and control
// characters. The explicit length of 8 keeps the text after the embedded NUL, where the conversion
// from a plain literal would stop.
const std::string hostilenames[] = {
    "..",
    "..\\..\\ESCAPE",
    "../../escape",
    "GAMES\\..\\..\\..\\ESCAPE",
    "\\..\\FA",
    "C:\\DATA",
    "A/B/C",
    std::string("NUL\0BYTE", 8),
    "AUX",
    "*.*",
    "\x01\x02\x1b[2J",
};

// The fixed seed gives the same bytes in every run, so a failure can be repeated. Line feeds can
// be among them, which makes one block count as several lines.
std::string BinaryGarbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A description list with every kind of hostile line.
std::string HostileFilesList() {
    std::string list = "GOOD.ZIP      A good file\r\n";
    list += "HUGE.ZIP      " + std::string(10 * 1024 * 1024, 'x') + "\r\n";
    list += BinaryGarbage(4096) + "\r\n";
    list += std::string("NUL\0NAME.ZIP  nul in the name\0 and the text\r\n", 46);
    for (const std::string& name : hostilenames) list += name + "  hostile name\r\n";
    list += std::string(300, 'N') + ".ZIP  a very long name\r\n";
    list += "LAST.ZIP      no line feed at the end";
    return list;
}

// The folder holds one real file, and its list starts with a plain line for it. The hostile lines
// follow, so the area can be imported only if they do not make the import give it up.
void MakeGoodArea(const fs::path& folder) {
    WriteWhole(folder / "files.bbs", HostileFilesList());
    WriteWhole(folder / "good.zip", "PK");
}

TEST_F(HostileCDTest, DelimitedListsWithHostileLinesAndNames) {
    MakeGoodArea(cd / "games");
    std::string list = "GAMES,The good area\r\n";
    list += "GAMES," + std::string(10 * 1024 * 1024, 'd') + "\r\n";
    list += std::string(10 * 1024 * 1024, 'G') + ",a 10 MB directory\r\n";
    list += BinaryGarbage(8192) + "\r\n";
    list += std::string("GA\0MES,nul in the directory\r\n", 30);
    for (const std::string& name : hostilenames) list += name + ",hostile directory\r\n";
    WriteWhole(cd / "dirs.txt", list);
    node definition = SynthDefinition(0);
    definition.descpos = 15;
    RunHostile(definition);
    // Two lines name GAMES, the plain one and the one with a description of 10 MB, hence at least
    // two records. Other lines may add more, so there is no upper limit.
    EXPECT_GE(AreaRecords().size(), 2u) << "the good area must still be imported";
}

// Found by the area list fuzz target: the file prefix of PELMO.CFG went
// into the .FA name as it stood, and "..\" put the area's files beside the
// FA folder.
TEST_F(HostileCDTest, AFilePrefixWithAPathInItStaysInTheFaFolder) {
    MakeGoodArea(cd / "games");
    // One CD serves four formats: format 0 reads dirs.txt, 2 the files in text, 3 dirname.txt with
    // dirpath.txt, and 4 searches the folders. Each of them leads to the games folder.
    WriteWhole(cd / "dirs.txt", "GAMES,Games\r\n");
    WriteWhole(cd / "dirname.txt", "Games\r\n");
    WriteWhole(cd / "dirpath.txt", "\\GAMES\r\n");
    WriteWhole(cd / "text" / "dir1", "Games\r\na b c GAMES\r\n");
    WriteWhole(cd / "text" / "index", "\r\n");
    std::snprintf(config.fileprefix, sizeof config.fileprefix, "%s", "..\\");
    for (int format : {0, 2, 3, 4}) {
        SCOPED_TRACE("format " + std::to_string(format));
        // Without this, files from the format before would still lie there and be checked again.
        fs::remove_all(out);
        RunHostile(SynthDefinition(format));
    }
}

TEST_F(HostileCDTest, TenThousandAreasThatWantTheSameBaseName) {
    fs::create_directories(cd / "docs");
    WriteWhole(cd / "docs" / "files.bbs", "README.TXT    the one file\r\n");
    WriteWhole(cd / "docs" / "readme.txt", "read me");
    std::string list;
    // The lines differ in their descriptions only. They all name the same folder, so each area
    // starts from the same wish for a base name.
    for (int i = 0; i < 10000; ++i) list += "DOCS,Documents " + std::to_string(i) + "\r\n";
    WriteWhole(cd / "dirs.txt", list);

    RunHostile(SynthDefinition(0));

    std::vector<farearec> records = AreaRecords();
    ASSERT_FALSE(records.empty());
    std::vector<std::string> names;
    for (const farearec& area : records)
        names.emplace_back(reinterpret_cast<const char*>(area.filename + 1), area.filename[0]);
    // adjacent_find compares neighbours only, so equal names must first be sorted together.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two areas share a base name";
    // Running out of free names is allowed, but areas must not vanish without an error line.
    if (records.size() < 10000) {
        EXPECT_FALSE(LogErrors().empty()) << "dropped areas must be logged";
    }
}

TEST_F(HostileCDTest, NightOwlTextFilesWithHostileDirectoryWords) {
    MakeGoodArea(cd / "games");
    std::vector<std::string> words = {"GAMES", "..", "..\\..\\ESCAPE", "A/B", "TOOLONGNAME", "C:X", "GA*ES"};
    for (std::size_t i = 0; i < words.size(); ++i)
        WriteWhole(cd / "text" / ("dir" + std::to_string(i + 1)),
                   "Area " + std::to_string(i) + "\r\na b c " + words[i] + "\r\n");
    WriteWhole(cd / "text" / "dir8", std::string(10 * 1024 * 1024, 'w') + "\r\n" + BinaryGarbage(2000));
    WriteWhole(cd / "text" / "index", "the one other file\r\n");
    node definition = SynthDefinition(2);
    RunHostile(definition);
    EXPECT_GE(AreaRecords().size(), 1u) << "the good area must still be imported";
}

TEST_F(HostileCDTest, DirnameAndDirpathWithHostilePaths) {
    MakeGoodArea(cd / "games");
    std::string names = "The good area\r\n";
    std::string paths = "\\GAMES\r\n";
    // Names and paths belong together by line number, so each turn adds one line to both files. A
    // line added to one only would give the later areas the wrong folders.
    for (const std::string& name : hostilenames) {
        names += "hostile " + name + "\r\n";
        paths += "\\" + name + "\r\n";
    }
    names += std::string(10 * 1024 * 1024, 'n') + "\r\n";
    paths += std::string(10 * 1024 * 1024, 'p') + "\r\n";
    WriteWhole(cd / "dirname.txt", names);
    WriteWhole(cd / "dirpath.txt", paths);
    RunHostile(SynthDefinition(3));
    EXPECT_GE(AreaRecords().size(), 1u) << "the good area must still be imported";
}

TEST_F(HostileCDTest, RecursiveSearchThroughSymbolicLinkLoops) {
    MakeGoodArea(cd / "games");
    fs::create_directories(cd / "deep" / "er");
    fs::create_directory_symlink("..", cd / "deep" / "er" / "up");
    fs::create_directory_symlink(cd, cd / "deep" / "root");
    fs::create_directory_symlink("self", cd / "self");
    // Two links back to their own folder: walked through, they would make
    // 2^38 paths before the path length stopped them.
    fs::create_directories(cd / "t");
    fs::create_directory_symlink(".", cd / "t" / "x");
    fs::create_directory_symlink(".", cd / "t" / "y");
    fs::create_directory_symlink("../../out", cd / "games" / "out");
    std::string deep = "deep";
    for (int i = 0; i < 30; ++i) deep += "/level" + std::to_string(i);
    fs::create_directories(cd / deep);
    WriteWhole(cd / deep / "files.bbs", "DEEP.ZIP      too deep for a download path\r\n");
    RunHostile(SynthDefinition(4));
    std::vector<farearec> records = AreaRecords();
    std::string paths;
    for (const farearec& area : records)
        paths += std::string(reinterpret_cast<const char*>(area.dlpath + 1), area.dlpath[0]) + " ";
    ASSERT_EQ(records.size(), 1u) << "only games holds a description list within reach; areas: " << paths;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[0].dlpath + 1), records[0].dlpath[0]), "E:\\GAMES\\");
}

}  // namespace
