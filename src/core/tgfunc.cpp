/*
 * Locates CONFIG.TG by probing folders and decodes a few fields at fixed offsets in its first 8612
 * bytes. Each getter reads the file anew through ReadTGConfig, which ends the program when the
 * open fails, so a caller that wants the problem on its own stream asks TGConfigProblem first. The
 * buffer has its full size however short the file is, which keeps the fixed offsets inside it.
 */
#include "core/tgfunc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/exitstatus.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/terminalexit.h"

namespace {

// PELMO reads no further into CONFIG.TG than this; a shorter file reads as
// zeros past its end.
constexpr std::size_t configreadsize = 8612;
// The path is length-prefixed: its length byte is at 2 and its characters start at 3.
constexpr std::size_t datapathoffset = 2;
constexpr std::size_t datapathlongest = 79;
constexpr std::size_t filelimitoffset = 1238;
constexpr std::size_t otherlimitoffset = 1240;

std::vector<unsigned char> ReadTGConfig(const char* configpath, std::size_t* length = nullptr) {
    DosFile file;
    if (!file.open(configpath, "rb")) {
        // The sysop must be able to read the message: the terminal is given
        // back before it is printed.
        terminal_exit(exitnoconfigtg, std::string("\nFile Not Found: ") + configpath + "\n", stdout);
    }
    std::vector<unsigned char> data(configreadsize, 0);
    std::size_t got = file.read(data.data(), data.size());
    if (length != nullptr) *length = got;
    return data;
}

// The word is stored low byte first. After the shift only 16 bits are kept and read as signed: 100
// gives 800, 4096 gives -32768.
int16_t LimitAt(const std::vector<unsigned char>& data, std::size_t offset) {
    auto word = static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
    return static_cast<int16_t>(static_cast<uint16_t>(word << 3));
}

// Attribute 0 asks the DOS search for normal files, so a folder of that name does not count.
bool OrdinaryFileExists(const std::string& path) {
    dos_ffblk block;
    return dos_findfirst(path.c_str(), &block, 0) == 0;
}

}  // namespace

std::string FindTGConfig() {
    for (const char* variable : {"TELEGARD", "BBS", "TG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr) continue;
        std::string candidate = value;
        // "C:\TG" and "C:\TG\" both lead to "C:\TG\CONFIG.TG". The empty test comes first because
        // back() needs a character.
        if (candidate.empty() || candidate.back() != '\\') candidate += '\\';
        candidate += "CONFIG.TG";
        // A variable that is set but leads to no file does not end the search: the next one is
        // tried.
        if (OrdinaryFileExists(candidate)) return candidate;
    }
    // Without a current drive the root of this system stands for it.
    int drive = dos_getdisk();
    // Drive 2 gives "C:\TELEGARD\CONFIG.TG", a negative one "\TELEGARD\CONFIG.TG".
    std::string candidate = drive < 0 ? "" : std::string(1, static_cast<char>('A' + drive)) + ":";
    candidate += "\\TELEGARD\\CONFIG.TG";
    return OrdinaryFileExists(candidate) ? candidate : "";
}

std::string GetTGDataPath(const char* configpath) {
    std::vector<unsigned char> data = ReadTGConfig(configpath);
    // Whatever the length byte claims, the path ends at offset 81 at the latest.
    std::size_t length = std::min<std::size_t>(data[datapathoffset], datapathlongest);
    // As a C string: a zero inside the stated length ends the path.
    const char* characters = reinterpret_cast<const char*>(data.data() + datapathoffset + 1);
    return std::string(characters, strnlen(characters, length));
}

bool GetTGAreaLimits(const char* configpath, int16_t* otherlimit, int16_t* filelimit) {
    std::size_t length = 0;
    std::vector<unsigned char> data = ReadTGConfig(configpath, &length);
    *otherlimit = LimitAt(data, otherlimitoffset);
    *filelimit = LimitAt(data, filelimitoffset);
    // The later word takes bytes 1240 and 1241, so a read of 1242 bytes holds both limits.
    return length >= otherlimitoffset + 2;
}

std::string DataFolderProblem(const std::string& datapath) {
    if (!dos_host_path(datapath.c_str()).empty()) return "";
    std::string drive = datapath.size() >= 2 && datapath[1] == ':' ? "drive " + datapath.substr(0, 2) : "its drive";
    return "the data folder " + datapath + " is not on " + drive +
           " (missing, or a symbolic link leads it out of the drive, outside every drive)";
}

std::string TGConfigProblem(const char* configpath) {
    // Tested before the search, so that an unset path gets its own message and not "File Not
    // Found" with no name after it.
    if (configpath[0] == '\0') return "the Telegard path in /C is empty: set CONFIG.TG's place there";
    if (!OrdinaryFileExists(configpath)) return std::string("File Not Found: ") + configpath;
    return "";
}
