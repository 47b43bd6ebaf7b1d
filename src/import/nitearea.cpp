#include "import/nitearea.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/pasfunc.h"
#include "import/areaflow.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "platform/text/utf8to437.h"

namespace {

constexpr std::size_t maxbasename = sizeof(farearec::filename) - 1;

// The fourth word of the line, "" when it has fewer.
std::string FourthWord(const char* line) {
    std::string word;
    int count = 0;
    for (const char* c = line; *c != 0;) {
        while (*c == ' ') ++c;
        if (*c == 0) break;
        std::size_t length = std::strcspn(c, " ");
        if (++count == 4) return std::string(c, length);
        c += length;
    }
    return "";
}

// The word becomes a path and a file name as it stands: only a plain DOS
// name, without dots or path separators, may.
bool IsPlainName(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!dos_valid_name_character(c)) return false;
    return true;
}

}  // namespace

void NightOwlArea(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass) {
    char textdirectory[16];
    std::snprintf(textdirectory, sizeof textdirectory, "%c:\\TEXT\\", drive);
    int64_t areacount = FileCount(textdirectory) - 1;
    AreaTotals totals;
    {
        AreaFlow flow(drive, config, *definition, log, totals, pass);
        for (int64_t i = 0; flow.isopen() && i < areacount; ++i) {
            DosStep area;
            char textfile[80];
            CreateFileName(textdirectory, textfile, i);
            GetAreaInfo(textfile, drive, flow.begin(), log);
            flow.finish();
        }
    }
    log.cdsum(totals.areas, totals.files, totals.bytes);
}

void CreateFileName(const char* textdirectory, char* result, int64_t index) {
    std::snprintf(result, 80, "%sDIR%lld", textdirectory, static_cast<long long>(index + 1));
}

void GetAreaInfo(const char* file, char drive, farearec& area, Logfile& log) {
    DosTextInput text(file);
    if (!text.is_open()) {
        log.error((std::string("Unable To Open ") + file + (text.missing() ? "" : ": " + text.trouble())).c_str());
        ShowAreaTexts("", "");
        return;
    }
    bool utf8 = text.starts_in_utf8();
    char line[80];
    getline(text, line);
    if (utf8) utf8_to_cp437(line);
    trimstr(line);
    SetAreaName(area, line);
    // Row 6 shows the whole line as far as its field goes, also when the
    // name keeps only its start.
    std::string description = line;

    getline(text, line);
    std::string directory = FourthWord(line);
    char prefix[sizeof area.filename];
    pstringtoc(prefix, area.filename);
    std::string basename = prefix + directory;
    // The prefix comes from PELMO.CFG: it too must not lead out of the FA
    // folder.
    if (!IsPlainName(directory) || !IsPlainName(basename) || basename.size() > maxbasename) {
        log.error((std::string("No Valid Area Directory In ") + file).c_str());
        ShowAreaTexts(description.c_str(), "");
        return;
    }
    std::string path = std::string(1, drive) + ":\\" + directory + "\\";
    cstringtop(area.dlpath, path.c_str());
    cstringtop(area.filename, basename.c_str());
    ShowAreaTexts(description.c_str(), path.c_str());
}
