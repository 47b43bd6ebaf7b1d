/*
 * Turns the folders of one CD into areas: a linked list of them is built first, then ImportFolders
 * goes through it with HoldsFiles and importarchives as its callbacks. The totals it gathers end
 * up in the log's summary line.
 */
#include "import/archdesc.h"

#include <cstdio>
#include <string>

#include "core/linklist.h"
#include "core/pasfunc.h"
#include "import/filedesc.h"
#include "import/imptdesc.h"
#include "import/recusiv.h"
#include "platform/dos/dosfs.h"

namespace {

// The root of the CD first: a root that holds files is an area too.
snode* WalkCD(char drive) {
    snode* list;
    CreateList(&list);
    snode* root = NewSnode();
    std::snprintf(root->path, sizeof root->path, "%c:\\", drive);
    Insert(&list, &root);
    // The root has to be in the list before this call, because the search takes its start path
    // from the list's head.
    recsrch(list->path, &list);
    return list;
}

}  // namespace

// The folder must end in a backslash, since the pattern is appended as it is: "E:\GAMES\" gives
// "E:\GAMES\*.*". A folder with nothing but subfolders gives false.
bool HoldsFiles(const char* folder, const node& definition) {
    std::string pattern = std::string(folder) + "*.*";
    dos_ffblk entry;
    for (int found = dos_findfirst(pattern.c_str(), &entry, FA_NAMESONLY); found == 0; found = dos_findnext(&entry))
        if ((entry.attrib & FA_DIREC) == 0 && !IsDescriptionList(entry.name, definition.descfile)) return true;
    return false;
}

void archives(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass) {
    snode* list = WalkCD(drive);
    AreaTotals totals;
    ImportFolders(drive, config, *definition, log, totals, list, HoldsFiles, importarchives, pass);
    DestroyList(&list);
    log.cdsum(totals.areas, totals.files, totals.bytes);
}

int16_t importarchives(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                       Logfile& log, FilePass& pass) {
    char folder[sizeof area.dlpath];
    pstringtoc(folder, area.dlpath);
    FolderFiles inside(folder, definition.descfile);
    // Zero makes AreaFlow drop the area without writing a record.
    if (inside.empty()) return 0;
    return importfolder(config, area, definition, inside, files, bytes, log, pass);
}
