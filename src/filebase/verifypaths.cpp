#include "filebase/verifypaths.h"

#include "core/pasfunc.h"
#include "filebase/fareas.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

namespace {

// The drive letter of a download path, 0 for a path without one.
char DriveOf(const std::string& path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return 0;
    char letter = dos_upcase(path[0]);
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

// The CD of the record is in its drive: the drive's label is the record's
// CD label, or neither has one.
bool CdInItsDrive(char letter, const farearec& record) {
    if (!dos_drive_exists(letter - 'A')) return false;
    return dos_upper(GetVolumeLabel(letter)) == dos_upper(pstringtext(record.cdlabel));
}

// Whether DOS opens the path by the very names it gives: each of them one
// the emulator shows (a path through a name it shows otherwise, or
// through nothing, does not open).
bool OpensAsWritten(const std::string& path, std::string& reached) {
    reached = dos_reached_path(path.c_str());
    return !reached.empty() && dos_upper(reached) == dos_upper(path);
}

}  // namespace

std::vector<path_problem> PathCheck::area(const farearec& record, const std::vector<fbrec>& files) {
    std::vector<path_problem> problems;
    if (record.dlpath[0] >= sizeof record.dlpath) return problems;  // named as a broken field already
    std::string path = pstringtext(record.dlpath);
    char letter = DriveOf(path);
    if (letter == 0) return problems;
    if (!CdInItsDrive(letter, record)) {
        ++away;
        return problems;
    }
    std::string reached;
    if (!OpensAsWritten(path, reached)) {
        std::string shown = reached.empty() ? "no folder of that name" : "it as " + reached;
        problems.push_back({true, "download path " + path + " does not open inside " + dos_emulator_name() +
                                      " (the drive shows " + shown + "); run /R and /B for this area"});
        return problems;
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        std::string name = RecordFileName(files[index]);
        if (OpensAsWritten(path + name, reached)) continue;
        std::string held = dos_real_name((path + name).c_str());
        if (held.empty()) continue;  // not on the CD: a warning of its own
        std::string shown = reached.empty() ? "by no name DOS opens" : "as " + reached.substr(path.size());
        problems.push_back({true, "file " + std::to_string(index + 1) + " " + name + ": " + dos_emulator_name() +
                                      " shows the CD's " + held + " " + shown + ", so Telegard cannot open it"});
    }
    return problems;
}

std::string PathCheck::notchecked() const {
    if (away == 0) return "";
    return std::to_string(away) + (away == 1 ? " area" : " areas") + " not checked: their CD is not in its drive";
}
