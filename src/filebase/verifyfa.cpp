/*
 * Tests an FA location for being empty, unclosed or absent, in that order, and returns at the
 * first match, so an area gets one finding at most.
 */
#include "filebase/verifyfa.h"

#include "core/falocation.h"
#include "core/pasfunc.h"

std::vector<verifyfinding> FaLocationFindings(const farearec& record) {
    std::string location = pstringtext(record.falocation);
    if (location.empty())
        return {{false, "its FA location is empty: its .FA and .FAD are looked for in the folder Telegard runs in"}};
    // back() needs the empty case gone. C:\FA with file name GAMES would give C:\FAGAMES.FA.
    if (location.back() != '\\')
        return {{true, "its FA location " + location +
                           " has no closing backslash: its .FA and .FAD lie beside the "
                           "folder, as " +
                           location + pstringtext(record.filename) + ".FA"}};
    if (!DosFolderExists(location))
        return {{true, "its FA location " + location + " is not a folder on a mapped drive"}};
    return {};
}
