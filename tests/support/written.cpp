/*
 * Walks FAREAS.DAT record by record and, for each area, the .FA file that its filename field
 * names. Records are copied out of the raw bytes with memcpy, and a tail shorter than one record
 * is ignored.
 */
#include "support/written.h"

#include <cstring>

#include "core/records.h"
#include "import/fbrecord.h"

namespace {

std::string PascalText(const unsigned char* field) {
    // The first byte is the length, the text follows: 3, 'O', 'W', 'N' gives OWN, whatever bytes
    // come after.
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

}  // namespace

WrittenNames Written(const CdImport& rig) {
    WrittenNames written;
    std::string fareas = rig.bbs("DATA/FAREAS.DAT");
    for (std::size_t at = 0; at + sizeof(farearec) <= fareas.size(); at += sizeof(farearec)) {
        farearec area;
        std::memcpy(&area, fareas.data() + at, sizeof area);
        std::string dlpath = PascalText(area.dlpath);
        written.labels.push_back(PascalText(area.cdlabel));
        written.paths.push_back(dlpath + "NUL");
        std::string fa = rig.bbs("FA/" + PascalText(area.filename) + ".FA");
        for (std::size_t record = 0; record + sizeof(fbrec) <= fa.size(); record += sizeof(fbrec)) {
            fbrec file;
            std::memcpy(&file, fa.data() + record, sizeof file);
            // Telegard keeps the name padded to 8.3 with blanks: "DOOM    .ZIP".
            std::string name = PascalText(file.fbname);
            std::erase(name, ' ');
            written.paths.push_back(dlpath + name);
        }
    }
    return written;
}
