/*
 * Reads FAREAS.DAT into records and answers questions about single areas. ReadFareas and
 * FareasBytes are inverses: an image that was not changed gives back the same bytes, tail
 * included. Record counts come from the size of the .FA file alone, without opening it.
 */
#include "filebase/fareas.h"

#include <algorithm>
#include <cstring>

#include "core/pasfunc.h"
#include "filebase/areaplace.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

namespace {

constexpr unsigned char pelmoareaflag = 0x08;
constexpr std::size_t longestbasename = 8;

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    DosFile file;
    if (!file.open(path.c_str(), "rb")) return false;
    long length = file.length();
    if (length < 0) return false;
    bytes.resize(static_cast<std::size_t>(length));
    // Cut to what was really read, so that a short read leaves no zero bytes at the end.
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return true;
}

bool ReadFareas(const std::string& path, FareasImage& image) {
    // Cleared first, so that an early return never leaves the records of a previous read.
    image = FareasImage{};
    uint32_t size = 0;
    int32_t mtime = 0;
    if (!dos_file_info(path.c_str(), &size, &mtime)) return true;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    image.present = true;
    // With records of 411 bytes, a file of 1000 gives 2 whole records and a tail of 178 bytes.
    std::size_t whole = bytes.size() / sizeof(farearec);
    image.areas.resize(whole);
    if (whole > 0) std::memcpy(image.areas.data(), bytes.data(), whole * sizeof(farearec));
    image.tail = bytes.substr(whole * sizeof(farearec));
    return true;
}

std::string FareasBytes(const std::vector<farearec>& areas, const std::string& tail) {
    std::string bytes(areas.size() * sizeof(farearec), '\0');
    if (!areas.empty()) std::memcpy(bytes.data(), areas.data(), bytes.size());
    return bytes + tail;
}

bool MadeByPelmo(const farearec& area) { return (area.flags & pelmoareaflag) != 0; }

std::string BaseName(const farearec& area) { return pstringtext(area.filename); }

bool PlainDosBaseName(const std::string& name) {
    // The empty name needs its own test, since all_of is true for an empty range.
    return !name.empty() && name.size() <= longestbasename &&
           std::all_of(name.begin(), name.end(), dos_valid_name_character);
}

long FileRecordCount(const farearec& area) {
    if (!AreaFilesReachable(area)) return -1;
    uint32_t size = 0;
    int32_t mtime = 0;
    if (!dos_file_info(AreaFilePath(area, ".FA").c_str(), &size, &mtime)) return -1;
    // The division drops a record that was cut off at the end.
    return static_cast<long>(size / sizeof(fbrec));
}

std::string RecordFileName(const fbrec& record) {
    std::string name;
    for (char c : pstringtext(record.fbname))
        if (c != ' ') name += c;
    return name;
}
