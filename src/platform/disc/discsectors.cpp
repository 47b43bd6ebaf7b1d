/*
 * Turns a file or block device plus a `sectorlayout` into a `sector_source` that finds each block
 * by arithmetic. A reader that doesn't know the layout first lets `raw_file_layout` fill it from
 * the sector header at `layout.start`, then passes it to `open_layout`, which sizes the file and
 * hands its descriptor to a `layout_file`. Reads go through `pread`, so they share no file
 * position. `sibling_file` stands apart and looks up names in a folder.
 */
#include "platform/disc/discsectors.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/text/dosname.h"

namespace {

constexpr unsigned char syncpattern[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
constexpr std::size_t modebyte = 15;

class layout_file : public sector_source {
public:
    // Takes over `descriptor`: the destructor closes it, which is why copying is deleted.
    layout_file(int descriptor, sectorlayout layout, uint32_t blocks) : fd(descriptor), shape(layout), count(blocks) {}
    ~layout_file() override { ::close(fd); }
    layout_file(const layout_file&) = delete;
    layout_file& operator=(const layout_file&) = delete;

    uint32_t blocks() const override { return count; }
    bool read(uint32_t block, unsigned char* out) const override {
        if (block >= count) return false;
        // Block 16 of a mode 1 raw dump starting at 0 lies at 16 * 2352 + 16 = 37648. The product
        // is widened to 64 bits because it would wrap past 4 GiB in 32.
        off_t at = static_cast<off_t>(shape.start + uint64_t{block} * shape.sectorsize + shape.dataoffset);
        std::size_t done = 0;
        // `pread` may return less than asked, so it is repeated; end of file or an error fails the
        // block, with `out` perhaps partly written.
        while (done < cdblocksize) {
            ssize_t got = ::pread(fd, out + done, cdblocksize - done, at + static_cast<off_t>(done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    // Blocks that lie one after the other in the file come in one read.
    uint32_t read_run(uint32_t first, uint32_t wanted, unsigned char* out) const override {
        // With larger sectors, headers and checksums lie between the blocks, so they are read one
        // by one.
        if (shape.sectorsize != cdblocksize) return sector_source::read_run(first, wanted, out);
        if (first >= count) return 0;
        std::size_t bytes = std::size_t{std::min(wanted, count - first)} * cdblocksize;
        off_t at = static_cast<off_t>(shape.start + uint64_t{first} * cdblocksize + shape.dataoffset);
        std::size_t done = 0;
        while (done < bytes) {
            ssize_t got = ::pread(fd, out + done, bytes - done, at + static_cast<off_t>(done));
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        // A block cut short doesn't count: 5000 bytes read give 2 blocks.
        return static_cast<uint32_t>(done / cdblocksize);
    }

private:
    int fd;
    sectorlayout shape;
    uint32_t count;
};

// `st_size` holds no capacity for a block device, so the kernel is asked instead. Folders, pipes
// and the like fail.
bool byte_size(int fd, const struct stat& info, uint64_t& bytes) {
    if (S_ISREG(info.st_mode)) {
        bytes = static_cast<uint64_t>(info.st_size);
        return true;
    }
    return S_ISBLK(info.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0;
}

}  // namespace

std::unique_ptr<sector_source> open_layout(const std::string& path, sectorlayout layout, std::string& problem,
                                           uint64_t length) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    uint64_t bytes = 0;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !byte_size(fd, info, bytes)) {
        problem = std::string("cannot open ") + path + (fd < 0 ? std::string(": ") + std::strerror(errno) : "");
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    uint64_t available = bytes > layout.start ? bytes - layout.start : 0;
    if (length > 0 && length < available) available = length;
    // Needs a sector size other than 0. A partial last sector is dropped: 23620 bytes of raw
    // sectors give 10 blocks.
    uint64_t blocks = available / layout.sectorsize;
    return std::make_unique<layout_file>(fd, layout, static_cast<uint32_t>(std::min<uint64_t>(blocks, UINT32_MAX)));
}

// `layout` changes only on success, and `start` never does. The mode byte follows 12 sync bytes
// and a 3-byte address, so mode 1 data begins at 16.
bool raw_sector_layout(const unsigned char* header, sectorlayout& layout) {
    if (std::memcmp(header, syncpattern, sizeof syncpattern) != 0) return false;
    if (header[modebyte] == 1)
        layout.dataoffset = 16;
    else if (header[modebyte] == 2)
        layout.dataoffset = 24;  // form 1: after the 8-byte subheader
    else
        return false;
    layout.sectorsize = rawsectorsize;
    return true;
}

bool raw_file_layout(const std::string& path, sectorlayout& layout) {
    unsigned char header[16] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool read =
        ::pread(fd, header, sizeof header, static_cast<off_t>(layout.start)) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read && raw_sector_layout(header, layout);
}

std::string sibling_file(const std::string& path, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent, which can't be listed.
    if (folder.empty()) folder = ".";
    std::error_code failed;
    if (fs::is_regular_file(folder / name, failed)) return (folder / name).string();
    // No exact match, so names are compared folded: `GAME.BIN` finds `game.bin`. If several match,
    // the first one listed wins.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        if (dos_upper(entry.path().filename().string()) == dos_upper(name)) return entry.path().string();
    }
    return "";
}
