/*
 * Decides from the text of a record's path fields whether they can be used, returning the reason
 * when they cannot.
 */
#include "filebase/areaplace.h"

#include "core/pasfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

namespace {

// "X:\" with a letter: the only form that names one place on one drive.
bool DrivePath(const std::string& path) {
    // The size test guards the indexes after it. "C:\FA" and "C:/FA" pass; "C:FA", which depends
    // on the drive's current folder, and "\FA" do not.
    if (path.size() < 3 || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) return false;
    char letter = dos_upcase(path[0]);
    return letter >= 'A' && letter <= 'Z';
}

}  // namespace

std::string FaLocationFault(const farearec& area) {
    std::string location = pstringtext(area.falocation);
    if (location.empty()) return "";
    if (!DrivePath(location)) return "its FA location " + location + " is not a DOS path with a drive letter";
    char letter = dos_upcase(location[0]);
    // Drives count from 0, so C is asked for as 2.
    if (!dos_drive_exists(letter - 'A'))
        return "its FA location " + location + " lies on " + std::string(1, letter) + ":, which is no drive";
    return "";
}

std::string DownloadPathFault(const farearec& area) {
    std::string path = pstringtext(area.dlpath);
    if (path.empty() || DrivePath(path)) return "";
    return "its download path " + path + " is not a DOS path with a drive letter";
}
