/*
 * Checks a configured DOS folder and completes its path in place. SettleFaLocation changes the
 * caller's buffer only when the folder exists and the backslash fits; otherwise it returns the
 * reason as text.
 */
#include "core/falocation.h"

#include <cstring>

#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

bool DosFolderExists(const std::string& path) {
    std::string folder = path;
    // "C:\" becomes "C:", which the length test below takes as the root.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.size() < 2 || folder[1] != ':') return false;
    int drive = dos_upcase(folder[0]) - 'A';
    if (drive < 0 || drive >= 26 || !dos_drive_exists(drive)) return false;
    if (folder.size() == 2) return true;  // the drive's root
    dos_ffblk block;
    // FA_DIREC adds folders to the search but ordinary files still match, hence the attribute
    // test.
    return dos_findfirst(folder.c_str(), &block, FA_DIREC) == 0 && (block.attrib & FA_DIREC) != 0;
}

std::string SettleFaLocation(char* falocation, std::size_t room) {
    std::string location = falocation;
    if (location.empty()) return "";
    if (!DosFolderExists(location)) return "the FA Location " + location + " is not a folder on a mapped drive";
    if (location.back() == '\\') return "";
    // With room for 79 characters, a length of 78 still passes.
    if (location.size() + 1 > room)
        return "the FA Location " + location + " has no room for its closing backslash: shorten it in /C";
    std::strcat(falocation, "\\");
    return "";
}
