// A DOSBox configuration as PELMO_DOSBOX_CONF names it: every line of any
// section, read for the drives of its [autoexec] and for misspelt words.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/dos/dosboxconf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    dosbox_drives drives;
    read_dosbox_config(in, "bbs.conf", {"/srv/bbs", "/home/sysop"}, drives);
    // A note quotes at most 80 characters of its line, whatever the line.
    for (const std::string& note : drives.notes)
        if (note.size() > 1000) __builtin_trap();
    for (const auto& mount : drives.drives)
        if (mount && mount->label.size() > 11) __builtin_trap();
    return 0;
}
