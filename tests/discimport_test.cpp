// A CD imported from a disc image writes the same Telegard files as the
// same CD imported from a folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/dos/dosfs.h"
#include "support/archives.h"
#include "support/cdimport.h"
#include "support/discbuild.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t arearecordsize = sizeof(farearec);
constexpr std::size_t labeloffset = offsetof(farearec, cdlabel);

// The Telegard files and the log lines of one run.
struct Written {
    std::string fareas;
    std::map<std::string, std::string> fafiles;
    std::vector<std::string> log;
};

Written Collect(CdImport& rig) {
    Written written;
    written.fareas = rig.bbs("DATA/FAREAS.DAT");
    for (const fs::directory_entry& entry : fs::directory_iterator(rig.bbspath("FA")))
        written.fafiles[entry.path().filename().string()] = ReadBytes(entry.path());
    written.log = rig.loglines();
    return written;
}

// Forgets what a run wrote, for the next one.
void ClearBbs(CdImport& rig) {
    fs::remove(rig.bbspath("DATA/FAREAS.DAT"));
    for (const fs::directory_entry& entry : fs::directory_iterator(rig.bbspath("FA"))) fs::remove(entry.path());
    rig.log.close();
    fs::remove("pelmo.log");
    rig.log.open(&rig.config);
}

// The label of every area record; `blank` clears it in place.
std::vector<std::string> Labels(std::string& fareas, bool blank) {
    std::vector<std::string> labels;
    for (std::size_t at = 0; at + arearecordsize <= fareas.size(); at += arearecordsize) {
        std::size_t length = static_cast<unsigned char>(fareas[at + labeloffset]);
        labels.push_back(fareas.substr(at + labeloffset + 1, length));
        if (blank) fareas.replace(at + labeloffset, sizeof(farearec::cdlabel), sizeof(farearec::cdlabel), '\0');
    }
    return labels;
}

std::string Gif(int width, int height) {
    return "GIF89a" + std::string{static_cast<char>(width & 0xFF),
                                  static_cast<char>(width >> 8),
                                  static_cast<char>(height & 0xFF),
                                  static_cast<char>(height >> 8),
                                  static_cast<char>(0xF7),
                                  0,
                                  0};
}

// One CD that every format can read: an area list with commas (DIRS.TXT)
// and one with spaces (DIRS1.TXT), DIRNAME.TXT with DIRPATH.TXT, the
// Night Owl TEXT folder, and a description list in every area.
void WriteCd(CdImport& rig) {
    rig.cd("DIRS.TXT", "Areas of this CD\r\nGAMES,Games for DOS\r\n\\UTIL\\ARCHIVE,Archivers\r\nPICS,Pictures\r\n");
    rig.cd("DIRS1.TXT", "Areas of this CD\r\nGAMES   Games for DOS\r\n\\UTIL\\ARCHIVE  Archivers\r\nPICS Pictures\r\n");
    rig.cd("DIRNAME.TXT", "Games for DOS\r\nArchivers\r\nPictures\r\n");
    rig.cd("DIRPATH.TXT", "\\GAMES\r\n\\UTIL\\ARCHIVE\r\n\\PICS\r\n");
    rig.cd("text/dir1", "Games for DOS\r\nFiles in directory GAMES\r\n");
    rig.cd("text/dir2", "Pictures\r\nFiles in directory PICS\r\n");
    rig.cd("text/index", "GAMES PICS\r\n");
    rig.cd("games/files.bbs", "DOOM.ZIP     Doom shareware\r\n" + std::string(30, ' ') +
                                  "episode one\r\nQUAKE.ZIP    Quake test\r\nGONE.ZIP     not on the CD\r\n");
    rig.cd("games/doom.zip", std::string(3000, 'd'));
    rig.cd("games/quake.zip", std::string(5000, 'q'));
    rig.cd("util/archive/files.bbs", "PKZ204G.EXE  PKZIP 2.04g\r\n");
    rig.cd("util/archive/pkz204g.exe", std::string(300, 'p'));
    rig.cd("pics/files.bbs", "PHOTO.GIF    A photo\r\n");
    rig.cd("pics/photo.gif", Gif(320, 200));
}

const std::vector<int16_t> formats = {0, 1, 2, 3, 4, 5};

void UseFormat(CdImport& rig, int16_t format) {
    std::strcpy(rig.definition.areafile, format == 1 ? "DIRS1.TXT" : "DIRS.TXT");
    rig.definition.arealineskip = format <= 1 ? 1 : 0;
}

// Every format, from the folder and from each kind of image of it: the same
// Telegard files and log, but for the label, which only the image has. The
// image also holds a hidden directory with a description list, which the
// recursive search must not find (the folder has no such directory).
TEST(DiscImport, ImageImportsLikeTheFolder) {
    CdImport rig;
    rig.config.gifspec = -1;
    WriteCd(rig);
    // Read for its FILE_ID.DIZ by the archive search, through the image's
    // own file streams.
    rig.cd("games/galaxy.zip", ZipArchive({{"GALAXY.EXE", std::string(3000, 'g')}, {"FILE_ID.DIZ", "Galaxy\r\n"}}));
    std::map<int16_t, Written> fromfolder;
    for (int16_t format : formats) {
        UseFormat(rig, format);
        rig.run(format);
        fromfolder[format] = Collect(rig);
        ClearBbs(rig);
    }
    EXPECT_NE(fromfolder[0].fafiles["PICS.FAD"].find("[320x200x256]"), std::string::npos);
    EXPECT_EQ(fromfolder[4].fareas.size(), 3 * arearecordsize);  // GAMES, PICS and UTIL\ARCHIVE
    // The root, GAMES, PICS, TEXT and UTIL\ARCHIVE hold files.
    EXPECT_EQ(fromfolder[5].fareas.size(), 5 * arearecordsize);
    EXPECT_NE(fromfolder[5].fafiles["GAMES.FAD"].find("Galaxy"), std::string::npos);

    rig.cd("secret/files.bbs", "SECRET.ZIP   Hidden away\r\n");
    rig.cd("secret/secret.zip", "s");
    fs::path iso = fs::path(rig.cdpath("")).parent_path().parent_path() / "cd.iso";
    ASSERT_TRUE(MakeIso(rig.cdpath(""), iso, "SHAREWARE95 DISC 1", {"secret"}));
    // Known by what they hold: the ISO under other names, the raw dumps
    // with and without their cue sheets, CloneCD and Nero.
    fs::path made = iso.parent_path();
    fs::copy_file(iso, made / "noextension");
    fs::copy_file(iso, made / "CD.IMG");
    std::vector<fs::path> images = {iso,
                                    made / "noextension",
                                    made / "CD.IMG",
                                    MakeBinCue(iso, made / "mode1", 1),
                                    MakeBinCue(iso, made / "mode2", 2),
                                    made / "mode1.bin",
                                    made / "mode2.bin",
                                    MakeCloneCd(iso, made / "clone"),
                                    MakeNrg(iso, made / "nero.nrg"),
                                    MakeNrg(iso, made / "nero2048.nrg", NeroLayout::trackmode1),
                                    MakeNrg(iso, made / "nerodao.nrg", NeroLayout::discraw)};
    for (const fs::path& image : images) {
        setenv("PELMO_DRIVE_E", image.c_str(), 1);
        dos_reset();
        for (int16_t format : formats) {
            SCOPED_TRACE(image.filename().string() + " format " + std::to_string(format));
            UseFormat(rig, format);
            rig.run(format);
            // The recursive search takes a folder's entries in the order
            // of their DOS names, as the image holds them: the same order.
            Written written = Collect(rig), folder = fromfolder[format];
            ClearBbs(rig);
            std::string folderfareas = folder.fareas;
            std::vector<std::string> folderlabels = Labels(folderfareas, true);
            std::vector<std::string> imagelabels = Labels(written.fareas, true);
            EXPECT_EQ(imagelabels, std::vector<std::string>(folderlabels.size(), "SHAREWARE95"));
            EXPECT_EQ(written.fareas, folderfareas);
            EXPECT_EQ(written.fafiles, folder.fafiles);
            EXPECT_EQ(written.log, folder.log);
        }
    }
}

// A broken image: an "! Error: " line naming the problem, the areas that
// could be read, and an end.
TEST(DiscImport, BrokenImagesAreLoggedAndEnd) {
    CdImport rig;
    WriteCd(rig);
    fs::path folder = fs::path(rig.cdpath("")).parent_path().parent_path();
    fs::path iso = folder / "cd.iso";
    ASSERT_TRUE(MakeIso(rig.cdpath(""), iso, "BROKEN"));
    std::string bytes = ReadBytes(iso);
    // Cut inside QUAKE.ZIP: QUAKE.ZIP is lost with whatever is laid out
    // after it, which here is nothing the other areas need.
    std::size_t games = FindRecord(bytes, RootExtent(bytes), "GAMES");
    std::size_t quake = FindRecord(bytes, RecordExtent(bytes, games), "QUAKE.ZIP;1");
    ASSERT_NE(quake, 0u);
    WriteBytes(folder / "cut.iso", bytes.substr(0, (RecordExtent(bytes, quake) + 1) * std::size_t{2048}));
    std::string garbage(100000, '\0');
    for (std::size_t n = 0; n < garbage.size(); ++n) garbage[n] = static_cast<char>(n * 131 % 251);
    WriteBytes(folder / "garbage.iso", garbage);
    std::string loop = bytes;
    SetRecordExtent(loop, FindRecord(loop, RootExtent(loop), "UTIL"), RootExtent(loop));
    WriteBytes(folder / "loop.iso", loop);

    struct Case {
        std::string image, error;
        std::size_t areas;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"cut.iso", "the image is truncated", 3, "3313"},
        {"garbage.iso",
         "not a CD image (no ISO 9660 image, raw CD dump, cue sheet, CloneCD or Nero image): it looks "
         "like data",
         0, "0"},
        {"loop.iso", "directory \\UTIL\\ points at itself", 2, "8013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        setenv("PELMO_DRIVE_E", (folder / c.image).c_str(), 1);
        dos_reset();
        UseFormat(rig, 4);
        rig.run(4);
        Written written = Collect(rig);
        ClearBbs(rig);
        EXPECT_EQ(written.fareas.size(), c.areas * arearecordsize);
        // A file that is no image at all cannot be used as a drive; one that
        // looks like an image names what is broken inside.
        std::string where = (c.areas == 0 ? "E: cannot be used: " : "") + (folder / c.image).string() + ": ";
        std::string expected = "! Error: " + where + c.error;
        int found = 0;
        for (const std::string& line : written.log) found += line.rfind(expected, 0) == 0;
        EXPECT_EQ(found, 1) << ::testing::PrintToString(written.log);
        EXPECT_NE(std::find(written.log.begin(), written.log.end(), "- Total Number of Bytes Imported: " + c.bytes),
                  written.log.end());
    }
}

}  // namespace
