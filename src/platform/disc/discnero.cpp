// A Nero image (.nrg): the disc's tracks, then a list of chunks that says
// where each track lies and how its sectors are laid out, then a footer
// pointing at that list ("NERO" and a 32-bit offset, or "NER5" and a 64-bit
// one). Only the first track is read: it holds the file system.
//
// The chunks are read here rather than by libcdio: its reader of this
// format trusts the footer's offsets (an image can make it allocate any
// size) and reads tracks of 2048-byte sectors at the wrong place.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/disc/discreaders.h"

namespace {

constexpr std::size_t longestchunks = 64 * 1024;  // far more than 99 tracks need
constexpr std::size_t chunkheader = 8;            // id and length, big-endian

uint64_t big_endian(const unsigned char* bytes, int width) {
    uint64_t value = 0;
    for (int n = 0; n < width; ++n) value = value << 8 | bytes[n];
    return value;
}

struct first_track {
    uint64_t start = 0;   // byte offset in the file
    uint64_t length = 0;  // bytes, 0 when unknown
    uint32_t sectorsize = 0;
    int mode = -1;
};

// Track modes of the track-at-once chunks: 0 mode 1, 2 mode 2 form 1, both
// of 2048 bytes; 3, 6 and 0x20 mode 2 of 2336 bytes, from the subheader;
// 7 audio.
bool mode_sector_size(int mode, uint32_t& size) {
    if (mode == 0 || mode == 2)
        size = cdblocksize;
    else if (mode == 3 || mode == 6 || mode == 0x20)
        size = 2336;
    else
        return false;
    return true;
}

// ETNF entries: start, length, mode, start sector, unused (32 bits each);
// ETN2 the same with start and length of 64 bits.
bool read_track_at_once(const unsigned char* data, std::size_t length, bool wide, first_track& track) {
    std::size_t entry = wide ? 32 : 20;
    int width = wide ? 8 : 4;
    if (length < entry || length % entry != 0) return false;
    track.start = big_endian(data, width);
    track.length = big_endian(data + width, width);
    track.mode = static_cast<int>(big_endian(data + 2 * width, 4));
    return mode_sector_size(track.mode, track.sectorsize);
}

// DAOX (DAOI with 32-bit offsets): a 22-byte head, then per track its ISRC
// (12), sector size (2), mode (1), 3 unused, and the offsets of index 0,
// index 1 and the track's end.
bool read_disc_at_once(const unsigned char* data, std::size_t length, bool wide, first_track& track) {
    constexpr std::size_t head = 22;
    int width = wide ? 8 : 4;
    std::size_t entry = 18 + 3 * static_cast<std::size_t>(width);
    if (length < head + entry) return false;
    const unsigned char* first = data + head;
    track.sectorsize = static_cast<uint32_t>(big_endian(first + 12, 2));
    track.mode = first[14];
    track.start = big_endian(first + 18 + width, width);
    uint64_t end = big_endian(first + 18 + 2 * width, width);
    track.length = end > track.start ? end - track.start : 0;
    return track.mode != 7 &&
           (track.sectorsize == cdblocksize || track.sectorsize == 2336 || track.sectorsize == rawsectorsize);
}

bool read_chunks(const std::vector<unsigned char>& chunks, first_track& track, std::string& problem) {
    std::size_t at = 0;
    while (at + chunkheader <= chunks.size()) {
        std::string id(reinterpret_cast<const char*>(chunks.data() + at), 4);
        uint64_t length = big_endian(chunks.data() + at + 4, 4);
        if (id == "END!") break;
        if (length > chunks.size() - at - chunkheader) {
            problem = "a Nero image whose chunk " + id + " runs past its end";
            return false;
        }
        const unsigned char* data = chunks.data() + at + chunkheader;
        bool taken = true;
        if (id == "ETNF" || id == "ETN2")
            taken = read_track_at_once(data, length, id == "ETN2", track);
        else if (id == "DAOX" || id == "DAOI")
            taken = read_disc_at_once(data, length, id == "DAOX", track);
        if (!taken) {
            problem = "a Nero image whose first track is no data track PELMO can read (chunk " + id + ")";
            return false;
        }
        if (track.mode >= 0) return true;
        at += chunkheader + length;
    }
    problem = "a Nero image without a track list";
    return false;
}

bool read_footer(int fd, uint64_t size, std::vector<unsigned char>& chunks) {
    unsigned char footer[12] = {};
    if (size < sizeof footer || ::pread(fd, footer, sizeof footer, static_cast<off_t>(size - sizeof footer)) != 12)
        return false;
    uint64_t start = std::memcmp(footer, "NER5", 4) == 0 ? big_endian(footer + 4, 8) : big_endian(footer + 8, 4);
    if (start >= size - sizeof footer + 4 || size - start > longestchunks) return false;
    chunks.resize(static_cast<std::size_t>(size - start));
    return ::pread(fd, chunks.data(), chunks.size(), static_cast<off_t>(start)) == static_cast<ssize_t>(chunks.size());
}

}  // namespace

std::unique_ptr<sector_source> open_nero_image(const std::string& path, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return open_layout(path, sectorlayout{}, problem);  // names why
    off_t end = ::lseek(fd, 0, SEEK_END);
    std::vector<unsigned char> chunks;
    bool footer = end > 0 && read_footer(fd, static_cast<uint64_t>(end), chunks);
    ::close(fd);
    first_track track;
    if (!footer) {
        problem = "a Nero image whose footer points outside it";
        return nullptr;
    }
    if (!read_chunks(chunks, track, problem)) return nullptr;
    sectorlayout layout{track.sectorsize, track.sectorsize == 2336 ? 8u : 0u, track.start};
    if (track.sectorsize == rawsectorsize && !raw_file_layout(path, layout)) {
        problem = "a Nero image whose first track does not start with a raw data sector";
        return nullptr;
    }
    return open_layout(path, layout, problem, track.length);
}
