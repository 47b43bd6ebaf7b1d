// The name at the start of a description list's file line, and what it
// names as far as the line itself tells: a file, a folder, or a name that
// no record may hold. Whether an unmarked name is a folder on the CD is
// for the import to ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/fbrecord.h"

enum class ListedKind {
    file,
    folder,         // ends in "\" or "/", or its next word is <DIR>
    unclosedquote,  // a quoted name with no closing quote
    device,         // a DOS device (AUX, NUL.ZIP, COM1 ...): DOS would open the device
    path,           // holds a drive, "..", or a separator before its end
};

struct ListedName {
    ListedKind kind = ListedKind::file;
    std::string_view name;  // as listed, without its quotes and closing separator
    std::size_t end = 0;    // the place after the name (and its closing quote) in the line
    bool quoted = false;    // a long name in double quotes, blanks and all
};

// `line` holds `length` characters; `namelength` is where its blanks end
// the first word. A line that starts with a double quote names what lies
// up to the closing quote.
ListedName ReadListedName(const char* line, std::size_t length, std::size_t namelength);

// Whether an import of today writes this name into a record: the
// 12-character form of a name PELMO's DOS name rules give (no device).
// Older imports wrote some that no DOS program opens (PATTERNS/, a quote
// and a long name), or that open a device.
bool RecordNameWritten(const fbnamefield& name);

// Whether the names an area's .FA holds (`held`) are today's reading of
// its list (`names`) but for records no import writes now: names
// RecordNameWritten refuses, and folders of the area's folder `dlpath`
// (each left out, or standing where today's reading has its file, as a
// quoted long name now reaches its file by the alias). `stale` counts them.
bool SameButStale(const std::vector<fbnamefield>& held, const std::vector<fbnamefield>& names,
                  const std::string& dlpath, int64_t& stale);
