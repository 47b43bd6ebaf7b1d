#include "import/listedname.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "import/descshape.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

namespace {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Lists of the 00-INDEX kind put <DIR> between a folder's name and its
// description.
bool NextWordIsDir(const char* line, std::size_t length, std::size_t from) {
    while (from < length && IsSeparator(line[from])) ++from;
    constexpr std::string_view mark = "<DIR>";
    if (length - from < mark.size()) return false;
    for (std::size_t i = 0; i < mark.size(); ++i)
        if (dos_upcase(line[from + i]) != mark[i]) return false;
    std::size_t after = from + mark.size();
    return after == length || IsSeparator(line[after]);
}

// A name that leads out of the area's folder, or onto another drive: DOS
// would open something else than a file of the folder.
bool LeadsElsewhere(std::string_view name) {
    // find_first_of looks every character up in the set with a call of
    // its own; this is asked of every listed name.
    if (std::any_of(name.begin(), name.end(), IsPathSeparator)) return true;
    if (name == "." || name == "..") return true;
    return name.size() >= 2 && name[1] == ':';
}

}  // namespace

ListedName ReadListedName(const char* line, std::size_t length, std::size_t namelength) {
    ListedName listed;
    if (length > 0 && line[0] == '"') {
        const void* close = std::memchr(line + 1, '"', length - 1);
        if (close == nullptr) {
            listed.kind = ListedKind::unclosedquote;
            listed.name = std::string_view(line + 1, length - 1);
            listed.end = length;
            return listed;
        }
        listed.quoted = true;
        listed.end = static_cast<std::size_t>(static_cast<const char*>(close) - line) + 1;
        listed.name = std::string_view(line + 1, listed.end - 2);
    } else {
        listed.end = namelength;
        listed.name = std::string_view(line, namelength);
    }
    bool closingseparator = !listed.name.empty() && IsPathSeparator(listed.name.back());
    if (closingseparator) listed.name.remove_suffix(1);
    // Nothing left of the name ("" or a lone "/") names the folder itself.
    if (LeadsElsewhere(listed.name) || listed.name.empty())
        listed.kind = ListedKind::path;
    else if (dos_device_name(listed.name))
        listed.kind = ListedKind::device;
    else if (closingseparator || NextWordIsDir(line, length, listed.end))
        listed.kind = ListedKind::folder;
    return listed;
}

bool RecordNameWritten(const fbnamefield& name) {
    if (name[0] > fbnamefieldlength) return false;
    std::string held(reinterpret_cast<const char*>(name.data()) + 1, name[0]);
    std::string plain;
    for (char c : held)
        if (c != ' ') plain += c;
    if (plain.size() > fbnamefieldlength || !dos_name_written(plain)) return false;
    char formed[fbnamefieldlength + 1] = {};
    std::memcpy(formed, plain.data(), plain.size());
    VerifyLength(formed);
    return held == formed;
}

namespace {

bool NoLongerWritten(const fbnamefield& name, const std::string& dlpath) {
    if (!RecordNameWritten(name)) return true;
    std::string plain;
    for (std::size_t i = 1; i <= name[0]; ++i)
        if (name[i] != ' ') plain += static_cast<char>(name[i]);
    return dos_is_folder((dlpath + plain).c_str());
}

}  // namespace

bool SameButStale(const std::vector<fbnamefield>& held, const std::vector<fbnamefield>& names,
                  const std::string& dlpath, int64_t& stale) {
    stale = 0;
    std::size_t next = 0;  // in names
    // The stale records since the last file matched: each may stand where
    // today's reading has a file of its own.
    std::size_t gap = 0;
    for (const fbnamefield& name : held) {
        std::size_t skip = 0;
        while (next + skip < names.size() && skip < gap && names[next + skip] != name) ++skip;
        if (next + skip < names.size() && names[next + skip] == name) {
            next += skip + 1;
            gap = 0;
            continue;
        }
        if (!NoLongerWritten(name, dlpath)) return false;
        ++stale;
        ++gap;
    }
    return names.size() - next <= gap;
}
