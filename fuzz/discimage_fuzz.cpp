// The disc image reader over an image from the input: an .iso, or a cue
// sheet and its .bin dump. Every directory is listed (to a bounded depth),
// every entry looked up again by its path, and every file read whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/discimage.h"

namespace {

void ReadWhole(std::FILE* file) {
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, file) == sizeof buffer) {
    }
    if (std::fwrite(buffer, 1, 1, file) != 0) __builtin_trap();  // the image is read-only
    std::fclose(file);
}

std::size_t Named(const std::vector<DiscEntry>& entries, const std::string& name) {
    std::size_t count = 0;
    for (const DiscEntry& entry : entries) count += entry.name == name ? 1 : 0;
    return count;
}

void Walk(DiscImage& image, const std::string& path, int depth, int& budget) {
    std::vector<DiscEntry> entries;
    if (depth > 8 || !image.list(path, entries)) return;
    for (const DiscEntry& entry : entries) {
        if (--budget < 0) return;
        std::string child = path + "\\" + entry.name;
        DiscEntry found;
        if (!image.stat(child, found)) __builtin_trap();
        // A broken image can hold one name twice; a lookup finds the first,
        // as DOS would.
        if (found.directory != entry.directory && Named(entries, entry.name) == 1) __builtin_trap();
        if (entry.directory) {
            Walk(image, child, depth + 1, budget);
        } else if (std::FILE* file = image.open_file(child)) {
            ReadWhole(file);
        }
    }
    image.take_error();
}

}  // namespace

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
    if (image->volume_id().size() > 11) __builtin_trap();
    int budget = 2000;
    Walk(*image, "", 0, budget);
    return 0;
}
