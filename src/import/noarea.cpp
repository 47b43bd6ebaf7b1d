/*
 * Counts the areas a run came upon and words the reason when there were none. AreaFinder stands in
 * front of another watcher and hands each call on, or ends it there when next is null. foundany is
 * meaningful once the run is over, and NoAreaFound then gives the text.
 */
#include "import/noarea.h"

#include "core/cdformats.h"
#include "import/miscfunc.h"

void AreaFinder::areastarted(const farearec& area) {
    if (next != nullptr) next->areastarted(area);
}

void AreaFinder::areadone(const farearec& area, AreaOutcome outcome, int64_t files, int64_t bytes) {
    // Counted before the call is passed on, so foundany is already true while next handles the
    // first area found.
    if (outcome != AreaOutcome::dropped) ++found;
    if (next != nullptr) next->areadone(area, outcome, files, bytes);
}

void AreaFinder::areaholdsstale(const farearec& area, int64_t records) {
    if (next != nullptr) next->areaholdsstale(area, records);
}

void AreaFinder::areamissedfiles(const farearec& area, int64_t files) {
    if (next != nullptr) next->areamissedfiles(area, files);
}

void AreaFinder::filecounted(int64_t cdfiles, int64_t cdbytes) {
    if (next != nullptr) next->filecounted(cdfiles, cdbytes);
}

namespace {

// A list in the CD's root: missing, or there and naming no area that
// could be imported.
std::string RootList(const std::string& root, const std::string& name) {
    if (!dos_file_found((root + name).c_str())) return "no " + name + " in " + root;
    return root + name + " names no area that could be imported";
}

}  // namespace

std::string NoAreaFound(const node& definition, char drive) {
    std::string root = std::string(1, drive) + ":\\";
    switch (definition.format) {
    case commaarealist:
    case spacearealist:
        return RootList(root, definition.areafile);
    case dirnamelists:
        // This format's message covers two lists: a missing DIRNAME.TXT is named first, and only
        // when it is there does the text turn to DIRPATH.TXT, as missing or as naming no area.
        return !dos_file_found((root + "DIRNAME.TXT").c_str()) ? RootList(root, "DIRNAME.TXT")
                                                               : RootList(root, "DIRPATH.TXT");
    case nightowllayout:
        return "no area file in " + root + "TEXT\\ that could be imported";
    case descriptionsearch:
        return std::string("no folder of ") + root + " holds a " + definition.descfile + " that could be imported";
    case archivesearch:
        return "no folder of " + root + " holds archives that could be imported";
    default:
        return std::string("the definition ") + definition.formatname + " has no CD format PELMO knows";
    }
}
