// A CloneCD dump: the .ccd describes the disc, the .img of the same name
// beside it holds the raw 2352-byte sectors from the disc's first block
// (the .sub with the subchannels is not needed).
#include <filesystem>

#include "platform/disc/discreaders.h"

namespace {

std::string image_beside(const std::string& ccdpath) {
    return sibling_file(ccdpath, std::filesystem::path(ccdpath).stem().string() + ".img");
}

}  // namespace

std::unique_ptr<sector_source> open_clonecd_image(const std::string& path, std::string& problem) {
    std::string img = image_beside(path);
    if (img.empty()) {
        problem = "the CloneCD data file " + std::filesystem::path(path).stem().string() + ".img is missing";
        return nullptr;
    }
    // The sectors say their own mode, which is all that the .ccd's track
    // entries would tell.
    sectorlayout layout;
    if (!raw_file_layout(img, layout)) {
        problem = img + " does not start with a raw data sector of mode 1 or 2";
        return nullptr;
    }
    return open_layout(img, layout, problem);
}

std::string clonecd_data_file(const std::string& path) { return image_beside(path); }
