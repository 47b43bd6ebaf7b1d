#include "platform/terminal/termtype.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether the terminfo entry of `type` is in one of the places curses looks
// in. Asked before curses is: curses keeps memory it never gives back for
// a type it cannot find.
bool TerminfoKnown(const std::string& type) {
    std::vector<std::string> folders;
    auto add = [&folders](const char* list) {
        std::string text = list != nullptr ? list : "";
        for (std::size_t from = 0; from <= text.size();) {
            std::size_t end = std::min(text.find(':', from), text.size());
            if (end > from) folders.push_back(text.substr(from, end - from));
            from = end + 1;
        }
    };
    add(std::getenv("TERMINFO"));
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
    add(std::getenv("TERMINFO_DIRS"));
    add("/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo:/usr/local/share/terminfo");
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(type[0]));
    for (const std::string& folder : folders)
        for (const std::string& first : {std::string(1, type[0]), std::string(hex)})
            if (::access((folder + "/" + first + "/" + type).c_str(), R_OK) == 0) return true;
    return false;
}

}  // namespace

// What is wrong with TERM once curses could not use it.
std::string terminal_type_problem(bool known) {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return "TERM is not set";
    std::string name = type;
    if (!known)
        return "the terminal type " + name +
               " is not known here: install its terminfo entry or set TERM=xterm-256color";
    return "the terminal type " + name + " cannot place the cursor: set TERM=xterm-256color";
}

// Why curses cannot be started on this TERM, "" when it may be tried.
std::string terminal_type_unusable() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return terminal_type_problem(false);
    if (std::strchr(type, '/') != nullptr || !TerminfoKnown(type)) return terminal_type_problem(false);
    return "";
}
