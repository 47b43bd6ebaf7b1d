// The CD format codes of a definition (node::format) and their names: the
// long ones as the definitions editor offers them and the log names them,
// the short ones as a batch import names them.
#pragma once

#include <cstdint>

enum : int16_t {
    commaarealist = 0,
    spacearealist = 1,
    nightowllayout = 2,
    dirnamelists = 3,
    descriptionsearch = 4,
    archivesearch = 5,
};

inline constexpr int16_t cdformatcount = 6;
inline constexpr const char* cdformatnames[cdformatcount] = {
    "Directory Name, Area Description",
    "Directory Name <spaces> Area Description",
    "Night Owl CD Format",
    "DIRNAME.TXT / DIRPATH.TXT",
    "Recursive Description Search",
    "Archive Description Search",
};

// The name of a code, "" for a code that names no format.
inline const char* cdformatname(int format) {
    return format >= 0 && format < cdformatcount ? cdformatnames[format] : "";
}

// The short names of the codes, for the first line of a batch import.
inline constexpr const char* cdformatkinds[cdformatcount] = {
    "area list, comma",          "area list, spaces", "Night Owl layout",
    "DIRNAME.TXT / DIRPATH.TXT", "recursive search",  "archive search",
};

// The short name of a code, "unknown format" for a code that names none.
inline const char* cdformatkind(int format) {
    return format >= 0 && format < cdformatcount ? cdformatkinds[format] : "unknown format";
}
