/*
 * Pairs each line of DIRNAME.TXT with the line at the same place in DIRPATH.TXT and makes one area
 * of each pair. dirname takes a record from the flow's begin, has GetDirNameAreaInfo fill it, and
 * hands it on with finish. The flow is given the totals, which are logged after both lists are
 * done.
 */
#include "import/dirname.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "import/areaflow.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/utf8to437.h"

void dirname(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass) {
    char namespath[16], pathspath[16];
    std::snprintf(namespath, sizeof namespath, "%c:\\DIRNAME.TXT", drive);
    std::snprintf(pathspath, sizeof pathspath, "%c:\\DIRPATH.TXT", drive);
    DosTextInput names(namespath), paths(pathspath);
    bool utf8 = names.starts_in_utf8();
    AreaTotals totals;
    {
        AreaFlow flow(drive, config, *definition, log, totals, pass);
        char nameline[80], pathline[80];
        int64_t number = 0;
        while (flow.isopen()) {
            DosStep area;
            // Both lines are read each time, so that the pairs stay matched.
            bool named = getline(names, nameline);
            bool pathed = getline(paths, pathline);
            // The shorter list ends the import: a name without a path, or a path without a name,
            // makes no area.
            if (!named || !pathed) break;
            // Only the name is converted; the path line keeps the bytes the list holds.
            if (utf8) utf8_to_cp437(nameline);
            GetDirNameAreaInfo(nameline, pathline, drive, flow.begin(), config, log);
            flow.finish(AreaFlow::listline{"DIRPATH.TXT", ++number});
        }
        LogListTrouble(names, namespath, log);
        LogListTrouble(paths, pathspath, log);
    }
    log.cdsum(totals.areas, totals.files, totals.bytes);
}

void GetDirNameAreaInfo(char* nameline, const char* pathline, char drive, farearec& area, genconfigstruct* config,
                        Logfile& log) {
    std::string namepath = std::string(1, drive) + ":" + pathline;
    // Always a closing backslash, also after one that the line has.
    std::string path = namepath + "\\";
    SetAreaDirectory(area, namepath.c_str(), path.c_str(), config, log);
    std::string kept = SetAreaName(area, nameline);
    ShowAreaTexts(kept.c_str(), path.c_str());
}
