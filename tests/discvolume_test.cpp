// The drive of a disc image reads each directory once for all the questions
// about it, and a walk reads directories for their folders alone: both must
// answer alike, broken images included.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/disc/discimage.h"
#include "platform/dos/dosfs.h"
#include "support/discbuild.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// A CD of two levels and files beside every folder.
fs::path BuildIso(const ScratchDir& scratch) {
    scratch.write("CD/GAMES/FILES.BBS", "DOOM.ZIP  Doom shareware\r\n");
    scratch.write("CD/GAMES/DOOM.ZIP", std::string(5000, 'd'));
    scratch.write("CD/GAMES/ARCADE/FILES.BBS", "PONG.ZIP  Pong\r\n");
    scratch.write("CD/GAMES/ARCADE/PONG.ZIP", "pong");
    scratch.write("CD/UTIL/README.TXT", "read me");
    scratch.write("CD/NOEXT", "no");
    fs::path iso = scratch.path() / "cd.iso";
    EXPECT_TRUE(MakeIso(scratch.path() / "CD", iso, "VOLUME TEST"));
    return iso;
}

std::unique_ptr<DiscImage> Open(const fs::path& path) {
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open(path.string(), error);
    EXPECT_TRUE(image) << error;
    return image;
}

// What each way of reading a directory gives: the names (folders with a
// closing backslash) and the problem reported.
struct Answer {
    std::string names, error;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << "[" << answer.names << "] [" << answer.error << "]";
}

// The folders alone of names as an Answer gives them.
std::string FoldersOf(const std::string& names) {
    if (names == "(none)") return names;
    std::string folders;
    for (std::size_t from = 0, end; from < names.size(); from = end + 1) {
        end = names.find(';', from);
        if (names[end - 1] == '\\') folders += names.substr(from, end + 1 - from);
    }
    return folders;
}

std::string Names(const folder_listing* listing) {
    if (listing == nullptr) return "(none)";
    std::string names;
    for (std::size_t index = 0; index < listing->size(); ++index) {
        const folder_entry& entry = listing->at(index);
        names += entry.name + (entry.folder ? "\\" : "") + ";";
    }
    return names;
}

Answer FromFolder(DiscImage& image, const std::string& path) {
    std::shared_ptr<const DiscFolder> folder = image.folder(path);
    Answer answer{Names(folder ? folder->listing().get() : nullptr), image.take_error()};
    return answer;
}

Answer FromSubfolders(DiscImage& image, const std::string& path) {
    std::shared_ptr<const folder_listing> folders = image.subfolders(path);
    return {Names(folders.get()), image.take_error()};
}

// The folders below `directory` of a drive, walked as the recursive import
// walks a CD: a search for folders alone, by names only.
void WalkDrive(const std::string& directory, std::string& found, int depth = 0) {
    ASSERT_LT(depth, 40) << "the walk does not end at " << directory;
    dos_ffblk entry;
    std::string pattern = directory + "*.*";
    for (int more = dos_findfirst(pattern.c_str(), &entry, FA_DIREC | FA_NAMESONLY | FA_FOLDERSONLY); more == 0;
         more = dos_findnext(&entry)) {
        if ((entry.attrib & FA_DIREC) == 0) continue;
        std::string below = directory + entry.name + "\\";
        found += below.substr(3) + ";";
        WalkDrive(below, found, depth + 1);
    }
}

// One record of the image patched to point at another extent (0: the
// root's); no record named for the image as made.
struct Case {
    std::string name;
    bool ingames;        // the record lies in GAMES, else in the root
    std::string record;  // as recorded
    uint32_t extent;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"intact", false, "", 0},
        {"self", false, "GAMES", 0},
        {"root", true, "ARCADE", 0},
        {"outside", true, "ARCADE", 1u << 30},
        {"file outside", true, "DOOM.ZIP;1", 1u << 30},
    };
    return cases;
}

class BrokenImages : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("PELMO_DRIVE_E");
        dos_reset();
    }

    // The image of a case, as a file of its own.
    fs::path Patched(const Case& c) {
        std::string patched = bytes;
        if (!c.record.empty()) {
            uint32_t root = RootExtent(bytes);
            uint32_t folder = c.ingames ? RecordExtent(bytes, FindRecord(bytes, root, "GAMES")) : root;
            std::size_t record = FindRecord(bytes, folder, c.record);
            EXPECT_NE(record, 0u) << c.record;
            SetRecordExtent(patched, record, c.extent == 0 ? root : c.extent);
        }
        fs::path path = scratch.path() / (c.name + ".iso");
        WriteBytes(path, patched);
        return path;
    }

    ScratchDir scratch;
    std::string bytes = ReadBytes(BuildIso(scratch));
};

// The listing a drive is given of each directory and the problem reported
// with it; the folders a walk is given are the folders of that listing,
// with the same problem.
TEST_F(BrokenImages, FoldersAndWalksAnswerAsTheListing) {
    const char* const directories[] = {"", "GAMES", "GAMES\\ARCADE"};
    struct Listed {
        std::string names, error;
    };
    // For each case of Cases(), what each of the directories gives.
    const std::vector<std::array<Listed, 3>> expected = {
        {{{"GAMES\\;NOEXT;UTIL\\;", ""}, {"ARCADE\\;DOOM.ZIP;FILES.BBS;", ""}, {"FILES.BBS;PONG.ZIP;", ""}}},
        {{{"NOEXT;UTIL\\;", "directory \\GAMES\\ points at itself"},
          {"(none)", "directory \\GAMES\\ points at itself"},
          {"(none)", "directory \\GAMES\\ points at itself"}}},
        {{{"GAMES\\;NOEXT;UTIL\\;", ""},
          {"DOOM.ZIP;FILES.BBS;", "directory \\GAMES\\ARCADE\\ leads back into its own path"},
          {"(none)", "directory \\GAMES\\ARCADE\\ leads back into its own path"}}},
        {{{"GAMES\\;NOEXT;UTIL\\;", ""},
          {"ARCADE\\;DOOM.ZIP;FILES.BBS;", ""},
          {"(none)", "directory \\GAMES\\ARCADE\\ lies outside the image"}}},
        {{{"GAMES\\;NOEXT;UTIL\\;", ""},
          {"ARCADE\\;FILES.BBS;", "file \\GAMES\\DOOM.ZIP lies outside the image"},
          {"FILES.BBS;PONG.ZIP;", "file \\GAMES\\DOOM.ZIP lies outside the image"}}},
    };
    ASSERT_EQ(expected.size(), Cases().size());
    for (std::size_t n = 0; n < Cases().size(); ++n) {
        const Case& c = Cases()[n];
        SCOPED_TRACE(c.name);
        fs::path path = Patched(c);
        for (std::size_t d = 0; d < std::size(directories); ++d) {
            SCOPED_TRACE(directories[d]);
            const Listed& listed = expected[n][d];
            std::string error = listed.error.empty() ? "" : path.string() + ": " + listed.error;
            // A fresh image for each question, so that each reads and
            // reports for itself.
            EXPECT_EQ(FromFolder(*Open(path), directories[d]), (Answer{listed.names, error}));
            EXPECT_EQ(FromSubfolders(*Open(path), directories[d]), (Answer{FoldersOf(listed.names), error}));
        }
    }
}

// A walk of the drive finds the folders that the image's listings show,
// and the drive reports the first problem met, once.
TEST_F(BrokenImages, WalkOfTheDriveFindsWhatTheImageShows) {
    struct Expected {
        std::string walk, error;
    };
    std::vector<Expected> expected = {
        {"GAMES\\;GAMES\\ARCADE\\;UTIL\\;", ""},
        {"UTIL\\;", "directory \\GAMES\\ points at itself"},
        {"GAMES\\;UTIL\\;", "directory \\GAMES\\ARCADE\\ leads back into its own path"},
        {"GAMES\\;GAMES\\ARCADE\\;UTIL\\;", "directory \\GAMES\\ARCADE\\ lies outside the image"},
        {"GAMES\\;GAMES\\ARCADE\\;UTIL\\;", "file \\GAMES\\DOOM.ZIP lies outside the image"},
    };
    for (std::size_t n = 0; n < Cases().size(); ++n) {
        const Case& c = Cases()[n];
        SCOPED_TRACE(c.name);
        fs::path path = Patched(c);
        setenv("PELMO_DRIVE_E", path.c_str(), 1);
        dos_reset();
        std::string walk;
        WalkDrive("E:\\", walk);
        EXPECT_EQ(walk, expected[n].walk);
        EXPECT_EQ(dos_drive_error(4), expected[n].error.empty() ? "" : path.string() + ": " + expected[n].error);
        EXPECT_EQ(dos_drive_error(4), "");
    }
}

// After a walk, the files of every folder are found and described by the
// drive, each folder read once more for all of its files.
TEST_F(BrokenImages, FilesAreDescribedAfterAWalk) {
    setenv("PELMO_DRIVE_E", Patched(Cases().front()).c_str(), 1);
    dos_reset();
    std::string walk;
    WalkDrive("E:\\", walk);
    struct File {
        const char* path;
        uint32_t size;
    };
    for (const File& file : {File{"E:\\GAMES\\DOOM.ZIP", 5000}, File{"e:\\games\\arcade\\pong.zip", 4},
                             File{"E:\\GAMES\\FILES.BBS", 26}, File{"E:\\UTIL\\README.TXT", 7}, File{"E:\\NOEXT", 2}}) {
        uint32_t size = 0;
        int32_t time = 0;
        EXPECT_TRUE(dos_file_info(file.path, &size, &time)) << file.path;
        EXPECT_EQ(size, file.size) << file.path;
        EXPECT_GT(time, 0) << file.path;
        EXPECT_TRUE(dos_file_readable(file.path)) << file.path;
    }
    uint32_t size = 0;
    int32_t time = 0;
    EXPECT_FALSE(dos_file_info("E:\\GAMES\\ARCADE", &size, &time));
    EXPECT_FALSE(dos_file_info("E:\\GAMES\\GONE.ZIP", &size, &time));
    EXPECT_FALSE(dos_file_readable("E:\\GAMES"));
    EXPECT_EQ(dos_drive_error(4), "");
}

}  // namespace
