// The archives of a folder read ahead answer as a read by the caller at
// the moment it asks: in its order, with the same outcome and words, and
// for the file as it is then, not as it was when the helper read it.
#include "platform/archiveahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/archives.h"
#include "support/cdimport.h"

namespace {

constexpr std::size_t textlimit = 32000;

std::string Diz(int number) { return "GAME " + std::to_string(number) + "\r\nThe best game.\r\n"; }

void ExpectSame(const archive_description& got, const archive_description& wanted, const std::string& what) {
    EXPECT_EQ(got.outcome, wanted.outcome) << what;
    EXPECT_EQ(got.text, wanted.text) << what;
    EXPECT_EQ(got.error, wanted.error) << what;
}

class ArchiveAhead : public ::testing::Test {
protected:
    // The DOS paths of the CD's files FILES\NAME, in the order given.
    static std::vector<std::string> Paths(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) paths.push_back("E:\\FILES\\" + name);
        return paths;
    }
    // Lets the helper read as far as the window lets it before the caller
    // asks; the answers must be the same however far it came.
    static void LetHelperRead() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

    CdImport rig;
};

TEST_F(ArchiveAhead, AnswersAsTheCallerWouldInItsOrder) {
    archivemember old{"FILE_ID.DIZ", "Old game"};
    old.lzhmethod = "-lh1-";
    struct {
        const char* name;
        std::string bytes;  // "" for none made
    } files[] = {
        {"GOOD.ZIP", ZipArchive({{"README", "r"}, {"FILE_ID.DIZ", Diz(1)}})},
        {"TEXT.TXT", "no archive at all"},
        {"BROKEN.ZIP", ZipArchive({{"FILE_ID.DIZ", Diz(2)}}).substr(0, 40)},
        {"OLD.LZH", LzhArchive({old})},
        {"NODIZ.ZIP", ZipArchive({{"README", "r"}})},
        {"MISSING.ZIP", ""},
        {"PIPE.ZIP", ""},
        {"LAST.ZIP", ZipArchive({{"FILE_ID.DIZ", Diz(3)}})},
    };
    std::vector<std::string> names;
    for (const auto& file : files) {
        names.push_back(file.name);
        if (!file.bytes.empty()) rig.cd("files/" + std::string(file.name), file.bytes);
    }
    rig.cdfolder("files");
    ASSERT_EQ(::mkfifo(rig.cdpath("files/PIPE.ZIP").c_str(), 0644), 0);
    std::vector<std::string> paths = Paths(names);
    std::vector<archive_description> wanted;
    for (const std::string& path : paths) wanted.push_back(read_archive_description(path.c_str(), textlimit));
    ASSERT_EQ(wanted[0].outcome, archive_description::found);
    ASSERT_EQ(wanted[2].outcome, archive_description::failed);
    ASSERT_EQ(wanted[3].outcome, archive_description::unsupported);
    ASSERT_EQ(wanted[5].outcome, archive_description::failed);
    ASSERT_EQ(wanted[6].error, "cannot be opened: is a FIFO, not a file");

    archive_ahead ahead(paths, textlimit);
    LetHelperRead();
    for (std::size_t index = 0; index < paths.size(); ++index)
        ExpectSame(ahead.read(index, paths[index].c_str()), wanted[index], paths[index]);
}

// What the helper read is the file as it was: a file changed in place
// (same size, its time set back), replaced, or removed since is read again.
TEST_F(ArchiveAhead, AFileChangedOrRemovedAfterTheReadIsReadAgain) {
    std::vector<std::string> names = {"SAME.ZIP", "INPLACE.ZIP", "REPLACED.ZIP", "REMOVED.ZIP"};
    for (std::size_t index = 0; index < names.size(); ++index)
        rig.cd("files/" + names[index], ZipArchive({{"FILE_ID.DIZ", Diz(static_cast<int>(index))}}));
    std::vector<std::string> paths = Paths(names);
    archive_ahead ahead(paths, textlimit);
    LetHelperRead();

    std::string inplace = rig.cdpath("files/INPLACE.ZIP");
    struct stat before;
    ASSERT_EQ(::stat(inplace.c_str(), &before), 0);
    std::string changed = ZipArchive({{"FILE_ID.DIZ", Diz(7)}});
    ASSERT_EQ(changed.size(), static_cast<std::size_t>(before.st_size));
    std::FILE* rewrite = std::fopen(inplace.c_str(), "r+b");
    ASSERT_NE(rewrite, nullptr);
    std::fwrite(changed.data(), 1, changed.size(), rewrite);
    std::fclose(rewrite);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, inplace.c_str(), times, 0), 0);
    rig.cd("files/REPLACED.ZIP", ZipArchive({{"FILE_ID.DIZ", Diz(8)}, {"MORE", "m"}}));
    ASSERT_EQ(::unlink(rig.cdpath("files/REMOVED.ZIP").c_str()), 0);

    EXPECT_EQ(ahead.read(0, paths[0].c_str()).text, Diz(0));
    EXPECT_EQ(ahead.read(1, paths[1].c_str()).text, Diz(7));
    EXPECT_EQ(ahead.read(2, paths[2].c_str()).text, Diz(8));
    ExpectSame(ahead.read(3, paths[3].c_str()), read_archive_description(paths[3].c_str(), textlimit), paths[3]);
    EXPECT_EQ(ahead.read(3, paths[3].c_str()).outcome, archive_description::failed);
}

// More archives than the window holds: the helper waits for the caller
// and goes on as it comes; a caller that stops half-way lets go of the
// helper, and the next folder is read ahead as the first was.
TEST_F(ArchiveAhead, MoreThanTheWindowComeInOrderAndAStopLetsGo) {
    std::vector<std::string> names;
    for (unsigned index = 0; index < 3 * archive_ahead::window + 5; ++index) {
        names.push_back("G" + std::to_string(index) + ".ZIP");
        rig.cd("files/" + names.back(), ZipArchive({{"FILE_ID.DIZ", Diz(static_cast<int>(index))}}));
    }
    std::vector<std::string> paths = Paths(names);
    {
        archive_ahead stopped(paths, textlimit);
        LetHelperRead();
        EXPECT_EQ(stopped.read(0, paths[0].c_str()).text, Diz(0));
    }
    archive_ahead ahead(paths, textlimit);
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (index % archive_ahead::window == 0) LetHelperRead();
        EXPECT_EQ(ahead.read(index, paths[index].c_str()).text, Diz(static_cast<int>(index))) << paths[index];
    }
}

}  // namespace
