// The reading half the floors share: lines of an area list or a
// description list, and the names they list.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

// Calls `line` with each line of `text`, without its CR and LF.
template <typename Visit>
void ForEachLine(std::string_view text, Visit line) {
    while (!text.empty()) {
        const void* end = std::memchr(text.data(), '\n', text.size());
        std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) : text.size();
        std::string_view found = text.substr(0, length);
        if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
        line(found);
        text.remove_prefix(std::min(text.size(), length + 1));
    }
}

// Calls `name` with the file name of each line of a description list that
// names a file (continuation lines start with a blank).
template <typename Visit>
void ForEachListedName(std::string_view text, Visit name) {
    ForEachLine(text, [&](std::string_view line) {
        if (line.empty() || line[0] == ' ' || line[0] == '\t') return;
        name(line.substr(0, line.find_first_of(" \t")));
    });
}

// Telegard's base names are upper case.
inline std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}
