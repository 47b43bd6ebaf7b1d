/*
 * Sets up a scratch BBS and CD as drives C: and E:, runs the import on them and gives back what it
 * wrote. The constructor prepares folders, drive variables, clock, configuration and log in that
 * order, and the destructor undoes the drives and the clock. Separate helpers build the expected
 * area and file records field by field for comparison with the written bytes. A guard class lowers
 * the process's file size limit so that writes fail partway.
 */
#include "support/cdimport.h"

#include <sys/resource.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "import/import.h"
#include "platform/clock.h"
#include "platform/dos/dosfs.h"
#include "support/screen.h"

namespace {

void Pin() {
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ here, before any time is converted.
    tzset();
    clock_pin(pinnedtime);
}

std::string Little(uint32_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

CdImport::CdImport() {
    std::filesystem::create_directories(scratch.path() / "bbs" / "DATA");
    std::filesystem::create_directories(scratch.path() / "bbs" / "FA");
    std::filesystem::create_directories(scratch.path() / "cd");
    setenv("PELMO_DRIVE_C", (scratch.path() / "bbs").c_str(), 1);
    setenv("PELMO_DRIVE_E", (scratch.path() / "cd").c_str(), 1);
    // The drive variables are set before this, so that nothing kept from an earlier mapping
    // outlives them.
    dos_reset();
    Pin();
    const std::string datapath = "C:\\DATA\\";
    // The data path is a length-prefixed string at offset 2: two zero bytes, the length 8, then
    // the eight characters of C:\DATA\, with zeros for the rest.
    scratch.write("bbs/CONFIG.TG",
                  std::string(2, '\0') + static_cast<char>(datapath.size()) + datapath + std::string(1300, '\0'));

    std::strcpy(config.tgconfig, "C:\\CONFIG.TG");
    std::strcpy(config.logpath, "pelmo.log");
    std::strcpy(config.uploader, "SYSOP");
    config.loggeneral = config.logerrors = config.logarea = config.logcd = -1;
    std::strcpy(config.falocation, "C:\\FA\\");
    std::strcpy(definition.formatname, "Test CD");
    std::strcpy(definition.areafile, "DIRS.TXT");
    std::strcpy(definition.descfile, "FILES.BBS");
    definition.descpos = 14;
    definition.extdescpos = 31;
    // Opened last, since the log's path and switches in `config` must be filled in first.
    log.open(&config);
}

CdImport::~CdImport() {
    // Closed here and not left to the members' destructors: `scratch` is declared after `log`, so
    // the scratch folder's destructor runs before the log's.
    log.close();
    clock_unpin();
    unsetenv("PELMO_DRIVE_C");
    unsetenv("PELMO_DRIVE_E");
    dos_reset();
}

void CdImport::cd(const std::string& relative, const std::string& bytes) const {
    scratch.write("cd/" + relative, bytes);
    // The times are set after the write, which would otherwise leave the file with the current
    // time.
    utimbuf times{filetime, filetime};
    utime(cdpath(relative).c_str(), &times);
}

void CdImport::cdfolder(const std::string& relative) const {
    std::filesystem::create_directories(scratch.path() / "cd" / relative);
}

std::string CdImport::bbspath(const std::string& relative) const {
    return (scratch.path() / "bbs" / relative).string();
}
std::string CdImport::cdpath(const std::string& relative) const { return (scratch.path() / "cd" / relative).string(); }
std::string CdImport::bbs(const std::string& relative) const { return scratch.read("bbs/" + relative); }

void CdImport::run(int16_t format) {
    definition.format = format;
    ClearWholeScreen();
    node* chosen = &definition;
    Import(chosen, 'E', &config, log);
    dos_reset();  // the next run sees the folders afresh
}

std::vector<std::string> CdImport::loglines() const {
    std::string text = scratch.read("pelmo.log");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by CR LF counts as a line; a rest without it is left out.
    // "\r\nhead\r\none\r\n" splits into an empty line, "head" and "one", and only "one" is
    // returned.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The blank line and the header of the run come first.
    if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}

// Takes capacity + 1 bytes: the length, the text, then zeros. "ab" in a capacity of 4 gives 02 61
// 62 00 00. The text must fit the capacity, as a longer one would lengthen the field and shift all
// that follows it in a record.
std::string Pascal(const std::string& text, std::size_t capacity) {
    std::string field(capacity + 1, '\0');
    field[0] = static_cast<char>(text.size());
    field.replace(1, text.size(), text);
    return field;
}

// A record is 411 bytes as long as each string fits its field; the five access strings alone take
// 205 of them.
std::string AreaRecord(const AreaFields& area) {
    std::string record = Pascal(area.name, 40) + Pascal(area.filename, 8) + Pascal("", 8) + Pascal(area.dlpath, 40) +
                         Pascal("None", 4) + std::string(1, '\x08');
    for (int acs = 0; acs < 5; ++acs) record += Pascal("", 40);
    record += std::string(1, '\0') + Pascal("", 11) + Little(static_cast<uint32_t>(pinnedtime), 4) +
              Pascal("C:\\FA\\", 40) + std::string(2 + 40, '\0');
    return record;
}

// A record is 93 bytes. Of the three times in a row, only the middle one is the file's own `date`;
// the others are the pinned moment of the import. Signed values are cast to unsigned of the same
// width, so a length of -1 becomes FF FF.
std::string FaRecord(const std::string& fbname, int32_t offset, int16_t length, int32_t size, int32_t date) {
    std::string record = Pascal(fbname, 12) + Little(static_cast<uint32_t>(offset), 4) +
                         Little(static_cast<uint16_t>(length), 2) + Little(static_cast<uint32_t>(size), 4) +
                         Little(static_cast<uint32_t>(pinnedtime), 4) + Little(static_cast<uint32_t>(date), 4) +
                         Little(static_cast<uint32_t>(pinnedtime), 4) + std::string(1, '\x0C') + std::string(4, '\0') +
                         Pascal("SYSOP", 36) + std::string(16, '\0');
    return record;
}

// Nothing is padded here: the record is one fixed byte, then both strings as they are.
std::string FadRecord(const std::string& fbname, const std::string& text) { return "\x0C" + fbname + text; }

// Only the soft limit changes. The hard limit stays, which lets an ordinary process raise the soft
// one again in the destructor.
FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedlimit = limit.rlim_cur;
    // Past the limit a write fails instead of ending the process.
    savedhandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = savedlimit;
    // The limit goes back up before the signal's handler returns, so no write in between can raise
    // SIGXFSZ with its default action.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedhandler);
}
