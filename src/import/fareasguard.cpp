#include "import/fareasguard.h"

#include <cstddef>
#include <cstdint>

#include "core/records.h"
#include "platform/dos/dosfs.h"

std::string FareasReadOnlyFault(const std::string& path, const char* doing) {
    // Judged by the mode bits, not by a trial open: root may write any
    // file, and the sysop's "read-only" must hold for it too.
    if (!dos_file_marked_read_only(path.c_str())) return "";
    return path + " is read-only: " + doing;
}

std::string FareasAppendFault(const std::string& path) {
    if (std::string fault = FareasReadOnlyFault(path, "no area is added to it"); !fault.empty()) return fault;
    uint32_t size = 0;
    int32_t mtime = 0;
    if (!dos_file_info(path.c_str(), &size, &mtime)) return "";
    std::size_t past = size % sizeof(farearec);
    if (past == 0) return "";
    return "FAREAS.DAT is damaged: " + std::to_string(past) + " bytes past the last whole record; run pelmo /V";
}
