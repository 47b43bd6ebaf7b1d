/*
 * Collects the base names of all areas first, then lists each reachable FA folder once and keeps
 * the files whose base name is not among them.
 */
#include "filebase/verifyorphans.h"

#include <string>
#include <unordered_set>

#include "core/pasfunc.h"
#include "filebase/areaplace.h"
#include "filebase/fareas.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

namespace {

// The base name of a file name: the part before its dot.
std::string BaseOf(const char* name) {
    // Without a dot, find gives npos and substr returns the whole name.
    std::string text = name;
    return text.substr(0, text.find('.'));
}

void OrphansIn(const std::string& folder, const std::unordered_set<std::string>& named,
               std::vector<std::string>& orphans) {
    for (const char* extension : {"*.FA", "*.FAD"}) {
        dos_ffblk block;
        std::string pattern = folder + extension;
        for (int found = dos_findfirst(pattern.c_str(), &block, 0); found == 0; found = dos_findnext(&block))
            if (!named.contains(dos_upper(BaseOf(block.name)))) orphans.push_back(folder + block.name);
    }
}

}  // namespace

std::vector<std::string> OrphanAreaFiles(const std::vector<farearec>& areas) {
    std::unordered_set<std::string> named;
    // Unreachable areas count too, and names are not tied to a folder: a file is no orphan if any
    // area uses its base name.
    for (const farearec& area : areas) named.insert(dos_upper(BaseName(area)));
    std::vector<std::string> orphans;
    std::unordered_set<std::string> looked;
    for (const farearec& area : areas) {
        if (!AreaFilesReachable(area)) continue;
        std::string folder = pstringtext(area.falocation);
        // Areas often share a folder; a second look would list its orphans twice.
        if (looked.insert(dos_upper(folder)).second) OrphansIn(folder, named, orphans);
    }
    return orphans;
}
