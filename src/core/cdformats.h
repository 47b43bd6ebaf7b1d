// The CD format codes of a definition (node::format) and their names, as
// the definitions editor offers them and the log names them.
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
