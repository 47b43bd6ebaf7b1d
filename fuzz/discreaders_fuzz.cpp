// The sniffing and the readers of every image kind: the first byte of the
// input says how the rest becomes files. 0: one file without an extension,
// whose content alone tells what it is (ISO 9660, a raw dump, a cue sheet,
// Nero, CloneCD's sheet, or nothing known); 1: the data of a CloneCD dump,
// beside a .ccd. The image is opened and walked, every file read.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "platform/disc/discimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string single = (FuzzRoot() / "disc").string();
    static const std::string ccd = (FuzzRoot() / "clone.ccd").string();
    static const std::string img = (FuzzRoot() / "clone.img").string();
    if (size == 0) return 0;
    std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string path = single;
    if (data[0] % 2 == 1) {
        WriteFile(ccd, "[CloneCD]\r\nVersion=3\r\n[TRACK 1]\r\nMODE=1\r\nINDEX 1=0\r\n");
        WriteFile(img, payload);
        path = ccd;
    } else {
        WriteFile(single, payload);
    }
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open(path, error);
    if (image) WalkImage(*image);
    return 0;
}
