// The disc image reader over an image from the input: an .iso, or a cue
// sheet and its .bin dump. Every directory is listed (to a bounded depth),
// every entry looked up again by its path, and every file read whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "platform/disc/discimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string iso = (FuzzRoot() / "image.iso").string();
    static const std::string cue = (FuzzRoot() / "image.cue").string();
    static const std::string bin = (FuzzRoot() / "image.bin").string();
    FuzzedDataProvider input(data, size);
    bool cuesheet = input.ConsumeBool();
    std::string path = iso;
    if (cuesheet) {
        WriteFile(cue, input.ConsumeRandomLengthString(512));
        WriteFile(bin, input.ConsumeRemainingBytesAsString());
        path = cue;
    } else {
        WriteFile(iso, input.ConsumeRemainingBytesAsString());
    }
    std::string error;
    std::unique_ptr<DiscImage> image = DiscImage::open(path, error);
    if (!image) return 0;
    WalkImage(*image);
    return 0;
}
