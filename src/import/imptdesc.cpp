#include "import/imptdesc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "platform/clock.h"

// --- File base records ----------------------------------------------------------

namespace {

constexpr char nodescription[] = "<No Description Available>";
constexpr std::size_t fbnamelength = 12;

// The area's .FA or .FAD file: falocation and the base name joined as they
// are, as Telegard joins them.
std::string AreaFile(const farearec& area, const char* extension) {
    char location[256], name[256];
    pstringtoc(location, area.falocation);
    pstringtoc(name, area.filename);
    return std::string(location) + name + extension;
}

void ReportOpened(DosFile& file, Logfile& log) {
    if (!file.is_open()) return;
    log.error(file.name().c_str());
    file.close();
}

}  // namespace

void InitFileRec(fbrec& record, genconfigstruct& config) {
    int32_t now = static_cast<int32_t>(clock_now());
    record.importtime = now;
    record.importtime2 = now;
    record.fileflags = static_cast<unsigned char>((config.freedl & 1) | ((config.notime & 1) << 1) | 0x0C);
    cstringtop(record.uploader, config.uploader);
    record.unknown36 = record.unknown38 = record.unknown77 = record.unknown79 = 0;
}

void ConstructFilename(farearec& area, node& definition, char* path) {
    char dlpath[256];
    pstringtoc(dlpath, area.dlpath);
    std::string joined = std::string(dlpath) + definition.descfile;
    std::size_t length = std::min<std::size_t>(joined.size(), 79);
    std::memcpy(path, joined.c_str(), length);
    path[length] = '\0';
}

int16_t OpenTGFiles(farearec& area, DosFile& fa, DosFile& fad, Logfile& log) {
    fa.open(AreaFile(area, ".FA").c_str(), "ab");
    fad.open(AreaFile(area, ".FAD").c_str(), "ab");
    if (fa.is_open() && fad.is_open()) return -1;
    log.error("Unable To Open Telegard FA/FAD Files");
    ReportOpened(fa, log);
    ReportOpened(fad, log);
    return 0;
}

bool WriteDesc(fbrec& record, char* description, DosFile& fa, DosFile& fad) {
    const char* text = description != nullptr && *description != '\0' ? description : nodescription;
    std::size_t length = std::min(std::strlen(text), maxdesclength);
    long falength = fa.length();
    long fadlength = fad.length();
    record.descoffset = static_cast<int32_t>(fadlength);
    record.desclength = static_cast<int16_t>(length);

    std::vector<char> entry(1 + fbnamelength + length);
    entry[0] = static_cast<char>(fbnamelength);
    std::memcpy(entry.data() + 1, record.fbname + 1, fbnamelength);
    std::memcpy(entry.data() + 1 + fbnamelength, text, length);
    if (fa.write(&record, sizeof record) && fad.write(entry.data(), entry.size())) return true;
    // Half a pair would point the file base at a description that is not
    // there: both files go back to where they were.
    fa.truncate(falength);
    fad.truncate(fadlength);
    return false;
}
