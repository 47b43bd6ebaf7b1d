/*
 * Writes a file's description with its record and then counts the file; each overload works out
 * what its caller lacks and passes on to the one that takes a length.
 */
#include "import/outputdesc.h"

#include <cstring>

#include "import/descshape.h"
#include "import/stattotals.h"

bool OutputDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                int64_t& cdfiles, int64_t& cdbytes) {
    std::size_t length = ShapeDesc(buffer);
    return OutputShapedDesc(record, buffer, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
}

bool OutputShapedDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                      int64_t& cdfiles, int64_t& cdbytes) {
    std::size_t length = *buffer != nullptr ? std::strlen(*buffer) : 0;
    return OutputShapedDesc(record, buffer, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
}

bool OutputShapedDesc(fbrec& record, char** buffer, std::size_t length, DosFile& fa, DosFile& fad, int64_t& areafiles,
                      int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes) {
    bool written = WriteDesc(record, *buffer, length, fa, fad);
    // Emptied after a failed write too, so that the next description does not start behind this
    // text. Only the first byte changes; the block stays for reuse.
    if (*buffer != nullptr) **buffer = 0;
    if (!written) return false;
    CountFile(record, areafiles, areabytes, cdfiles, cdbytes);
    return true;
}
