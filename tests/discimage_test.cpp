#include "platform/disc/discimage.h"

#include <stdlib.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/disc/discreaders.h"
#include "platform/dos/dosfs.h"
#include "support/discbuild.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t filetime = 819637509;  // Fri Dec 22 13:05:09 1995 UTC

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>('A' + n * 7 % 26);
    return bytes;
}

// The CD of these tests: files in two levels, a hidden directory and a
// hidden file, a file without extension and one in lower case.
void WriteTree(const ScratchDir& scratch) {
    scratch.write("CD/GAMES/FILES.BBS", "DOOM.ZIP  Doom shareware\r\n");
    scratch.write("CD/GAMES/DOOM.ZIP", Pattern(5000));
    scratch.write("CD/GAMES/ARCADE/FILES.BBS", "PONG.ZIP  Pong\r\n");
    scratch.write("CD/SECRET/FILES.BBS", "X.ZIP  x\r\n");
    scratch.write("CD/UTIL/readme.txt", "read me");
    scratch.write("CD/NOEXT", "no");
    scratch.write("CD/HIDE.TXT", "hidden");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path() / "CD")) {
        struct utimbuf times = {filetime, filetime};
        utime(entry.path().c_str(), &times);
    }
}

fs::path BuildIso(const ScratchDir& scratch, const std::string& label = "PELMO TEST", const std::string& zone = "") {
    WriteTree(scratch);
    fs::path iso = scratch.path() / "cd.iso";
    EXPECT_TRUE(MakeIso(scratch.path() / "CD", iso, label, {"SECRET", "HIDE.TXT"}, zone));
    return iso;
}

std::unique_ptr<DiscImage> Open(const fs::path& path) {
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open(path.string(), error);
    EXPECT_TRUE(image) << error;
    EXPECT_EQ(error, "");
    return image;
}

// A directory's entries as a drive is given them, in the image's order.
std::string Listing(DiscImage& image, const std::string& path) {
    std::shared_ptr<const DiscFolder> folder = image.folder(path);
    if (folder == nullptr) return "(none)";
    std::string text;
    const folder_listing& listing = *folder->listing();
    for (std::size_t index = 0; index < listing.size(); ++index) {
        DiscEntry entry;
        EXPECT_TRUE(folder->find(listing.at(index).name, entry));
        text += entry.name + (entry.directory ? "/" : "") + (entry.hidden ? "(h)" : "");
        if (!entry.directory) text += " " + std::to_string(entry.size);
        text += ";";
    }
    return text;
}

// The reader of a file by its path, as a drive opens one: the file of that
// name in the folder that holds it.
std::unique_ptr<byte_reader> Reader(DiscImage& image, const std::string& path) {
    std::size_t separator = path.find_last_of("\\/");
    std::string folder = separator == std::string::npos ? "" : path.substr(0, separator);
    std::shared_ptr<const DiscFolder> holder = image.folder(folder);
    return holder != nullptr ? image.open_reader(*holder, path.substr(separator + 1)) : nullptr;
}

// Every byte the reader gives, `piece` bytes asked for at a time (by
// default not a divisor of the block size, to cross block ends); `failed`
// tells whether the reading ended in an error rather than at the end.
std::string ReadAll(byte_reader& reader, std::size_t piece = 700, bool* failed = nullptr) {
    std::string bytes, buffer(piece, '\0');
    long got;
    while ((got = reader.read(buffer.data(), piece)) > 0) bytes.append(buffer, 0, static_cast<std::size_t>(got));
    if (failed != nullptr) *failed = got < 0;
    return bytes;
}

std::string FileText(DiscImage& image, const std::string& path) {
    std::unique_ptr<byte_reader> reader = Reader(image, path);
    return reader != nullptr ? ReadAll(*reader) : "(none)";
}

// Every directory below `path`, walked as a DOS program walks a drive; the
// depth guard makes a loop that the image lets through fail, not hang.
void Walk(DiscImage& image, const std::string& path, std::vector<std::string>& found, int depth = 0) {
    ASSERT_LT(depth, 40) << "the walk does not end at " << path;
    std::shared_ptr<const DiscFolder> folder = image.folder(path);
    if (folder == nullptr) return;
    const folder_listing& listing = *folder->listing();
    for (std::size_t index = 0; index < listing.size(); ++index) {
        if (!listing.at(index).folder) continue;
        found.push_back(path + listing.at(index).name + "\\");
        Walk(image, path + listing.at(index).name + "\\", found, depth + 1);
    }
}

// The ISO and both raw dumps of it read the same.
TEST(DiscImage, ListsReadsAndStatsEveryKindOfImage) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    std::vector<fs::path> images = {iso, MakeBinCue(iso, scratch.path() / "mode1", 1),
                                    MakeBinCue(iso, scratch.path() / "mode2", 2)};
    for (const fs::path& path : images) {
        SCOPED_TRACE(path.filename().string());
        std::unique_ptr<DiscImage> image = Open(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->volume_id(), "PELMO TEST");
        EXPECT_EQ(Listing(*image, "\\"), "GAMES/;HIDE.TXT(h) 6;NOEXT 2;SECRET/(h);UTIL/;");
        EXPECT_EQ(Listing(*image, ""), Listing(*image, "\\"));
        EXPECT_EQ(Listing(*image, "GAMES"), "ARCADE/;DOOM.ZIP 5000;FILES.BBS 26;");
        EXPECT_EQ(Listing(*image, "\\games\\arcade\\"), "FILES.BBS 16;");
        EXPECT_EQ(Listing(*image, "/Util/"), "README.TXT 7;");
        EXPECT_EQ(Listing(*image, "GAMES\\DOOM.ZIP"), "(none)");
        EXPECT_EQ(Listing(*image, "NOWHERE"), "(none)");

        EXPECT_EQ(FileText(*image, "\\GAMES\\DOOM.ZIP"), Pattern(5000));
        EXPECT_EQ(FileText(*image, "games/arcade/files.bbs"), "PONG.ZIP  Pong\r\n");
        EXPECT_EQ(FileText(*image, "\\GAMES\\..\\..\\NOEXT"), "no");
        EXPECT_EQ(FileText(*image, "GAMES"), "(none)");
        EXPECT_EQ(FileText(*image, "GAMES\\NONE.ZIP"), "(none)");

        DiscEntry entry;
        ASSERT_TRUE(image->stat("GAMES\\DOOM.ZIP", entry));
        EXPECT_EQ(entry.name, "DOOM.ZIP");
        EXPECT_EQ(entry.size, 5000u);
        EXPECT_EQ(entry.time, filetime);
        EXPECT_FALSE(entry.directory);
        ASSERT_TRUE(image->stat("\\", entry));
        EXPECT_TRUE(entry.directory);
        EXPECT_FALSE(image->stat("GAMES\\DOOM.ZIP\\X", entry));
        EXPECT_EQ(image->take_error(), "");
    }
}

TEST(DiscImage, ReaderSeeksAndKnowsItsSize) {
    ScratchDir scratch;
    std::unique_ptr<DiscImage> image = Open(BuildIso(scratch));
    ASSERT_TRUE(image);
    std::unique_ptr<byte_reader> reader = Reader(*image, "GAMES\\DOOM.ZIP");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->plain_size(), 5000);
    ASSERT_TRUE(reader->seek(2046));
    char header[4] = {};
    ASSERT_EQ(reader->read(header, 4), 4);
    EXPECT_EQ(std::string(header, 4), Pattern(5000).substr(2046, 4));
    ASSERT_TRUE(reader->seek(6000));  // past the end, where a read finds the end
    EXPECT_EQ(reader->read(header, 4), 0);
}

// The image outlives nothing it lent: a reader stays usable after the
// image object is gone (a drive map reset while a file is open).
TEST(DiscImage, ReaderOutlivesTheImage) {
    ScratchDir scratch;
    std::unique_ptr<DiscImage> image = Open(BuildIso(scratch));
    ASSERT_TRUE(image);
    std::unique_ptr<byte_reader> reader = Reader(*image, "GAMES\\FILES.BBS");
    image.reset();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ReadAll(*reader), "DOOM.ZIP  Doom shareware\r\n");
}

// Dates are recorded in local time with their offset from GMT; a date
// recorded five hours west of Greenwich is the same moment.
TEST(DiscImage, DatesHonourTheRecordedOffset) {
    ScratchDir scratch;
    std::unique_ptr<DiscImage> image = Open(BuildIso(scratch, "PELMO TEST", "EST5"));
    ASSERT_TRUE(image);
    DiscEntry entry;
    ASSERT_TRUE(image->stat("UTIL\\README.TXT", entry));
    EXPECT_EQ(entry.time, filetime);
    std::string bytes = ReadBytes(scratch.path() / "cd.iso");
    std::size_t record = FindRecord(bytes, RootExtent(bytes), "NOEXT.;1");
    ASSERT_NE(record, 0u);
    EXPECT_EQ(static_cast<signed char>(bytes[record + 24]), -20);  // -5 hours in quarters
}

TEST(DiscImage, VolumeIdentifierIsCutToElevenCharacters) {
    struct Case {
        std::string recorded, label;
    };
    std::vector<Case> cases = {
        {"SHAREWARE95 DISC 1", "SHAREWARE95"},
        {"CD 1", "CD 1"},
        {"ABCDEFGHIJ XYZ", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        std::unique_ptr<DiscImage> image = Open(BuildIso(scratch, c.recorded));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->volume_id(), c.label) << c.recorded;
    }
}

TEST(DiscImage, CueSheetFindsItsTrackFile) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    // Dumps made elsewhere name the track with another path and case.
    fs::path cue = MakeBinCue(iso, scratch.path() / "dump", 1, "D:\\DUMPS\\DUMP.BIN");
    std::unique_ptr<DiscImage> image = Open(cue);
    ASSERT_TRUE(image);
    EXPECT_EQ(FileText(*image, "NOEXT"), "no");
    // A pregap of two seconds in front of the data track.
    std::string raw = ReadBytes(scratch.path() / "dump.bin");
    WriteBytes(scratch.path() / "gap.bin", std::string(150 * 2352, '\0') + raw);
    WriteBytes(scratch.path() / "gap.cue",
               "FILE \"gap.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 00 00:00:00\n  INDEX 01 00:02:00\n");
    image = Open(scratch.path() / "gap.cue");
    ASSERT_TRUE(image);
    EXPECT_EQ(FileText(*image, "NOEXT"), "no");
}

// Files that are no usable image: open fails with the reason, no crash.
TEST(DiscImage, UnusableFilesGiveAReason) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    MakeBinCue(iso, scratch.path() / "dump", 1);
    std::string garbage;
    for (int n = 0; n < 100000; ++n) garbage += static_cast<char>(n * 131 % 251);
    WriteBytes(scratch.path() / "garbage.iso", garbage);
    WriteBytes(scratch.path() / "short.iso", ReadBytes(iso).substr(0, 10 * 2048));
    WriteBytes(scratch.path() / "empty.iso", "");
    WriteBytes(scratch.path() / "missing.cue", "FILE \"gone.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n");
    WriteBytes(scratch.path() / "audio.cue", "FILE \"dump.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n");
    WriteBytes(scratch.path() / "noindex.cue", "FILE \"dump.bin\" BINARY\n TRACK 01 MODE1/2352\n");
    WriteBytes(scratch.path() / "text.cue", "hello\n");
    WriteBytes(scratch.path() / "nofile.cue", "REM made by hand\n");
    WriteBytes(scratch.path() / "zip.img", "PK\x03\x04" + std::string(40000, '\0'));
    // Nero images whose footer or chunks cannot be right.
    auto big = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
                           static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
    };
    std::string track(40000, '\0');
    WriteBytes(scratch.path() / "outside.nrg", track + "END!" + big(0) + "NERO" + big(90000));
    WriteBytes(scratch.path() / "huge.nrg", std::string(100000, '\0') + "NERO" + big(8));  // 100 KB of chunks
    WriteBytes(scratch.path() / "runs.nrg", track + "ETNF" + big(4000) + big(0) + "NERO" + big(40000));
    WriteBytes(scratch.path() / "audio.nrg", track + "ETNF" + big(20) + big(0) + big(40000) + big(7) + big(0) + big(0) +
                                                 "END!" + big(0) + "NERO" + big(40000));
    WriteBytes(scratch.path() / "nolist.nrg", track + "SINF" + big(4) + big(1) + "END!" + big(0) + "NERO" + big(40000));
    std::string boot(1474560, '\0');
    boot[0] = '\xEB';
    boot[510] = '\x55';
    boot[511] = '\xAA';
    WriteBytes(scratch.path() / "boot.img", boot);
    WriteBytes(scratch.path() / "wrongmode.cue",
               "FILE \"dump.bin\" BINARY\n TRACK 01 MODE2/2352\n INDEX 01 00:00:00\n");
    fs::create_directory(scratch.path() / "folder.iso");

    struct Case {
        std::string file, reason;
    };
    std::vector<Case> cases = {
        {"garbage.iso", "not a CD image (no ISO 9660 image, raw CD dump, cue sheet, CloneCD or Nero image): it "
                        "looks like data beginning 00 83 0B 8E"},
        {"short.iso", "too short to be an ISO 9660 image"},
        {"empty.iso", "too short to be an ISO 9660 image"},
        {"missing.cue", "the track file gone.bin is missing"},
        {"audio.cue", "track 1 is not a data track of 2352 or 2048-byte sectors (AUDIO)"},
        {"noindex.cue", "track 1 has no valid INDEX 01"},
        {"text.cue", "it looks like text"},
        {"nofile.cue", "not a cue sheet of a CD (no FILE or TRACK)"},
        {"wrongmode.cue", "not an ISO 9660 image"},
        {"folder.iso", "cannot open"},
        {"zip.img", "it looks like a ZIP archive"},
        {"outside.nrg", "a Nero image whose footer points outside it"},
        {"huge.nrg", "a Nero image whose footer points outside it"},
        {"runs.nrg", "a Nero image whose chunk ETNF runs past its end"},
        {"audio.nrg", "a Nero image whose first track is no data track PELMO can read (chunk ETNF)"},
        {"nolist.nrg", "a Nero image without a track list"},
        {"boot.img", "it looks like a floppy or hard-disk image (it starts with a boot sector)"},
        {"nothere.iso", "cannot open"},
    };
    for (const Case& c : cases) {
        std::string path = (scratch.path() / c.file).string(), error;
        EXPECT_EQ(DiscImage::open(path, error), nullptr) << c.file;
        EXPECT_EQ(error.substr(0, path.size() + 2), path + ": ") << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
    }
}

// An image cut short after its directories: what is there is read, and the
// files past the end are reported instead of read.
TEST(DiscImage, TruncatedImageReadsWhatIsThere) {
    ScratchDir scratch;
    std::string bytes = ReadBytes(BuildIso(scratch));
    std::size_t doom =
        FindRecord(bytes, RecordExtent(bytes, FindRecord(bytes, RootExtent(bytes), "GAMES")), "DOOM.ZIP;1");
    ASSERT_NE(doom, 0u);
    uint32_t end = RecordExtent(bytes, doom) + 1;  // DOOM.ZIP's first block stays, its others go
    WriteBytes(scratch.path() / "cut.iso", bytes.substr(0, std::size_t{end} * 2048));
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open((scratch.path() / "cut.iso").string(), error);
    ASSERT_TRUE(image) << error;
    EXPECT_NE(image->take_error().find("the image is truncated"), std::string::npos);
    // The files are laid out in the order of their paths, so everything
    // after DOOM.ZIP is gone as well.
    EXPECT_EQ(Listing(*image, "GAMES"), "ARCADE/;");
    EXPECT_NE(image->take_error().find("file \\GAMES\\DOOM.ZIP lies outside the image"), std::string::npos);
    EXPECT_EQ(FileText(*image, "GAMES\\DOOM.ZIP"), "(none)");
    EXPECT_EQ(FileText(*image, "NOEXT"), "no");
    EXPECT_EQ(Listing(*image, "\\"), "GAMES/;HIDE.TXT(h) 6;NOEXT 2;SECRET/(h);UTIL/;");
}

// Directory records patched to point at themselves, back up their own path
// or past the image's end: the walk leaves them out, says so and ends.
TEST(DiscImage, BrokenDirectoriesAreLeftOutAndReported) {
    ScratchDir scratch;
    std::string bytes = ReadBytes(BuildIso(scratch));
    uint32_t root = RootExtent(bytes);
    std::size_t games = FindRecord(bytes, root, "GAMES");
    uint32_t gamesextent = RecordExtent(bytes, games);
    std::size_t arcade = FindRecord(bytes, gamesextent, "ARCADE");
    ASSERT_NE(games, 0u);
    ASSERT_NE(arcade, 0u);

    struct Case {
        std::string name;
        std::size_t record;
        uint32_t extent;
        std::string walk, error;
    };
    std::vector<Case> cases = {
        {"self", games, root, "SECRET;UTIL;", "directory \\GAMES\\ points at itself"},
        {"parent", arcade, gamesextent, "GAMES;SECRET;UTIL;", "directory \\GAMES\\ARCADE\\ points at itself"},
        {"root", arcade, root, "GAMES;SECRET;UTIL;", "directory \\GAMES\\ARCADE\\ leads back into its own path"},
        {"outside", arcade, 1u << 30, "GAMES;GAMES\\ARCADE;SECRET;UTIL;",
         "directory \\GAMES\\ARCADE\\ lies outside the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string patched = bytes;
        SetRecordExtent(patched, c.record, c.extent);
        fs::path path = scratch.path() / (c.name + ".iso");
        WriteBytes(path, patched);
        std::unique_ptr<DiscImage> image = Open(path);
        ASSERT_TRUE(image);
        std::vector<std::string> found;
        Walk(*image, "\\", found);
        std::string walk;
        for (std::string& directory : found) walk += directory.substr(1, directory.size() - 2) + ";";
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(image->take_error(), path.string() + ": " + c.error);
        EXPECT_EQ(image->take_error(), "");
        DiscEntry entry;
        EXPECT_FALSE(image->stat("GAMES\\ARCADE\\GAMES\\ARCADE\\FILES.BBS", entry));
        EXPECT_EQ(FileText(*image, "UTIL\\README.TXT"), "read me");
    }
}

// A sector that cannot be read (the image shrank under the program).
TEST(DiscImage, UnreadableSectorIsReported) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    std::string bytes = ReadBytes(iso);
    std::unique_ptr<DiscImage> image = Open(iso);
    ASSERT_TRUE(image);
    fs::resize_file(iso, 20 * 2048);
    EXPECT_EQ(Listing(*image, "GAMES"), "(none)");
    std::string error = image->take_error();
    EXPECT_NE(error.find("of directory \\ cannot be read"), std::string::npos) << error;
    EXPECT_EQ(image->take_error(), "");
}

TEST(DiscImage, ReadErrorInsideAFileIsReported) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    std::unique_ptr<DiscImage> image = Open(iso);
    ASSERT_TRUE(image);
    ASSERT_NE(image->folder("GAMES"), nullptr);  // the directory is read while it is there
    DiscEntry doom;
    ASSERT_TRUE(image->stat("GAMES\\DOOM.ZIP", doom));
    fs::resize_file(iso, std::size_t{doom.extent + 1} * 2048);
    std::unique_ptr<byte_reader> reader = Reader(*image, "GAMES\\DOOM.ZIP");
    ASSERT_NE(reader, nullptr);
    bool failed = false;
    EXPECT_EQ(ReadAll(*reader, 700, &failed), Pattern(2048));
    EXPECT_TRUE(failed);
    EXPECT_NE(image->take_error().find("of file \\GAMES\\DOOM.ZIP cannot be read"), std::string::npos);
}

// A reader hands out the same bytes however it is read: in pieces that
// cross block ends, in whole blocks straight from the image, from any
// place.
TEST(DiscImage, ReaderReadsTheSameInAnyPieces) {
    ScratchDir scratch;
    std::unique_ptr<DiscImage> image = Open(BuildIso(scratch));
    ASSERT_TRUE(image);
    const std::string whole = Pattern(5000);
    for (std::size_t piece : {1u, 700u, 2048u, 4096u, 6144u, 16384u}) {
        for (long start : {0L, 1L, 2048L, 4095L, 4999L}) {
            SCOPED_TRACE(std::to_string(piece) + " from " + std::to_string(start));
            std::unique_ptr<byte_reader> reader = Reader(*image, "GAMES\\DOOM.ZIP");
            ASSERT_NE(reader, nullptr);
            ASSERT_TRUE(reader->seek(static_cast<uint64_t>(start)));
            bool failed = true;
            EXPECT_EQ(ReadAll(*reader, piece, &failed), whole.substr(static_cast<std::size_t>(start)));
            EXPECT_FALSE(failed);
        }
    }
    EXPECT_EQ(image->take_error(), "");
}

// A read of whole blocks that meets one it cannot read gives the blocks
// before it, then the error, naming the block.
TEST(DiscImage, ReadErrorInALargeReadIsReported) {
    ScratchDir scratch;
    fs::path iso = BuildIso(scratch);
    std::unique_ptr<DiscImage> image = Open(iso);
    ASSERT_TRUE(image);
    DiscEntry doom;
    ASSERT_TRUE(image->stat("GAMES\\DOOM.ZIP", doom));
    fs::resize_file(iso, std::size_t{doom.extent + 1} * 2048);
    std::unique_ptr<byte_reader> reader = Reader(*image, "GAMES\\DOOM.ZIP");
    ASSERT_NE(reader, nullptr);
    std::string buffer(16384, '\0');
    EXPECT_EQ(reader->read(buffer.data(), buffer.size()), 2048);
    EXPECT_EQ(buffer.substr(0, 2048), Pattern(2048));
    EXPECT_EQ(reader->read(buffer.data(), buffer.size()), -1);
    EXPECT_EQ(image->take_error(), iso.string() + ": block " + std::to_string(doom.extent + 1) +
                                       " of file \\GAMES\\DOOM.ZIP cannot be read");
}

// A directory of more blocks than one read takes: all of it is listed; a
// block that cannot be read is named, unless a malformed record in an
// earlier block ended the directory first.
TEST(DiscImage, DirectoryOfManyBlocksIsReadInRuns) {
    ScratchDir scratch;
    constexpr int files = 2000;  // 44 bytes a record: 44 blocks
    for (int n = 0; n < files; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "CD/BIG/F%04d.TXT", n);
        scratch.write(name, "");
    }
    fs::path iso = scratch.path() / "big.iso";
    ASSERT_TRUE(MakeIso(scratch.path() / "CD", iso, "BIG"));
    std::string bytes = ReadBytes(iso);
    uint32_t big = RecordExtent(bytes, FindRecord(bytes, RootExtent(bytes), "BIG"));
    constexpr uint32_t missing = 40;  // blocks of the directory left in the image

    struct Case {
        std::string name;
        bool malformed;  // the first record of the directory's second block
        std::size_t listed;
        std::string error;
    };
    std::vector<Case> cases = {
        {"whole", false, files, ""},
        {"unreadable", false, 0, "block " + std::to_string(big + missing) + " of directory \\BIG\\ cannot be read"},
        {"malformed first", true, 44, "directory \\BIG\\ holds a malformed record"},  // 46 records, . and ..
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string patched = bytes;
        if (c.malformed) patched[std::size_t{big + 1} * 2048] = 5;
        fs::path path = scratch.path() / (c.name + ".iso");
        WriteBytes(path, patched);
        std::unique_ptr<DiscImage> image = Open(path);
        ASSERT_TRUE(image);
        DiscEntry entry;
        ASSERT_TRUE(image->stat("BIG", entry));  // the root is read while it is there
        ASSERT_GT(entry.size, (missing + 1) * 2048);
        if (c.name != "whole") fs::resize_file(path, std::size_t{big + missing} * 2048);
        std::shared_ptr<const DiscFolder> folder = image->folder("BIG");
        EXPECT_EQ(folder != nullptr, c.listed > 0);
        std::size_t listed = folder != nullptr ? folder->listing()->size() : 0;
        ASSERT_EQ(listed, c.listed);
        if (listed > 0) {
            EXPECT_EQ(folder->listing()->at(listed - 1).name, c.listed == files ? "F1999.TXT" : "F0043.TXT");
        }
        EXPECT_EQ(image->take_error(), c.error.empty() ? "" : path.string() + ": " + c.error);
    }
}

// --- Image drives -----------------------------------------------------------

// Drive E: is a disc image, F: the tree it was made of.
class ImageDrive : public ::testing::Test {
protected:
    void SetUp() override {
        iso = BuildIso(scratch);
        Map(iso);
    }
    void TearDown() override {
        unsetenv("PELMO_DRIVE_E");
        unsetenv("PELMO_DRIVE_F");
        dos_reset();
    }
    void Map(const fs::path& image) {
        setenv("PELMO_DRIVE_E", image.c_str(), 1);
        setenv("PELMO_DRIVE_F", (scratch.path() / "CD").c_str(), 1);
        dos_reset();
    }

    ScratchDir scratch;
    fs::path iso;
};

std::string Search(const char* pattern, int attrib) {
    std::string text;
    dos_ffblk block;
    for (int found = dos_findfirst(pattern, &block, attrib); found == 0; found = dos_findnext(&block)) {
        text += block.name;
        if (block.attrib & FA_DIREC) text += "/";
        if (block.attrib & FA_HIDDEN) text += "(h)";
        if (!(block.attrib & FA_DIREC)) text += " " + std::to_string(block.size) + "@" + std::to_string(block.time);
        text += ";";
    }
    return text;
}

std::string TextLines(const char* path) {
    DosTextInput in(path);
    std::string text;
    char c;
    while (in.get(c)) text += c;
    return text;
}

TEST_F(ImageDrive, SearchesLikeACdDrive) {
    EXPECT_TRUE(dos_drive_exists(4));
    EXPECT_FALSE(dos_drive_is_network(4));
    std::string t = "@" + std::to_string(filetime) + ";";
    EXPECT_EQ(Search("E:\\*.*", FA_DIREC), "GAMES/;NOEXT 2" + t + "UTIL/;");
    EXPECT_EQ(Search("E:\\*.*", FA_DIREC | FA_HIDDEN),
              "GAMES/;HIDE.TXT(h) 6" + t + "NOEXT 2" + t + "SECRET/(h);UTIL/;");
    EXPECT_EQ(Search("E:\\*.*", 0), "NOEXT 2" + t);
    EXPECT_EQ(Search("e:\\games\\*.ZIP", 0), "DOOM.ZIP 5000" + t);
    EXPECT_EQ(Search("E:\\GAMES\\*.*", 0), Search("F:\\GAMES\\*.*", 0));
    EXPECT_EQ(Search("E:\\UTIL\\*.*", 0), "README.TXT 7" + t);
    EXPECT_EQ(Search("E:\\NOWHERE\\*.*", 0), "");
    EXPECT_EQ(dos_volume_label(4), "PELMO TEST");
    EXPECT_EQ(Search("E:\\*.*", FA_LABEL), "PELMO TE.ST 0@0;");
    EXPECT_EQ(dos_drive_error(4), "");
    EXPECT_EQ(dos_drive_error(5), "");
}

TEST_F(ImageDrive, ReadsFilesLikeACdDrive) {
    uint32_t size = 0;
    int32_t time = 0;
    ASSERT_TRUE(dos_file_info("E:\\games\\doom.zip", &size, &time));
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(time, filetime);
    EXPECT_FALSE(dos_file_info("E:\\GAMES", &size, &time));
    EXPECT_TRUE(dos_file_readable("E:\\GAMES\\FILES.BBS"));
    EXPECT_FALSE(dos_file_readable("E:\\GAMES\\NONE.BBS"));
    EXPECT_EQ(TextLines("E:\\GAMES\\FILES.BBS"), "DOOM.ZIP  Doom shareware\n");
    EXPECT_EQ(TextLines("E:\\GAMES\\FILES.BBS"), TextLines("F:\\GAMES\\FILES.BBS"));

    DosFile file;
    ASSERT_TRUE(file.open("E:\\GAMES\\DOOM.ZIP", "rb"));
    EXPECT_EQ(file.length(), 5000);
    ASSERT_TRUE(file.seek(4090));
    char header[10];
    ASSERT_EQ(file.read(header, sizeof header), sizeof header);
    EXPECT_EQ(std::string(header, sizeof header), Pattern(5000).substr(4090, 10));
    EXPECT_EQ(file.length(), 5000);
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_TRUE(file.close());
}

TEST_F(ImageDrive, NothingIsWritten) {
    std::string before = ReadBytes(iso);
    DosFile file;
    EXPECT_FALSE(file.open("E:\\NEW.FA", "wb"));
    EXPECT_FALSE(file.open("E:\\NOEXT", "ab"));
    EXPECT_FALSE(file.open("E:\\GAMES\\FILES.BBS", "wb"));
    EXPECT_FALSE(dos_remove("E:\\NOEXT"));
    EXPECT_FALSE(dos_chdir("E:\\GAMES"));
    EXPECT_EQ(dos_host_path("E:\\NOEXT"), "");
    EXPECT_EQ(ReadBytes(iso), before);
}

TEST_F(ImageDrive, BinCueDriveReadsTheSame) {
    std::string iso_listing = Search("E:\\GAMES\\*.*", FA_DIREC | FA_HIDDEN);
    MakeBinCue(iso, scratch.path() / "DUMP", 2);
    fs::rename(scratch.path() / "DUMP.cue", scratch.path() / "DUMP.CUE");  // the extension in any case
    Map(scratch.path() / "DUMP.CUE");
    EXPECT_TRUE(dos_drive_exists(4));
    EXPECT_EQ(Search("E:\\GAMES\\*.*", FA_DIREC | FA_HIDDEN), iso_listing);
    EXPECT_EQ(dos_volume_label(4), "PELMO TEST");
    EXPECT_EQ(TextLines("E:\\GAMES\\ARCADE\\FILES.BBS"), "PONG.ZIP  Pong\n");
}

// An image is known by what it holds, not by its name: the raw .bin of a
// dump is a drive by itself; a file that is no image, or a missing one,
// is a drive that cannot be used, and says why each time it is asked.
TEST_F(ImageDrive, ImagesAreKnownByTheirContent) {
    MakeBinCue(iso, scratch.path() / "dump", 1);
    fs::copy_file(iso, scratch.path() / "noextension");
    for (const char* name : {"dump.bin", "noextension"}) {
        Map(scratch.path() / name);
        EXPECT_TRUE(dos_drive_exists(4)) << name;
        EXPECT_EQ(dos_volume_label(4), "PELMO TEST") << name;
        EXPECT_EQ(dos_drive_error(4), "") << name;
    }
    WriteBytes(scratch.path() / "text.iso", std::string(40000, 'x'));
    struct Case {
        std::string file, error;
    };
    for (const Case& c :
         {Case{"missing.iso", "E: cannot be used: " + (scratch.path() / "missing.iso").string() + " does not exist"},
          Case{"text.iso", "E: cannot be used: " + (scratch.path() / "text.iso").string() +
                               ": not a CD image (no ISO 9660 image, raw CD dump, cue sheet, CloneCD or Nero image): "
                               "it looks like text"}}) {
        Map(scratch.path() / c.file);
        EXPECT_FALSE(dos_drive_exists(4)) << c.file;
        EXPECT_EQ(Search("E:\\*.*", FA_DIREC), "") << c.file;
        EXPECT_EQ(dos_drive_error(4), c.error);
        EXPECT_EQ(dos_drive_error(4), c.error);
    }
}

// An image that looks like one but cannot be read is a drive that holds
// nothing and says why, once for each time it was asked in vain.
TEST_F(ImageDrive, BrokenImageDriveReportsItsProblem) {
    std::string bytes = ReadBytes(iso);
    bytes[16 * 2048 + 128] = 0;  // the logical block size, 512 in both byte orders
    bytes[16 * 2048 + 129] = 2;
    bytes[16 * 2048 + 130] = 2;
    bytes[16 * 2048 + 131] = 0;
    WriteBytes(scratch.path() / "broken.iso", bytes);
    Map(scratch.path() / "broken.iso");
    EXPECT_TRUE(dos_drive_exists(4));
    EXPECT_EQ(Search("E:\\*.*", FA_DIREC), "");
    EXPECT_EQ(dos_volume_label(4), "");
    EXPECT_FALSE(dos_file_readable("E:\\FILES.BBS"));
    std::string error = dos_drive_error(4);
    EXPECT_EQ(error, (scratch.path() / "broken.iso").string() + ": ISO 9660 blocks of 512 bytes are not supported");
    EXPECT_EQ(dos_drive_error(4), "");
    DosTextInput in("E:\\FILES.BBS");
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(dos_drive_error(4), error);
}

}  // namespace

namespace {

// A CD-ROM drive is read like an image, straight from the disc. This runs
// only where such a drive exists; with no disc in it, the reason says so.
TEST(DiscImage, ACdRomDriveIsReadLikeAnImage) {
    const char* device = "/dev/sr0";
    struct stat status {};
    if (::stat(device, &status) != 0 || !S_ISBLK(status.st_mode) || ::access(device, R_OK) != 0)
        GTEST_SKIP() << "no readable CD-ROM drive at " << device << ": skipped";
    std::string looks;
    EXPECT_EQ(sniff_image(device, looks), image_kind::device);
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open(device, error);
    if (!image) {
        EXPECT_NE(error.find("no disc in the CD-ROM drive"), std::string::npos) << error;
        return;
    }
    EXPECT_NE(image->folder(""), nullptr);
    EXPECT_LE(image->volume_id().size(), 11u);
}

}  // namespace

namespace {

// One image of every kind that the sniffing tells apart, each opened as
// the same CD. With PELMO_FUZZ_SEED_DIR set they are also written there as
// seeds of the discreaders fuzz target: its first byte 0 for a file alone,
// 1 for the data of a CloneCD dump.
TEST(DiscImage, EveryKindOpensAsTheSameCd) {
    ScratchDir scratch;
    scratch.write("SMALL/GAMES/FILES.BBS", "DOOM.ZIP  Doom\r\n");
    scratch.write("SMALL/GAMES/DOOM.ZIP", "doom");
    fs::path iso = scratch.path() / "small.iso";
    ASSERT_TRUE(MakeIso(scratch.path() / "SMALL", iso, "PELMO TEST"));
    // Seeds should be small: the 150 blocks of padding at the end go.
    std::string bytes = ReadBytes(iso);
    WriteBytes(iso, bytes.substr(0, bytes.size() - 150 * 2048));
    MakeBinCue(iso, scratch.path() / "mode1", 1);
    MakeBinCue(iso, scratch.path() / "mode2", 2);
    struct Kind {
        std::string seed;
        fs::path opened;
        fs::path data;
        char selector;
    };
    const std::vector<Kind> kinds = {
        {"iso", iso, iso, 0},
        {"raw-mode1", scratch.path() / "mode1.bin", scratch.path() / "mode1.bin", 0},
        {"raw-mode2", scratch.path() / "mode2.bin", scratch.path() / "mode2.bin", 0},
        {"nero", MakeNrg(iso, scratch.path() / "nero.nrg"), scratch.path() / "nero.nrg", 0},
        {"nero-2048", MakeNrg(iso, scratch.path() / "n2048.nrg", NeroLayout::trackmode1), scratch.path() / "n2048.nrg",
         0},
        {"nero-dao", MakeNrg(iso, scratch.path() / "dao.nrg", NeroLayout::discraw), scratch.path() / "dao.nrg", 0},
        {"clonecd", MakeCloneCd(iso, scratch.path() / "clone"), scratch.path() / "clone.img", 1},
    };
    const char* seeds = std::getenv("PELMO_FUZZ_SEED_DIR");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.seed);
        std::string error;
        std::unique_ptr<DiscImage> image = DiscImage::open(kind.opened.string(), error);
        ASSERT_TRUE(image) << error;
        EXPECT_NE(image->take_error().find("the image is truncated"), std::string::npos);
        EXPECT_EQ(image->volume_id(), "PELMO TEST");
        EXPECT_EQ(Listing(*image, "\\GAMES"), "DOOM.ZIP 4;FILES.BBS 16;");
        if (seeds != nullptr) {
            fs::create_directories(fs::path(seeds) / "discreaders");
            WriteBytes(fs::path(seeds) / "discreaders" / kind.seed,
                       std::string(1, kind.selector) + ReadBytes(kind.data));
        }
    }
}

}  // namespace
