/*
 * Imports a CD folder by folder. recsrch first gathers the paths of the folders below the root,
 * without the root itself, and ImportFolders then goes down that list and makes an area of each
 * folder its isarea test accepts. recursive joins the two for folders that hold a description
 * list, owns the list from CreateList to DestroyList, and logs the totals at the end.
 */
#include "import/recusiv.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/linklist.h"
#include "core/pasfunc.h"
#include "import/areaflow.h"
#include "import/imptdesc.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"

namespace {

// One byte of the element's path is kept for the terminator that Append copies along.
constexpr std::size_t maxlistpath = sizeof(snode::path) - 1;

// Appends below `last` (the list's last element, null for an empty list),
// so that the walk does not go through the whole list for every folder.
void Append(snode** list, snode** last, const std::string& path) {
    snode* item = NewSnode();
    std::memcpy(item->path, path.c_str(), path.size() + 1);
    snode* added = item;
    // An empty list has no last element to insert below, so the first one goes in through the
    // list's own head.
    Insert(*last != nullptr ? last : list, &item);
    *last = added;
}

// The directory must end in a backslash, as names are joined straight to it: "E:\" and GAMES give
// "E:\GAMES\". A folder is listed before its subfolders, and those before its next sibling.
void Walk(const char* directory, snode** list, snode** last) {
    std::string pattern = std::string(directory) + "*.*";
    dos_ffblk entry;
    for (int found = dos_findfirst(pattern.c_str(), &entry, FA_DIREC | FA_NAMESONLY | FA_FOLDERSONLY); found == 0;
         found = dos_findnext(&entry)) {
        // A link may lead back up the tree, and the walk would not end.
        if ((entry.attrib & FA_DIREC) == 0 || entry.link) continue;
        // Following "." would walk the same folder again under an ever longer path.
        if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
        std::string path = std::string(directory) + entry.name + "\\";
        // Too deep for a list element; nothing below it fits either.
        if (path.size() > maxlistpath) continue;
        Append(list, last, path);
        ShowAreaTexts("Searching For Directories...", path.c_str());
        Walk((*last)->path, list, last);
    }
}

}  // namespace

void recursive(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass) {
    snode* list;
    CreateList(&list);
    AreaTotals totals;
    char root[4] = {drive, ':', '\\', 0};
    recsrch(root, &list);
    impt(drive, config, definition, log, totals, list, pass);
    DestroyList(&list);
    log.cdsum(totals.areas, totals.files, totals.bytes);
}

void recsrch(const char* directory, snode** list) {
    // The list may already hold elements; its end is looked for once, and Walk keeps it up to date
    // from there.
    snode* last = *list;
    while (last != nullptr && last->next != nullptr) last = last->next;
    Walk(directory, list, &last);
}

namespace {

bool HoldsDescriptionList(const char* folder, const node& definition) {
    std::string listpath = std::string(folder) + definition.descfile;
    return dos_file_found(listpath.c_str());
}

}  // namespace

void impt(char drive, genconfigstruct* config, node*& definition, Logfile& log, AreaTotals& totals, snode* list,
          ImportPass pass) {
    ImportFolders(drive, config, *definition, log, totals, list, HoldsDescriptionList, importfiles, pass);
}

void ImportFolders(char drive, genconfigstruct* config, node& definition, Logfile& log, AreaTotals& totals, snode* list,
                   areatest isarea, AreaFlow::filereader read, ImportPass pass) {
    AreaFlow flow(drive, config, definition, log, totals, pass);
    for (snode* element = list; flow.isopen() && element != nullptr; element = element->next) {
        DosStep area;
        // A folder that cannot be listed shows neither a list nor archives.
        if (!isarea(element->path, definition)) {
            flow.folderunreadable(element->path);
            continue;
        }
        // begin gives the record that is filled here and finish completes it with read, so the two
        // belong together; a rejected folder reaches neither.
        GetRecursiveInfo(element->path, flow.begin(), config, log);
        flow.finish(read);
    }
}

void GetRecursiveInfo(const char* path, farearec& area, genconfigstruct* config, Logfile& log) {
    if (!SetAreaDirectory(area, path, path, config, log)) {
        ShowAreaTexts("", path);
        return;
    }
    // The same size is enough: the terminator takes the room of the length byte.
    char basename[sizeof area.filename];
    pstringtoc(basename, area.filename);
    SetAreaName(area, basename);
    ShowAreaTexts(basename, path);
}
