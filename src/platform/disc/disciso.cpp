// An ISO 9660 image: the blocks of 2048 bytes one after the other.
#include "platform/disc/discreaders.h"

std::unique_ptr<sector_source> open_iso_image(const std::string& path, std::string& problem) {
    return open_layout(path, sectorlayout{}, problem);
}
