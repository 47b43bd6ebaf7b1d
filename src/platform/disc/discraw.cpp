// A raw dump without a cue sheet (.bin, .img, .mdf): sectors of 2352 bytes
// from the disc's first block, mode 1 or mode 2 form 1 as the first
// sector's header says.
#include "platform/disc/discreaders.h"

std::unique_ptr<sector_source> open_raw_image(const std::string& path, std::string& problem) {
    sectorlayout layout;
    if (!raw_file_layout(path, layout)) {
        problem = "not a raw CD dump of mode 1 or mode 2 sectors";
        return nullptr;
    }
    return open_layout(path, layout, problem);
}
