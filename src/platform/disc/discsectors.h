// Where the 2048 bytes of each logical block of a CD lie: in an ISO 9660
// image one after the other, in a raw dump inside sectors of 2352 bytes,
// in a CD-ROM drive on the disc itself. Each kind of image has a small
// reader that finds its layout and hands the image's blocks out through
// one interface, so that the ISO 9660 directories above read them all
// alike.
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr uint32_t cdblocksize = 2048;
inline constexpr uint32_t rawsectorsize = 2352;

class sector_source {
public:
    virtual ~sector_source() = default;
    // Logical blocks that can be read, 0 to blocks() - 1.
    virtual uint32_t blocks() const = 0;
    // The 2048 bytes of user data of `block`; false when it cannot be read.
    virtual bool read(uint32_t block, unsigned char* out) const = 0;
    // The 2048 bytes of each of `count` blocks from `first`, one after the
    // other: the number of blocks read whole, fewer than `count` where one
    // cannot be read. A directory or a list is read so in one piece.
    virtual uint32_t read_run(uint32_t first, uint32_t count, unsigned char* out) const {
        uint32_t done = 0;
        while (done < count && read(first + done, out + std::size_t{done} * cdblocksize)) ++done;
        return done;
    }
};

struct sectorlayout {
    uint32_t sectorsize = cdblocksize;
    uint32_t dataoffset = 0;  // user data within a sector
    uint64_t start = 0;       // host offset of logical block 0
};

// A plain file (or a device) read through `layout`, `length` bytes from
// its start when not 0; null, with the reason in `problem`, when it cannot
// be opened.
std::unique_ptr<sector_source> open_layout(const std::string& path, sectorlayout layout, std::string& problem,
                                           uint64_t length = 0);

// The layout of a raw sector that starts with `header` (its first 16
// bytes): a sync pattern and mode 1 or mode 2. False when it is no raw
// data sector.
bool raw_sector_layout(const unsigned char* header, sectorlayout& layout);
// The same for the sector at `layout.start` of the file at `path`; the
// start stays.
bool raw_file_layout(const std::string& path, sectorlayout& layout);

// A file named `name` beside `path`, in any case ("" when none): dumps made
// on DOS or Windows name their data files in their own case.
std::string sibling_file(const std::string& path, const std::string& name);
