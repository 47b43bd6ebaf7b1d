/*
 * Fills the .FA record of a file, appends it together with its .FAD entry, and reads names back
 * from an existing .FA. OpenTGFiles has to succeed before WriteDesc is called, and WriteDesc
 * itself sets descoffset and desclength, so callers need not. The two files must grow in step,
 * because a record points to its description by byte offset.
 */
#include "import/fbrecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/pasfunc.h"
#include "platform/clock.h"

namespace {

constexpr char nodescription[] = "<No Description Available>";
constexpr std::size_t fbnamelength = fbnamefieldlength;

// Closes whichever file of the pair did open and logs its name, so that a failed OpenTGFiles
// leaves neither open.
void ReportOpened(DosFile& file, Logfile& log) {
    if (!file.is_open()) return;
    log.error(file.name().c_str());
    file.close();
}

}  // namespace

fbnamefield RecordName(const fbrec& record) {
    fbnamefield name{};
    std::memcpy(name.data(), record.fbname, name.size());
    return name;
}

// The records may come from a FAREAS.DAT that is damaged: each field is
// taken no further than its capacity.
std::string AreaFilePath(const farearec& area, const char* extension) {
    return pstringtext(area.falocation) + pstringtext(area.filename) + extension;
}

std::vector<fbnamefield> AreaFileNames(const farearec& area, int64_t* missing) {
    std::vector<fbnamefield> names;
    if (missing != nullptr) *missing = 0;
    DosFile fa;
    if (!fa.open(AreaFilePath(area, ".FA").c_str(), "rb")) return names;
    // A short read ends the loop, so a partial record at the end of the file yields no name.
    for (fbrec record{}; fa.read(&record, sizeof record) == sizeof record;) {
        names.push_back(RecordName(record));
        if (missing != nullptr && record.filesize == 0 && record.filedate == 0) ++*missing;
    }
    return names;
}

void StampFileRec(fbrec& record) {
    // One clock reading serves both fields, so the two times of a record are equal.
    int32_t now = static_cast<int32_t>(clock_now());
    record.importtime = now;
    record.importtime2 = now;
}

// The name, size, file date, description fields and reserved bytes are left as the caller has
// them.
void InitFileRec(fbrec& record, genconfigstruct& config) {
    StampFileRec(record);
    // freedl goes into bit 0 and notime into bit 1, and bits 2 and 3 are set every time: freedl 1
    // with notime 0 gives 0x0D.
    record.fileflags = static_cast<unsigned char>((config.freedl & 1) | ((config.notime & 1) << 1) | 0x0C);
    cstringtop(record.uploader, config.uploader);
    record.unknown36 = record.unknown38 = record.unknown77 = record.unknown79 = 0;
}

void ConstructFilename(farearec& area, node& definition, char* path) {
    char dlpath[256];
    pstringtoc(dlpath, area.dlpath);
    std::string joined = std::string(dlpath) + definition.descfile;
    // A longer path is cut to 79 characters, not refused, which leaves the last of the 80 bytes
    // for the terminator.
    std::size_t length = std::min<std::size_t>(joined.size(), 79);
    std::memcpy(path, joined.c_str(), length);
    path[length] = '\0';
}

int16_t OpenTGFiles(farearec& area, DosFile& fa, DosFile& fad, Logfile& log) {
    fa.open(AreaFilePath(area, ".FA").c_str(), "ab");
    fad.open(AreaFilePath(area, ".FAD").c_str(), "ab");
    if (fa.is_open() && fad.is_open()) return -1;
    log.error("Unable To Open Telegard FA/FAD Files");
    ReportOpened(fa, log);
    ReportOpened(fad, log);
    return 0;
}

bool WriteDesc(fbrec& record, char* description, DosFile& fa, DosFile& fad) {
    return WriteDesc(record, description, description != nullptr ? std::strlen(description) : 0, fa, fad);
}

bool WriteDesc(fbrec& record, const char* description, std::size_t length, DosFile& fa, DosFile& fad) {
    const char* text = length > 0 ? description : nodescription;
    if (length == 0) length = std::strlen(nodescription);
    length = std::min(length, maxdesclength);
    // Both lengths are taken before anything is written: fadlength is where the new entry will
    // start, and the two together are the sizes to return to when a write fails.
    long falength = fa.length();
    long fadlength = fad.length();
    record.descoffset = static_cast<int32_t>(fadlength);
    record.desclength = static_cast<int16_t>(length);

    // On the stack: a block from the heap, cleared first, for every file
    // of a CD cost more than the copying.
    std::array<char, 1 + fbnamelength + maxdesclength> entry;
    // An entry is the length byte 12, the 12 name characters without the record's own length byte,
    // then the text. A description of 100 characters takes 113 bytes, while desclength says 100.
    entry[0] = static_cast<char>(fbnamelength);
    std::memcpy(entry.data() + 1, record.fbname + 1, fbnamelength);
    std::memcpy(entry.data() + 1 + fbnamelength, text, length);
    if (fa.write(&record, sizeof record) && fad.write(entry.data(), 1 + fbnamelength + length)) return true;
    // Half a pair would point the file base at a description that is not
    // there: both files go back to where they were.
    fa.truncate(falength);
    fad.truncate(fadlength);
    return false;
}
