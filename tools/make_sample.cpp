// Writes the settings of the bundled sample with the program's own
// SaveConfig: PELMO.CFG and CDDEFS.CFG in bbs/PELMO (C:\PELMO) defining
// one CD format of each kind for the sample CDs on drives E: to J:, and
// bbs/TG/CONFIG.TG holding just the fields PELMO reads; and the archives
// of the sample CD of the archive description search (cd/archives, J:).
// Usage: make_sample EXAMPLESDIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "config/cfgprog.h"
#include "core/init.h"
#include "core/linklist.h"
#include "support/archives.h"

namespace {

struct sampledefinition {
    const char* name;
    int16_t format;
    const char* areafile;
    int16_t arealineskip;
};

// The names fit the selection window of the import front end (27 cells).
// Every sample CD describes its files in FILES.BBS: the name padded to
// column 14, continuation lines indented to the same column.
constexpr sampledefinition definitions[] = {
    {"Sample E: DIRS.TXT, comma", 0, "DIRS.TXT", 2},
    {"Sample F: AREAS.LST, spaces", 1, "AREAS.LST", 0},
    {"Sample G: Night Owl", 2, "", 0},
    {"Sample H: DIRNAME/DIRPATH", 3, "", 0},
    {"Sample I: Recursive search", 4, "", 0},
    {"Sample J: Archive search", 5, "", 0},
};

void Copy(char* field, std::size_t width, const char* text) {
    std::strncpy(field, text, width - 1);
    field[width - 1] = '\0';
}
template <std::size_t width>
void Copy(char (&field)[width], const char* text) {
    Copy(field, width, text);
}

void SampleConfig(genconfigstruct* config, node** head) {
    Copy(config->tgconfig, "C:\\TG\\CONFIG.TG");
    Copy(config->logpath, "C:\\PELMO\\PELMO.LOG");
    Copy(config->falocation, "C:\\TG\\FA\\");
    config->gifspec = -1;
    config->runindex = -1;
    for (const sampledefinition& sample : definitions) {
        node* item = NewNode();
        InitNewNode(&item);
        Copy(item->formatname, sample.name);
        Copy(item->areafile, sample.areafile);
        item->format = sample.format;
        item->arealineskip = sample.arealineskip;
        Copy(item->descfile, "FILES.BBS");
        item->descpos = 14;
        item->extdescpos = 14;
        Insert(head, &item);
    }
}

// CONFIG.TG: the data path as a length-prefixed string at offset 2, and
// the index limits in units of 8 areas: 40 file areas, 200 others.
bool WriteConfigTg(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes(1242, 0);
    const char datapath[] = "C:\\TG\\DATA\\";
    bytes[2] = static_cast<unsigned char>(std::strlen(datapath));
    std::memcpy(&bytes[3], datapath, std::strlen(datapath));
    bytes[1238] = 5;
    bytes[1240] = 25;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

// Archives that carry their own descriptions (FILE_ID.DIZ), one without,
// and a FILES.BBS that describes it; a read-me in the root, which becomes
// the area ROOT.
bool WriteArchiveCd(const std::filesystem::path& cd) {
    bool written = Write(cd / "readme.txt", "The sample CD of the archive description search.\r\n");
    written = Write(cd / "games" / "galaxy.zip",
                    ZipArchive({{"GALAXY.EXE", std::string(2000, '\x90')},
                                {"FILE_ID.DIZ", "     GALAXY WARS v2.1\r\n\r\nShoot the aliens before they\r\n"
                                                "land. 12 levels, VGA, Sound Blaster.\r\n"}})) &&
              written;
    written = Write(cd / "games" / "mazes.zip",
                    ZipArchive({{"file_id.diz",
                                 "Mazes 1.0 - a labyrinth game for two players on one keyboard, with a "
                                 "level editor\r\n",
                                 false},
                                {"MAZES.COM", std::string(500, '\xC3')}})) &&
              written;
    written = Write(cd / "games" / "chess.lzh",
                    LzhArchive({{"CHESS.EXE", "MZ chess"}, {"FILE_ID.DIZ", "Chess for DOS, 3 levels\r\n"}})) &&
              written;
    written = Write(cd / "utils" / "sort.zip",
                    ZipArchive({{"FILE_ID.DIZ", "Sort \xE2\x80\x93 a fast, na\xC3\xAFve line sorter\n"},
                                {"SORT.EXE", "MZ sort"}})) &&
              written;
    written = Write(cd / "utils" / "unzip.zip", ZipArchive({{"UNZIP.EXE", "MZ unzip"}})) && written;
    written = Write(cd / "utils" / "files.bbs", "UNZIP.ZIP    Unzip 5.52, the zip extractor\r\n") && written;
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample EXAMPLESDIR\n");
        return 2;
    }
    std::filesystem::path bbs = std::filesystem::absolute(argv[1]) / "bbs";
    std::filesystem::current_path(bbs / "PELMO");
    std::filesystem::remove("PELMO.CFG");
    genconfigstruct config{};
    node* head = nullptr;
    CreateList(&head);
    LoadConfig(&config, &head);  // the defaults, PELMO.CFG being gone
    DestroyList(&head);
    CreateList(&head);
    SampleConfig(&config, &head);
    bool saved = SaveConfig(&config, &head).empty();
    DestroyList(&head);
    saved = WriteConfigTg(bbs / "TG" / "CONFIG.TG") && saved;
    saved = WriteArchiveCd(bbs.parent_path() / "cd" / "archives") && saved;
    if (!saved) std::fprintf(stderr, "make_sample: the sample settings could not all be written\n");
    return saved ? 0 : 1;
}
