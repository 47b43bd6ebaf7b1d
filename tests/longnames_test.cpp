// A CD with names longer than 8.3: every download path and file name
// written is one by which DOS (DOSBox) opens the file, and an area list
// that names a folder by its long name finds the folder's 8.3 name on an
// image.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "core/records.h"
#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"
#include "support/cdimport.h"
#include "support/discbuild.h"
#include "support/dosboxrun.h"

namespace fs = std::filesystem;

namespace {

struct Area {
    std::string filename, dlpath;
    std::vector<std::string> files;  // fbname without its filling spaces
    bool operator==(const Area&) const = default;
};

std::string Unpadded(const unsigned char* pascal) {
    char text[256];
    pstringtoc(text, pascal);
    std::string name = text;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// The areas FAREAS.DAT holds, with the names in each one's .FA file.
std::vector<Area> Written(const CdImport& rig) {
    std::vector<Area> areas;
    std::string fareas = rig.bbs("DATA/FAREAS.DAT");
    for (std::size_t at = 0; at + sizeof(farearec) <= fareas.size(); at += sizeof(farearec)) {
        farearec record;
        std::memcpy(&record, fareas.data() + at, sizeof record);
        Area area{Unpadded(record.filename), Unpadded(record.dlpath), {}};
        std::string fa = rig.bbs("FA/" + area.filename + ".FA");
        for (std::size_t file = 0; file + sizeof(fbrec) <= fa.size(); file += sizeof(fbrec)) {
            fbrec entry;
            std::memcpy(&entry, fa.data() + file, sizeof entry);
            area.files.push_back(Unpadded(entry.fbname));
        }
        areas.push_back(area);
    }
    return areas;
}

void ClearBbs(CdImport& rig) {
    fs::remove(rig.bbspath("DATA/FAREAS.DAT"));
    for (const fs::directory_entry& entry : fs::directory_iterator(rig.bbspath("FA"))) fs::remove(entry.path());
}

// Every download path and every file in it, each asked for in DOSBox with
// IF EXIST: the lines that DOSBox wrote, and the lines it would write if
// all of them were there.
void ExpectAllOpenInDosbox(const std::vector<Area>& areas, const std::string& mount) {
    std::vector<std::string> batch, wanted;
    for (const Area& area : areas) {
        std::vector<std::string> paths = {area.dlpath + "NUL"};
        for (const std::string& file : area.files) paths.push_back(area.dlpath + file);
        for (const std::string& path : paths) {
            batch.push_back("IF EXIST " + path + " ECHO OK " + path + " >> C:\\OUT.TXT");
            wanted.push_back("OK " + path + "\r\n");
        }
    }
    batch.push_back("ECHO END >> C:\\OUT.TXT");
    std::string expected;
    for (const std::string& line : wanted) expected += line;
    EXPECT_EQ(RunInDosbox(mount, batch), expected + "END\r\n");
}

// Long folder and file names, one folder of 8.3 names, and a long name
// that DOS refuses even by its alias' characters (a comma).
void WriteLongCd(CdImport& rig) {
    rig.cd("deep/Utilities/FILES.BBS", "readme_first.txt First\r\nTOOL.ZIP     A tool\r\nreadme_second.txt Second\r\n");
    rig.cd("deep/Utilities/readme_first.txt", "1");
    rig.cd("deep/Utilities/readme_second.txt", "22");
    rig.cd("deep/Utilities/tool.zip", "333");
    rig.cd("WIN95_UTILITIES/FILES.BBS", "SETUP.EXE    Setup\r\n");
    rig.cd("WIN95_UTILITIES/setup.exe", "4444");
    rig.cd("My Games/FILES.BBS", "DOOM.ZIP     Doom\r\n");
    rig.cd("My Games/doom.zip", "55555");
    rig.cd("GAMES/FILES.BBS", "QUAKE.ZIP    Quake\r\n");
    rig.cd("GAMES/quake.zip", "666666");
}

TEST(LongNames, RecursiveSearchImportsLongFoldersByTheirAliases) {
    CdImport rig;
    WriteLongCd(rig);
    rig.run(4);
    std::vector<Area> areas = Written(rig);
    // In the order of the names DOS shows; the area is named after the
    // long name, the path is the alias.
    EXPECT_EQ(areas, (std::vector<Area>{
                         {"UTILITIE", "E:\\DEEP\\UTILIT~1\\", {"README~1.TXT", "TOOL.ZIP", "README~2.TXT"}},
                         {"GAMES", "E:\\GAMES\\", {"QUAKE.ZIP"}},
                         {"MY_GAMES", "E:\\MYGAME~1\\", {"DOOM.ZIP"}},
                         {"WIN95_UT", "E:\\WIN95_~1\\", {"SETUP.EXE"}},
                     }));
    for (const std::string& line : rig.loglines()) EXPECT_NE(line.rfind("! ", 0), 0u) << line;
    ExpectAllOpenInDosbox(areas, "mount e \"" + rig.cdpath("") + "\" -t cdrom");
}

// The walk for folders numbers their aliases with the long file names
// beside them, which share the prefix, as DOSBox does; whatever order this
// host lists them in, each alias leads DOSBox to the folder's own files.
TEST(LongNames, FolderAliasesCountTheFilesBeside) {
    CdImport rig;
    rig.cd("deep/Utilities Readme.txt", "r");
    rig.cd("deep/Utilities Notes.txt", "n");
    rig.cd("deep/Utilities/FILES.BBS", "TOOL.ZIP     A tool\r\n");
    rig.cd("deep/Utilities/tool.zip", "1");
    rig.cd("deep/Utilities Old/FILES.BBS", "OLD.ZIP      Old\r\n");
    rig.cd("deep/Utilities Old/old.zip", "2");
    rig.run(4);
    std::vector<Area> areas = Written(rig);
    ASSERT_EQ(areas.size(), 2u);
    std::vector<std::string> files;
    for (const Area& area : areas) {
        EXPECT_EQ(area.dlpath.rfind("E:\\DEEP\\UTILIT~", 0), 0u) << area.dlpath;
        files.insert(files.end(), area.files.begin(), area.files.end());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"OLD.ZIP", "TOOL.ZIP"}));
    ExpectAllOpenInDosbox(areas, "mount e \"" + rig.cdpath("") + "\" -t cdrom");
}

TEST(LongNames, AreaListNamesLongFoldersByEitherName) {
    CdImport rig;
    WriteLongCd(rig);
    rig.cd("DIRS.TXT", "DEEP\\UTILITIES,Utilities\r\nWIN95_UTILITIES,Long name\r\nWIN95_~1,Alias\r\n"
                       "MY GAMES,Spaced\r\n");
    rig.run(0);
    std::vector<Area> areas = Written(rig);
    EXPECT_EQ(areas, (std::vector<Area>{
                         {"UTILITIE", "E:\\DEEP\\UTILIT~1\\", {"README~1.TXT", "TOOL.ZIP", "README~2.TXT"}},
                         {"WIN95_UT", "E:\\WIN95_~1\\", {"SETUP.EXE"}},
                         {"WIN95_~1", "E:\\WIN95_~1\\", {"SETUP.EXE"}},
                         {"MY_GAMES", "E:\\MYGAME~1\\", {"DOOM.ZIP"}},
                     }));
    ExpectAllOpenInDosbox(areas, "mount e \"" + rig.cdpath("") + "\" -t cdrom");
}

// An image of ISO level 1 holds WIN95_UT where the list names
// WIN95_UTILITIES: DOS cuts the name so before it looks, and so does the
// import, on every kind of image.
TEST(LongNames, AreaListFindsTheCutNameOnImages) {
    CdImport rig;
    rig.cd("DIRS.TXT", "WIN95_UTILITIES,Utilities\r\n");
    rig.cd("WIN95_UTILITIES/FILES.BBS", "SETUP.EXE    Setup\r\n");
    rig.cd("WIN95_UTILITIES/setup.exe", "4444");
    fs::path iso = fs::path(rig.cdpath("")).parent_path() / "level1.iso";
    ASSERT_TRUE(MakeIso(rig.cdpath(""), iso, "LONGCD"));
    for (const fs::path& image : {iso, MakeBinCue(iso, iso.parent_path() / "mode1", 1)}) {
        SCOPED_TRACE(image.filename().string());
        setenv("PELMO_DRIVE_E", image.c_str(), 1);
        dos_reset();
        rig.run(0);
        std::vector<Area> areas = Written(rig);
        EXPECT_EQ(areas, (std::vector<Area>{{"WIN95_UT", "E:\\WIN95_UT\\", {"SETUP.EXE"}}}));
        if (image == iso) ExpectAllOpenInDosbox(areas, "imgmount e \"" + image.string() + "\" -t iso");
        ClearBbs(rig);
    }
}

// An image made with long names (genisoimage -l): DOS cannot open them, and
// the log says so once, naming the first one met.
TEST(LongNames, ImageWithLongNamesIsNamedOnceInTheLog) {
    CdImport rig;
    rig.cd("WIN95_UTILITIES/FILES.BBS", "SETUP.EXE    Setup\r\n");
    rig.cd("WIN95_UTILITIES/setup.exe", "4444");
    rig.cd("OTHER_LONG_FOLDER/FILES.BBS", "A.ZIP        A\r\n");
    rig.cd("OTHER_LONG_FOLDER/a.zip", "1");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-l"}, std::vector<std::string>{"-iso-level", "2"}}) {
        SCOPED_TRACE(options.front());
        fs::path iso = fs::path(rig.cdpath("")).parent_path() / "long.iso";
        ASSERT_TRUE(MakeIso(rig.cdpath(""), iso, "LONGCD", {}, "", options));
        setenv("PELMO_DRIVE_E", iso.c_str(), 1);
        dos_reset();
        rig.run(4);
        std::vector<std::string> errors;
        for (const std::string& line : rig.loglines())
            if (line.rfind("! ", 0) == 0) errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("name \\OTHER_LONG_FOLDER is longer than 8.3, and DOS cannot open it"),
                  std::string::npos)
            << errors[0];
        ClearBbs(rig);
        rig.log.close();
        fs::remove("pelmo.log");
        rig.log.open(&rig.config);
    }
}

}  // namespace
